#pragma once
// The ".parts" file of one download, as the body's destination. It owns the open
// file and decides, from the status line and headers, whether a body belongs in it
// and where: a body with an error status is never written, a 206 is appended only
// when it starts at the resume point, and a whole body (200) starts the file over
// and records where it came from (PartialOrigin.h) before its first byte is written.
#include "platform/SharedFile.h"
#include "platform/WinHttpClient.h"

#include <cstdint>
#include <string>

class TPartialFileSink : public THttpBodySink {
public:
    // Opens or creates the file, positioned at its end.
    TPartialFileSink(const std::wstring& aFileName, const std::wstring& aOriginFileName)
        : fFile(aFileName), fOriginFileName(aOriginFileName)
    {
        fFile.Seek(fFile.Size());
    }

    TSharedFile& File() { return fFile; }
    // Where the next byte goes; the resume point until a body arrives.
    int64_t Position() const { return fFile.Position(); }
    // Whether the body of the last answer was taken into the file.
    bool Accepted() const { return fAccepted; }

    bool Open(const THttpResponse& aResponse) override;
    void Write(const char* aData, size_t aSize) override { fFile.Write(aData, aSize); }

private:
    TSharedFile fFile;
    std::wstring fOriginFileName;
    bool fAccepted = false;
};
