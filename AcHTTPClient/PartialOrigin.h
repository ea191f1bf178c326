#pragma once
// Where the bytes of a ".parts" file came from: the validator of the answer that
// started the file (its "ETag", else its "Last-Modified") and the size that answer
// announced. Kept in a small text file beside the ".parts" file, so that a later
// resume can ask the server whether the file is still the same one.
#include <cstdint>
#include <optional>
#include <string>

struct TPartialOrigin {
    std::wstring Validator;  // empty: the answer carried none
    int64_t Length = -1;     // -1: the answer announced no size
};

// The validator to keep for an answer: a strong "ETag" (a weak one may not be sent
// in "If-Range"), else "Last-Modified", else nothing.
std::wstring ResumeValidator(const std::wstring& aETag, const std::wstring& aLastModified);

// The record as text, and back; nothing when the text is no such record.
std::string FormatPartialOrigin(const TPartialOrigin& aOrigin);
std::optional<TPartialOrigin> ParsePartialOrigin(const std::string& aText);

// Whether a ".parts" file of that origin may be continued from a server that now
// announces aLength and aValidator (ResumeValidator of its answer): with a validator
// unless the server names another one (else the server decides through "If-Range");
// without one only when the size is the one announced at the start.
bool OriginAllowsResume(const TPartialOrigin& aOrigin, int64_t aLength, const std::wstring& aValidator);
