// One-value registry access: types, creation, defaults and failures.
#include "Keltrix.Vcl.Utils/OtherUtils.h"
#include "WinTestSupport.h"
#include "platform/RegistryKey.h"
#include "platform/WinError.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using test_support::ScratchRegistryKey;

const std::wstring kKeyPath = L"SOFTWARE\\HarvexTests\\Helpers";

class RegistryHelpers : public testing::Test {
protected:
    ScratchRegistryKey key{HKEY_CURRENT_USER, kKeyPath};
    ScratchRegistryKey parent{HKEY_CURRENT_USER, L"SOFTWARE\\HarvexTests"};
};

TEST_F(RegistryHelpers, WriteStringReturnsTheTextAndReplacesAnyType)
{
    EXPECT_EQ(OtherUtils::RegWriteString(HKEY_CURRENT_USER, kKeyPath, L"Build", L"158"), L"158");
    EXPECT_EQ(key.TypeOf(L"Build"), static_cast<DWORD>(REG_SZ));
    key.SetDword(L"Build", 7);
    EXPECT_EQ(OtherUtils::RegWriteString(HKEY_CURRENT_USER, kKeyPath, L"Build", L"Ж 159"), L"Ж 159");
    EXPECT_EQ(key.TypeOf(L"Build"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"Build", false), L"Ж 159");
}

TEST_F(RegistryHelpers, LeadingBackslashOnThePathIsIgnored)
{
    OtherUtils::RegWriteString(HKEY_CURRENT_USER, L"\\" + kKeyPath, L"V", L"x");
    EXPECT_EQ(key.TextOf(L"V"), L"x");
}

TEST_F(RegistryHelpers, GetStringReadsTextsAsStoredAndRefusesOtherTypes)
{
    const std::wstring expandable = L"%TEMP%\\x";
    key.SetRaw(L"Expand", REG_EXPAND_SZ, expandable.c_str(), static_cast<DWORD>((expandable.size() + 1) * 2));
    key.SetRaw(L"Empty", REG_SZ, L"", 0);
    key.SetText(L"Blank", L"");
    key.SetDword(L"Number", 5);
    const DWORD binary = 1;
    key.SetRaw(L"Binary", REG_BINARY, &binary, sizeof(binary));

    EXPECT_EQ(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"Expand", true), expandable);
    EXPECT_EQ(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"Empty", true), L"");
    EXPECT_EQ(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"Blank", true), L"");
    EXPECT_EQ(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"Missing", true), L"");
    EXPECT_THROW(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"Number", true), ERegistryException);
    EXPECT_THROW(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"Binary", true), ERegistryException);
}

TEST_F(RegistryHelpers, ReadsCreateTheKeyOnlyWhenAllowed)
{
    EXPECT_EQ(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"V", false), L"");
    EXPECT_FALSE(key.Exists());
    EXPECT_FALSE(OtherUtils::RegGetBool(HKEY_CURRENT_USER, kKeyPath, L"B", false));
    EXPECT_FALSE(key.Exists());

    EXPECT_EQ(OtherUtils::RegGetString(HKEY_CURRENT_USER, kKeyPath, L"V", true), L"");
    EXPECT_TRUE(key.Exists());
    EXPECT_EQ(key.TypeOf(L"V"), static_cast<DWORD>(REG_NONE));  // the key only, no value
}

TEST_F(RegistryHelpers, BooleansAreDoubleWords)
{
    OtherUtils::RegWriteBool(HKEY_CURRENT_USER, kKeyPath, L"On", true);
    OtherUtils::RegWriteBool(HKEY_CURRENT_USER, kKeyPath, L"Off", false);
    EXPECT_EQ(key.DwordOf(L"On"), 1u);
    EXPECT_EQ(key.DwordOf(L"Off"), 0u);
    EXPECT_TRUE(OtherUtils::RegGetBool(HKEY_CURRENT_USER, kKeyPath, L"On", true));
    EXPECT_FALSE(OtherUtils::RegGetBool(HKEY_CURRENT_USER, kKeyPath, L"Off", true));

    key.SetDword(L"Five", 5);
    EXPECT_TRUE(OtherUtils::RegGetBool(HKEY_CURRENT_USER, kKeyPath, L"Five", true));

    // A missing value is initialised to false.
    EXPECT_FALSE(OtherUtils::RegGetBool(HKEY_CURRENT_USER, kKeyPath, L"Fresh", true));
    EXPECT_EQ(key.TypeOf(L"Fresh"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(key.DwordOf(L"Fresh"), 0u);

    key.SetText(L"Text", L"1");
    EXPECT_THROW(OtherUtils::RegGetBool(HKEY_CURRENT_USER, kKeyPath, L"Text", true), ERegistryException);
}

TEST_F(RegistryHelpers, UnreachableKeyReadsEmptyAndRefusesWritesInsteadOfUsingTheRoot)
{
    // A key name longer than the registry allows can be neither opened nor created.
    const std::wstring unreachable = kKeyPath + L"\\" + std::wstring(300, L'k');
    EXPECT_EQ(OtherUtils::RegGetString(HKEY_CURRENT_USER, unreachable, L"Build", true), L"");
    EXPECT_FALSE(OtherUtils::RegGetBool(HKEY_CURRENT_USER, unreachable, L"Flag", true));
    EXPECT_THROW(OtherUtils::RegWriteString(HKEY_CURRENT_USER, unreachable, L"ZzHarvexTest", L"x"),
                 ERegistryException);
    EXPECT_THROW(OtherUtils::RegWriteBool(HKEY_CURRENT_USER, unreachable, L"ZzHarvexTest", true),
                 ERegistryException);
    // Nothing landed directly under the root key.
    EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, L"ZzHarvexTest", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, L"Flag", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryHelpers, RegistryErrorCarriesThePlatformMessage)
{
    const std::wstring unreachable = kKeyPath + L"\\" + std::wstring(300, L'k');
    try {
        OtherUtils::RegWriteString(HKEY_CURRENT_USER, unreachable, L"V", L"x");
        FAIL() << "no exception";
    } catch (const ERegistryException& e) {
        ASSERT_NE(e.ErrorCode(), 0u);
        // The platform's own text for the code follows the operation's description.
        const std::string platformText = WideToUtf8(SystemErrorMessage(e.ErrorCode()));
        ASSERT_FALSE(platformText.empty());
        const std::string what = e.what();
        EXPECT_NE(what.find(": " + platformText), std::string::npos) << what;
        EXPECT_GT(what.size(), platformText.size() + 2) << what;
    }
}
}  // namespace
