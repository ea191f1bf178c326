#pragma once
#include <filesystem>
#include <string>

namespace rartest {

// A path as the programs get it: a native path, or a Windows path under Wine.
std::string nativeText(const std::filesystem::path& p);
std::string quoted(const std::string& s);
// The installer's command line for the extractor: two blanks after -y, every path quoted.
std::string installerLine(const std::string& program, const std::string& archive, const std::string& mask,
                          const std::string& destination);

// Starts a program with exactly this command line (program path quoted first, as the
// installer builds it), waits for it and returns its exit code, or -1 if it did not
// start. On Windows the line reaches the program untouched; elsewhere it is split
// with the same rules first.
int runProgram(const std::string& commandLineUtf8);
// The same, the program's standard output and error written into these two files.
int runProgram(const std::string& commandLineUtf8, const std::string& outFileUtf8, const std::string& errFileUtf8);

}  // namespace rartest
