#pragma once
// The block function on the processor's SHA extensions (x86 and x86-64), kept
// apart so that only it is compiled for those instructions and the rest of the
// program stays plain i686.
#include "Keltrix.Vcl.Utils/Sha256.h"

// True when the processor has SHA, SSSE3 and SSE4.1.
bool Sha256HardwareSupported();
// Null on a build for another architecture.
TSha256::TCompress Sha256HardwareCompress();
