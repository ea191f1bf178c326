// The version information of the shipped programs, read back through the
// platform's own reader: the maker, the product, a description, the version;
// the packed installer carries the version of its payload's manifest.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring WinePath(const char* aUnixPath)
{
    std::wstring path = L"Z:";
    for (const char* c = aUnixPath; *c != '\0'; ++c) path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    return path;
}

struct TVersionInfo {
    bool Found = false;
    std::wstring Company, Product, Description, FileVersion, ProductVersion, OriginalName;
    DWORD FixedHigh = 0, FixedLow = 0, ProductHigh = 0, ProductLow = 0;
};

TVersionInfo Read(const std::wstring& aFile)
{
    TVersionInfo info;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(aFile.c_str(), &ignored);
    if (size == 0) return info;
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(aFile.c_str(), 0, size, block.data())) return info;
    info.Found = true;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr) {
        info.FixedHigh = fixed->dwFileVersionMS;
        info.FixedLow = fixed->dwFileVersionLS;
        info.ProductHigh = fixed->dwProductVersionMS;
        info.ProductLow = fixed->dwProductVersionLS;
    }
    const auto text = [&](const wchar_t* aName) {
        wchar_t* value = nullptr;
        UINT chars = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\041904B0\\") + aName;
        return VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) && value != nullptr
                   ? std::wstring(value)
                   : std::wstring();
    };
    info.Company = text(L"CompanyName");
    info.Product = text(L"ProductName");
    info.Description = text(L"FileDescription");
    info.FileVersion = text(L"FileVersion");
    info.ProductVersion = text(L"ProductVersion");
    info.OriginalName = text(L"OriginalFilename");
    return info;
}

TEST(VersionInfo, EveryShippedProgramNamesMakerProductDescriptionAndVersion)
{
    const struct {
        const char* path;
        const wchar_t* originalName;
        const wchar_t* version;
        DWORD high, low;
    } cases[] = {
        {INSTALL_STUB, L"Install.exe", L"1.0.0", 0x00010000, 0},
        {UNRAR_EXE, L"unrar.exe", L"1.0.0", 0x00010000, 0},
        {RAR_EXE, L"rar.exe", L"1.0.0", 0x00010000, 0},
        {PACKER_EXE, L"pack-installer.exe", L"1.0.0", 0x00010000, 0},
        {UNINSTALL_EXE, L"uninstall.exe", L"1.0.0", 0x00010000, 0},
        // The packed installer offers the demonstration payload's 5.10, build 158.
        {DEMO_INSTALLER, L"Install.exe", L"5.10.158", 0x0005000A, 0x009E0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const TVersionInfo info = Read(WinePath(c.path));
        ASSERT_TRUE(info.Found);
        EXPECT_EQ(info.Company, L"TVX");
        EXPECT_EQ(info.Product, L"Харвекс");
        EXPECT_FALSE(info.Description.empty());
        EXPECT_EQ(info.OriginalName, c.originalName);
        EXPECT_EQ(info.FileVersion, c.version);
        EXPECT_EQ(info.ProductVersion, c.version);
        EXPECT_EQ(info.FixedHigh, c.high);
        EXPECT_EQ(info.FixedLow, c.low);
        EXPECT_EQ(info.ProductHigh, c.high);
        EXPECT_EQ(info.ProductLow, c.low);
    }
}

}  // namespace
