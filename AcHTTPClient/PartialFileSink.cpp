#include "AcHTTPClient/PartialFileSink.h"

#include "AcHTTPClient/ContentRange.h"

bool TPartialFileSink::Open(const THttpResponse& aResponse)
{
    if (aResponse.StatusCode == 206) {
        // Only the part that continues the file may be appended.
        return ContentRangeStart(aResponse.Header(L"Content-Range")) == fFile.Position();
    }
    // Error bodies (and 2xx answers other than a whole file) never become file data.
    if (aResponse.StatusCode != 200) return false;
    // The whole file comes: whatever the partial file held is replaced, not overwritten
    // in place, so a longer stale file cannot survive past the new end.
    fFile.Seek(0);
    fFile.Truncate();
    return true;
}
