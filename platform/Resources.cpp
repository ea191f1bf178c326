#include "platform/Resources.h"

namespace {
// A module loaded as a plain data file is a flat view of the file; otherwise
// (a program, or a module loaded as an image resource) it has the loader's
// layout, and the section headers tell where each address came from.
std::optional<uint64_t> FileOffsetOf(HMODULE aModule, const void* aData)
{
    const uintptr_t tagged = reinterpret_cast<uintptr_t>(aModule);
    const uintptr_t base = tagged & ~uintptr_t(3);
    const uintptr_t address = reinterpret_cast<uintptr_t>(aData);
    if (address < base) return std::nullopt;
    if ((tagged & 3) == 1) return address - base;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    const uintptr_t rva = address - base;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (rva >= section->VirtualAddress && rva - section->VirtualAddress < section->SizeOfRawData)
            return uint64_t(section->PointerToRawData) + (rva - section->VirtualAddress);
    return std::nullopt;
}

std::optional<TResourceBytes> BytesOf(HMODULE aModule, HRSRC aResource)
{
    if (aResource == nullptr) return std::nullopt;
    HGLOBAL loaded = LoadResource(aModule, aResource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) return std::nullopt;
    return TResourceBytes{data, SizeofResource(aModule, aResource), FileOffsetOf(aModule, data)};
}
}  // namespace

std::wstring ModuleFilePath(HMODULE aModule)
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(aModule, path.data(), static_cast<DWORD>(path.size()));
    return length == 0 || length >= path.size() ? std::wstring() : path.substr(0, length);
}

std::optional<TResourceBytes> FindDataResource(HMODULE aModule, const std::wstring& aName,
                                               uint16_t aPreferredLanguage)
{
    // The ordinary lookup picks a variant by the user's interface language, so
    // on a system whose language is another variant's it would pick that one.
    if (auto preferred = BytesOf(aModule, FindResourceExW(aModule, RT_RCDATA, aName.c_str(), aPreferredLanguage)))
        return preferred;
    return BytesOf(aModule, FindResourceW(aModule, aName.c_str(), RT_RCDATA));
}
