#include "Keltrix.Vcl.Utils/ArchiveInfoBlock.h"

std::string DecodeArchiveInfoBlock(std::string_view aBlock, std::string_view aKey)
{
    std::string decoded(aBlock);
    if (aKey.empty()) return decoded;
    for (size_t i = 0; i < decoded.size(); ++i)
        decoded[i] = static_cast<char>(static_cast<unsigned char>(aBlock[i]) -
                                       static_cast<unsigned char>(aKey[i % aKey.size()]));
    return decoded;
}
