#pragma once
// An archive made in memory by the project's archiver from named byte strings, all
// with one fixed time and fixed salts, so that runs compare.
#include <cstdint>
#include <string>
#include <vector>

namespace rartest {

struct NamedBytes {
    std::string name;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> archiveOf(const std::vector<NamedBytes>& files, int method, bool solid,
                                    const std::string& password, bool encryptHeaders = false);

}  // namespace rartest
