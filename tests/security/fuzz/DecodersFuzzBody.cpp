#include "DecodersFuzzBody.h"

#include "Keltrix.Vcl.Utils/Base64.h"
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "Keltrix.Vcl.Utils/SecurityUtils.h"
#include "Keltrix.Vcl.Utils/TextConv.h"
#include "Keltrix.Vcl.Utils/Utf7.h"

#include <cstdlib>
#include <string>

namespace {
void Require(bool aCondition)
{
    if (!aCondition) std::abort();
}

template <typename Call>
void IgnoringConvertError(Call aCall)
{
    try {
        aCall();
    } catch (const EConvertError&) {
    }
}
}

void fuzzDecodersOnce(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Each byte as one character, and each pair of bytes as one UTF-16 unit.
    const std::wstring narrow(bytes.begin(), bytes.end());
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::wstring wide = Utf16ToWide(units);

    for (const std::wstring* text : {&narrow, &wide}) {
        IgnoringConvertError([&] { SecurityUtils::SimpleStringDecrypting(*text, false); });
        IgnoringConvertError([&] { SecurityUtils::SimpleStringDecrypting(*text, true); });
        IgnoringConvertError([&] { SecurityUtils::DecryptStringByte(*text); });
        SecurityUtils::FromBase64String(*text);
    }
    DecodeUtf7(bytes);

    Require(DecodeUtf7(EncodeUtf7(units)) == units);
    Require(DecodeBase64Lenient(EncodeBase64Lines(bytes)) == bytes);
    if (!wide.empty()) Require(SecurityUtils::DecryptStringByte(SecurityUtils::CryptByteString(wide)) == wide);
}
