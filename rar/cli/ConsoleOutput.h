#pragma once
#include <string>

#include "cli/TextOutput.h"
#include "os/Console.h"

namespace rar {

// A command's text on the process's standard output or error, written a whole line
// at a time (and whatever is left when the object goes).
class ConsoleOutput : public TextOutput {
public:
    explicit ConsoleOutput(os::ConsoleStream stream) : stream_(stream) {}
    ~ConsoleOutput() override { flush(); }
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;
    void flush() {
        if (!pending_.empty()) os::writeConsole(stream_, pending_);
        pending_.clear();
    }

protected:
    void put(std::string_view text) override {
        pending_ += text;
        if (!pending_.empty() && pending_.back() == '\n') flush();
    }

private:
    os::ConsoleStream stream_;
    std::string pending_;
};

}  // namespace rar
