#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rar {

// Where a console command writes its lines: UTF-8 text, numbers in decimal. The
// programs write to the console (ConsoleOutput.h), tests into a string.
class TextOutput {
public:
    virtual ~TextOutput() = default;
    TextOutput& operator<<(std::string_view text) {
        put(text);
        return *this;
    }
    TextOutput& operator<<(const char* text) { return *this << std::string_view(text); }
    TextOutput& operator<<(const std::string& text) { return *this << std::string_view(text); }
    TextOutput& operator<<(unsigned long long number);
    TextOutput& operator<<(unsigned long number) { return *this << static_cast<unsigned long long>(number); }
    TextOutput& operator<<(unsigned number) { return *this << static_cast<unsigned long long>(number); }

protected:
    virtual void put(std::string_view text) = 0;
};

class StringOutput : public TextOutput {
public:
    std::string text;

protected:
    void put(std::string_view more) override { text += more; }
};

}  // namespace rar
