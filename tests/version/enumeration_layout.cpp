// The stored ordinals and the one-byte size of the enumerations. The registry and
// the installed product's updater hold these numbers as text, so a reordered or
// widened enumeration must not compile.
#include "Keltrix.Updater/UpdaterTypes.h"

#include <cstdint>

namespace {

template <typename TEnum>
constexpr int Ordinal(TEnum aValue)
{
    return static_cast<int>(aValue);
}

static_assert(sizeof(TVersionEqualType) == 1 && sizeof(TUpdateType) == 1 && sizeof(TUpdateState) == 1 &&
              sizeof(TBackupState) == 1 && sizeof(TRestructureState) == 1 && sizeof(TScriptExecuterState) == 1);

struct OrdinalRow {
    int actual, expected;
};

constexpr OrdinalRow kOrdinals[] = {
    {Ordinal(TVersionEqualType::vetMore), 0},    {Ordinal(TVersionEqualType::vetLess), 1},
    {Ordinal(TVersionEqualType::vetEqual), 2},   {Ordinal(TUpdateType::utBuild), 0},
    {Ordinal(TUpdateType::utVersion), 1},        {Ordinal(TUpdateType::utNone), 2},
    {Ordinal(TUpdateState::usStarted), 0},       {Ordinal(TUpdateState::usDownloaded), 1},
    {Ordinal(TUpdateState::usFinished), 2},      {Ordinal(TBackupState::bsStart), 0},
    {Ordinal(TBackupState::bsEnd), 1},           {Ordinal(TBackupState::bsNone), 2},
    {Ordinal(TRestructureState::rsActive), 0},   {Ordinal(TRestructureState::rsDeactive), 1},
    {Ordinal(TScriptExecuterState::seActive), 0}, {Ordinal(TScriptExecuterState::seDeactive), 1},
};

constexpr bool AllOrdinalsMatch()
{
    for (const OrdinalRow& row : kOrdinals)
        if (row.actual != row.expected) return false;
    return true;
}
static_assert(AllOrdinalsMatch(), "an enumeration's stored ordinals changed");

}  // namespace
