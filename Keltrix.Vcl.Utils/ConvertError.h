#pragma once
#include <stdexcept>
#include <string>

// Raised when a text cannot be converted to the number it should hold.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::wstring& aText);
};
