#pragma once
#include <stdexcept>
#include <string>

namespace rar {

enum class ErrorKind {
    NotRarArchive,
    UnsupportedFormat,      // RAR 5 and other layouts this reader does not know
    UnsupportedMethod,      // compressed data
    UnsupportedEncryption,  // ciphers older than AES (format 2.9)
    UnsupportedVolume,      // entries split over volumes
    Damaged,                // header CRC mismatch, impossible field values
    Truncated,              // archive ends inside a header or inside data
    MissingPassword,
    WrongPassword,
    DataCrc,  // data checksum mismatch of an unencrypted entry
    Io,
};

class RarError : public std::runtime_error {
public:
    RarError(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    ErrorKind kind() const { return kind_; }

private:
    ErrorKind kind_;
};

}  // namespace rar
