#include "streams/CpuFeatures.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace rar {
namespace {

CpuFeatures ask() {
    CpuFeatures f;
#if defined(__i386__) || defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        const bool sse2 = (d >> 26) & 1;
        const bool ssse3 = (c >> 9) & 1;
        f.pclmul = sse2 && ssse3 && ((c >> 1) & 1);
        f.aes = sse2 && ((c >> 25) & 1);
        if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) f.sha = sse2 && ssse3 && ((b >> 29) & 1);
    }
#endif
    return f;
}

}  // namespace

const CpuFeatures& cpuFeatures() {
    static const CpuFeatures features = ask();
    return features;
}

}  // namespace rar
