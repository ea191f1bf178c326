#pragma once
#include <stdexcept>
#include <string>

// Raised when a text cannot be converted to the number it should hold.
class EConvertError : public std::runtime_error {
public:
    // The kind of number the text should have held, as the message names it.
    static constexpr const char* kInteger = "integer";
    static constexpr const char* kFloatingPoint = "floating point";

    explicit EConvertError(const std::wstring& aText, const char* aKind = kInteger);
};
