// What each stage of an extraction costs on its own under Wine, for tools/bench-rar:
// the key derivation, reading the archive, decrypting it (the extractor's AES and the
// platform's CNG), its CRC-32 and writing as many bytes, each over the archive's size.
// The walk past every header as the trial extraction does it, its keys derived before.
// Writes go into a new file as the extractor's do, the close timed apart; one pass over
// an old file shows what its truncation costs at the close under Wine and ext4.
//   bench-rar-stages.exe <archive> <password> <scratch file>
#include "crypto/AesCbc.h"
#include "crypto/CngCbcDecryptor.h"
#include "crypto/KeyDerivation.h"
#include "format/ArchiveReader.h"
#include "streams/CpuFeatures.h"
#include "streams/Crc32.h"

#include "BenchClock.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD kMiB = 1 << 20;

// Reads the whole file in calls of aCall bytes; the bytes read.
uint64_t ReadPass(const std::wstring& aPath, DWORD aCall, std::vector<unsigned char>& aBuffer)
{
    HANDLE in = CreateFileW(aPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) throw std::runtime_error("the archive cannot be opened");
    uint64_t bytes = 0;
    for (DWORD got = 0; ReadFile(in, aBuffer.data(), aCall, &got, nullptr) && got > 0;) bytes += got;
    CloseHandle(in);
    return bytes;
}

struct WriteTimes {
    double writes = 0;  // the WriteFile calls
    double close = 0;   // CloseHandle
};

