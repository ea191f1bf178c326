#pragma once
#include <cstddef>
#include <cstdint>

// One fuzzing run over the decoders of the scrambling routines: the input is
// read as text in several ways and fed to every decoder; the encoders' output
// must decode back exactly. Aborts on a mismatch; returns normally otherwise.
void fuzzDecodersOnce(const std::uint8_t* data, std::size_t size);
