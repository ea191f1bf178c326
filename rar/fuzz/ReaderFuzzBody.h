#pragma once
#include <cstddef>
#include <cstdint>

// One fuzzing run over the reader: lists and extracts every entry of the input with a
// fixed password. Must return normally for any input (RarError is the expected outcome).
void fuzzReaderOnce(const std::uint8_t* data, std::size_t size);
