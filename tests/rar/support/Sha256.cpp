#include "Sha256.h"

#include "Keltrix.Vcl.Utils/Sha256.h"

namespace rartest {

std::string sha256Hex(const std::vector<std::uint8_t>& data) {
    return TSha256::Hex(TSha256::Of(data.data(), data.size()));
}

}  // namespace rartest
