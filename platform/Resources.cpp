#include "platform/Resources.h"

namespace {
std::optional<TResourceBytes> BytesOf(HMODULE aModule, HRSRC aResource)
{
    if (aResource == nullptr) return std::nullopt;
    HGLOBAL loaded = LoadResource(aModule, aResource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) return std::nullopt;
    return TResourceBytes{data, SizeofResource(aModule, aResource)};
}
}  // namespace

std::optional<TResourceBytes> FindDataResource(HMODULE aModule, const std::wstring& aName,
                                               uint16_t aPreferredLanguage)
{
    // The ordinary lookup picks a variant by the user's interface language, so
    // on a system whose language is another variant's it would pick that one.
    if (auto preferred = BytesOf(aModule, FindResourceExW(aModule, RT_RCDATA, aName.c_str(), aPreferredLanguage)))
        return preferred;
    return BytesOf(aModule, FindResourceW(aModule, aName.c_str(), RT_RCDATA));
}
