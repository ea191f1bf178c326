#include "FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

std::string ReadFileBytes(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& aPath, const std::string& aBytes)
{
    std::ofstream out(aPath, std::ios::binary | std::ios::trunc);
    out << aBytes;
    if (!out) throw std::runtime_error("cannot write " + aPath.string());
}

}  // namespace test_support
