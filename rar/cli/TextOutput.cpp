#include "cli/TextOutput.h"

namespace rar {

TextOutput& TextOutput::operator<<(unsigned long long number) {
    char digits[20];
    std::size_t start = sizeof digits;
    do {
        digits[--start] = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    return *this << std::string_view(digits + start, sizeof digits - start);
}

}  // namespace rar