// Writes aBytes in calls of aCall bytes into a file made as new, as the extractor makes
// its files, or over an existing one (CREATE_ALWAYS): Wine truncates it, and ext4 then
// pushes the whole file to disk at the close.
WriteTimes WritePass(const std::wstring& aPath, DWORD aCall, uint64_t aBytes, const std::vector<unsigned char>& aBuffer,
                     bool aOverExisting)
{
    DeleteFileW(aPath.c_str());
    if (aOverExisting) {
        HANDLE old = CreateFileW(aPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (old == INVALID_HANDLE_VALUE) throw std::runtime_error("the scratch file cannot be made");
        DWORD written = 0;
        WriteFile(old, aBuffer.data(), DWORD(aBuffer.size()), &written, nullptr);
        CloseHandle(old);
    }
    WriteTimes times;
    double start = Seconds();
    HANDLE out = CreateFileW(aPath.c_str(), GENERIC_WRITE, 0, nullptr, aOverExisting ? CREATE_ALWAYS : CREATE_NEW, 0,
                             nullptr);
    if (out == INVALID_HANDLE_VALUE) throw std::runtime_error("the scratch file cannot be made");
    for (uint64_t left = aBytes; left > 0;) {
        const DWORD size = static_cast<DWORD>(left < aCall ? left : aCall);
        DWORD written = 0;
        if (!WriteFile(out, aBuffer.data(), size, &written, nullptr) || written != size)
            throw std::runtime_error("the scratch write failed");
        left -= size;
    }
    times.writes = Seconds() - start;
    start = Seconds();
    CloseHandle(out);
    times.close = Seconds() - start;
    DeleteFileW(aPath.c_str());
    return times;
}

// CNG's AES-128-CBC over aBytes of one buffer, in calls of the buffer's size.
void CngPass(uint64_t aBytes, std::vector<unsigned char>& aBuffer)
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
    unsigned char secret[16] = {1, 2, 3};
    BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0);
    BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE,
                      reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)), sizeof(BCRYPT_CHAIN_MODE_CBC), 0);
    BCryptGenerateSymmetricKey(algorithm, &key, nullptr, 0, secret, sizeof secret, 0);
    for (uint64_t left = aBytes; left >= aBuffer.size(); left -= aBuffer.size()) {
        unsigned char iv[16] = {};
        ULONG done = 0;
        BCryptDecrypt(key, aBuffer.data(), ULONG(aBuffer.size()), nullptr, iv, sizeof iv, aBuffer.data(),
                      ULONG(aBuffer.size()), &done, 0);
    }
    BCryptDestroyKey(key);
    BCryptCloseAlgorithmProvider(algorithm, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench-rar-stages <archive> <password> <scratch file>\n");
        return 2;
    }
    try {
        const std::wstring archive = argv[1], scratch = argv[3];
        std::string password;
        for (const wchar_t* c = argv[2]; *c; ++c) password += char(*c);  // ASCII passwords only
        std::vector<unsigned char> buffer(kMiB);
        const uint64_t bytes = ReadPass(archive, kMiB, buffer);  // also brings the archive into the cache
        const double megabytes = double(bytes) / 1e6;
        auto report = [megabytes](const char* what, double seconds) {
            std::printf("  %-44s %6.3f s  (%5.0f MB/s)\n", what, seconds, megabytes / seconds);
        };
        std::printf("stages alone over %.1f MB (processor: AES instructions %s, carry-less multiplication %s)\n",
                    megabytes, rar::cpuFeatures().aes ? "yes" : "no", rar::cpuFeatures().pclmul ? "yes" : "no");

        // The cheap stages are timed three times and the fastest counted: on a shared
        // machine one pass alone is often slowed by others.
        constexpr int kTries = 3;
        auto fastest = [](auto pass) {
            double best = 1e9;
            for (int i = 0; i < kTries; ++i) {
                const double start = Seconds();
                pass();
                best = std::min(best, Seconds() - start);
            }
            return best;
        };
        std::printf("  %-44s %6.3f s\n", "key derivation (one salt)",
                    fastest([&] { rar::deriveRar29Key(password, rar::Salt{1, 2, 3, 4, 5, 6, 7, 8}); }));

        // What the trial extraction pays for the headers it walks past: every header read
        // and decrypted, the data skipped; the keys derived beforehand, so only the walk counts.
        {
            std::string utf8;
            for (const wchar_t* c = argv[1]; *c; ++c) utf8 += char(*c);  // ASCII paths only
            rar::KeyCache keys;
            int headers = 0;
            auto walk = [&] {
                rar::FileSource source(utf8);
                rar::ArchiveReader reader(source, password, &keys);
                rar::ArchiveEntry entry;
                for (headers = 0; reader.nextEntry(entry);) ++headers;
            };
            walk();
            const double seconds = fastest(walk);
            std::printf("  %-44s %6.3f s\n", ("walk past " + std::to_string(headers) + " entries' headers (keys known)").c_str(),
                        seconds);
        }

        for (DWORD call : {DWORD(64) << 10, kMiB})
            report(call == kMiB ? "ReadFile, 1 MiB calls" : "ReadFile, 64 KiB calls",
                   fastest([&] { ReadPass(archive, call, buffer); }));

        double start = Seconds();
        CngPass(bytes, buffer);
        report("CNG AES-128-CBC decryption, 1 MiB calls", Seconds() - start);

        std::array<std::uint8_t, 16> key{1, 2, 3}, iv{};
        // What processors without AES instructions get: CNG, large buffers split in two.
        rar::CngCbcDecryptor cng(key, iv);
        start = Seconds();
        for (uint64_t left = bytes; left >= kMiB; left -= kMiB) cng.process(buffer.data(), kMiB);
        report("CNG decryption, 1 MiB split on two threads", Seconds() - start);

        rar::AesCbc aes(rar::AesCbc::Direction::Decrypt, key, iv);
        report("extractor's AES-128-CBC decryption, 1 MiB", fastest([&] {
                   for (uint64_t left = bytes; left >= kMiB; left -= kMiB) aes.process(buffer.data(), kMiB);
               }));

        rar::Crc32 crc;
        report("CRC-32, 64 KiB pieces", fastest([&] {
                   for (uint64_t left = bytes; left >= kMiB; left -= kMiB)
                       for (DWORD at = 0; at < kMiB; at += 64 << 10) crc.update(buffer.data() + at, 64 << 10);
               }));
        // Pieces below the carry-less multiplication's threshold: the tables alone.
        start = Seconds();
        for (uint64_t left = bytes; left >= kMiB; left -= kMiB)
            for (DWORD at = 0; at + 255 <= kMiB; at += 255) crc.update(buffer.data() + at, 255);
        report("CRC-32 by tables (255-byte pieces)", Seconds() - start);

        // The floor for the extractor's writes: files made as new, as the extractor makes
        // them, with the close timed apart; then over an old file for the difference.
        auto writes = [&](const char* what, DWORD call, bool overExisting) {
            WriteTimes best{1e9, 0};
            for (int i = 0; i < kTries; ++i) {
                const WriteTimes times = WritePass(scratch, call, bytes, buffer, overExisting);
                if (times.writes + times.close < best.writes + best.close) best = times;
            }
            std::printf("  %-44s %6.3f s  (%5.0f MB/s), its close %.3f s\n", what, best.writes,
                        megabytes / best.writes, best.close);
        };
        writes("WriteFile into a new file, 64 KiB calls", DWORD(64) << 10, false);
        writes("WriteFile into a new file, 256 KiB calls", DWORD(256) << 10, false);
        writes("WriteFile into a new file, 1 MiB calls", kMiB, false);
        writes("WriteFile over an old file (CREATE_ALWAYS)", kMiB, true);
        return crc.value() == 0x12345678u ? 1 : 0;  // keeps the checksum loop
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-rar-stages: %s\n", e.what());
        return 1;
    }
}
