// The portable version-text rules of UpdaterUtils.
#include "Keltrix.Updater/UpdaterUtils.h"

#include "Keltrix.Vcl.Utils/IntText.h"
#include "Keltrix.Vcl.Utils/MathUtils.h"

namespace {
template <typename T>
T CompareNumbers(int32_t aFirst, int32_t aSecond, T aMore, T aLess, T aEqual)
{
    return aFirst > aSecond ? aMore : aFirst < aSecond ? aLess : aEqual;
}
}

std::wstring UpdaterUtils::FullVersionText(int32_t aPlatform, int32_t aVersion, int32_t aBuild)
{
    return std::to_wstring(aPlatform) + L"." + std::to_wstring(aVersion) + L"." + std::to_wstring(aBuild);
}

void UpdaterUtils::VersionSeparator(const std::wstring& aVersion, int32_t& oPlatform, int32_t& oVersion,
                                    int32_t& oBuild)
{
    std::wstring parts[3];
    int dots = 0;
    for (wchar_t c : aVersion) {
        if (c == L'.') {
            ++dots;
            if (dots >= 3) break;
        } else {
            parts[dots] += c;
        }
    }
    oPlatform = LeadingDigitsToInt(parts[0]);
    oVersion = LeadingDigitsToInt(parts[1]);
    oBuild = LeadingDigitsToInt(parts[2]);
}

TUpdateType UpdaterUtils::GetUpdateTypeFromVersions(const std::wstring& aVersion1, const std::wstring& aVersion2)
{
    int32_t platform1, version1, build1, platform2, version2, build2;
    VersionSeparator(aVersion1, platform1, version1, build1);
    VersionSeparator(aVersion2, platform2, version2, build2);
    return CompareNumbers(version1, version2, TUpdateType::utNone, TUpdateType::utVersion, TUpdateType::utBuild);
}

TVersionEqualType UpdaterUtils::VersionEqualChecker(const std::wstring& aVersion1, const std::wstring& aVersion2,
                                                    bool aCheckFlag)
{
    int32_t first[3], second[3];
    VersionSeparator(aVersion1, first[0], first[1], first[2]);
    VersionSeparator(aVersion2, second[0], second[1], second[2]);
    const int compared = aCheckFlag ? 2 : 3;
    for (int i = 0; i < compared; ++i) {
        if (first[i] != second[i])
            return CompareNumbers(first[i], second[i], TVersionEqualType::vetMore, TVersionEqualType::vetLess,
                                  TVersionEqualType::vetEqual);
    }
    return TVersionEqualType::vetEqual;
}

void UpdaterUtils::GetCorrectVersionData(const std::wstring& aValue, int32_t& outValue)
{
    outValue = MathUtils::IsNumber(aValue) ? DecimalToInt(aValue) : 0;
}
