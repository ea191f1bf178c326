#include "platform/LocaleText.h"

#include <windows.h>

std::wstring UpperCaseText(std::wstring aText)
{
    if (!aText.empty()) CharUpperBuffW(aText.data(), static_cast<DWORD>(aText.size()));
    return aText;
}

std::wstring LowerCaseText(std::wstring aText)
{
    if (!aText.empty()) CharLowerBuffW(aText.data(), static_cast<DWORD>(aText.size()));
    return aText;
}

std::wstring AnsiToText(std::string_view aBytes)
{
    if (aBytes.empty()) return {};
    const int size = static_cast<int>(aBytes.size());
    std::wstring text(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, aBytes.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, aBytes.data(), size, text.data(), static_cast<int>(text.size()));
    return text;
}

std::string TextToAnsi(std::wstring_view aText)
{
    if (aText.empty()) return {};
    const int size = static_cast<int>(aText.size());
    std::string bytes(
        static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, aText.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_ACP, 0, aText.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}
