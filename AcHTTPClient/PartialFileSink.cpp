#include "AcHTTPClient/PartialFileSink.h"

#include "AcHTTPClient/ContentRange.h"
#include "AcHTTPClient/PartialOrigin.h"
#include "platform/WholeFile.h"

bool TPartialFileSink::Open(const THttpResponse& aResponse)
{
    fAccepted = false;
    if (aResponse.StatusCode == 206) {
        // Only the part that continues the file may be appended.
        fAccepted = ContentRangeStart(aResponse.Header(L"Content-Range")) == fFile.Position();
        return fAccepted;
    }
    // Error bodies (and 2xx answers other than a whole file) never become file data.
    if (aResponse.StatusCode != 200) return false;
    // The whole file comes: whatever the partial file held is replaced, not overwritten
    // in place, so a longer stale file cannot survive past the new end. The file is
    // emptied before the new origin is recorded, so that no old byte is ever taken
    // for a piece of the new file.
    fFile.Seek(0);
    fFile.Truncate();
    ReplaceWholeFile(fOriginFileName,
                     FormatPartialOrigin({ResumeValidator(aResponse.Header(L"ETag"), aResponse.Header(L"Last-Modified")),
                                          aResponse.ContentLength()}));
    fAccepted = true;
    return true;
}
