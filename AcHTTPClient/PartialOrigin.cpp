#include "AcHTTPClient/PartialOrigin.h"

#include "platform/TextConv.h"

namespace {
constexpr const char* kValidatorKey = "Validator: ";
constexpr const char* kLengthKey = "Length: ";

bool StartsWith(const std::string& aText, const char* aPrefix)
{
    return aText.compare(0, std::char_traits<char>::length(aPrefix), aPrefix) == 0;
}

// A decimal number of at most 18 digits, or -1 alone; nothing otherwise.
std::optional<int64_t> ParseLength(const std::string& aText)
{
    if (aText == "-1") return -1;
    if (aText.empty() || aText.size() > 18) return std::nullopt;
    int64_t value = 0;
    for (char c : aText) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

std::wstring ResumeValidator(const std::wstring& aETag, const std::wstring& aLastModified)
{
    if (!aETag.empty() && aETag.compare(0, 2, L"W/") != 0) return aETag;
    return aLastModified;
}

std::string FormatPartialOrigin(const TPartialOrigin& aOrigin)
{
    // Header values are single lines; a line break could only come from a broken server.
    std::string validator = WideToUtf8(aOrigin.Validator);
    if (validator.find_first_of("\r\n") != std::string::npos) validator.clear();
    return std::string(kValidatorKey) + validator + "\r\n" + kLengthKey + std::to_string(aOrigin.Length) + "\r\n";
}

std::optional<TPartialOrigin> ParsePartialOrigin(const std::string& aText)
{
    std::optional<std::string> validator;
    std::optional<int64_t> length;
    size_t start = 0;
    while (start < aText.size()) {
        size_t end = aText.find('\n', start);
        if (end == std::string::npos) end = aText.size();
        std::string line = aText.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (StartsWith(line, kValidatorKey))
            validator = line.substr(std::char_traits<char>::length(kValidatorKey));
        else if (StartsWith(line, kLengthKey))
            length = ParseLength(line.substr(std::char_traits<char>::length(kLengthKey)));
        start = end + 1;
    }
    if (!validator || !length) return std::nullopt;
    return TPartialOrigin{Utf8ToWide(*validator), *length};
}

bool OriginAllowsResume(const TPartialOrigin& aOrigin, int64_t aLength, const std::wstring& aValidator)
{
    if (!aOrigin.Validator.empty()) return aValidator.empty() || aValidator == aOrigin.Validator;
    return aOrigin.Length >= 0 && aOrigin.Length == aLength;
}
