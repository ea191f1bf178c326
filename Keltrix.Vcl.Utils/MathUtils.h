#pragma once
#include <string_view>

// Numeric helpers; a class of class-level operations, never instantiated.
class MathUtils {
public:
    MathUtils() = delete;

    // The digit test: true for a non-empty text made only of number characters
    // ("0"-"9", and above 127 the Unicode decimal digits, letter numbers and
    // other numbers).
    static bool IsNumber(std::wstring_view aValue);
};
