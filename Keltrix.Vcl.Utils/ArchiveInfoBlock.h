#pragma once
#include <string>
#include <string_view>

// The information block at the end of an archive file is scrambled byte-wise
// with a key: byte i of the result is (block byte i - key byte j) modulo 256,
// with j running through the key from its first byte and starting over after
// its last. An empty key leaves the block as it is.
std::string DecodeArchiveInfoBlock(std::string_view aBlock, std::string_view aKey);
