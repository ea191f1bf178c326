// The control of the DLL-planting test: a program that imports bcrypt the
// ordinary way and leaves the DLL search as it is, so the planted DLL beside
// it is loaded where the test's setting reproduces the platform's search.
#include <windows.h>
#include <bcrypt.h>

int main(int aCount, char**)
{
    // Imported, not called: the planted DLL has no such function.
    if (aCount > 1000) {
        unsigned char bytes[8];
        return BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0 ? 0 : 1;
    }
    return 0;
}
