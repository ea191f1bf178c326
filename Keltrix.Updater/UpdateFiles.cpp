#include "Keltrix.Updater/UpdateFiles.h"

#include "AcHTTPClient/AcHTTPClient.h"
#include "platform/FileSystem.h"

void DeleteUpdateFile(const std::wstring& aFileName)
{
    if (!FileExists(aFileName)) return;
    try {
        DeleteOneFile(aFileName);
    } catch (const EOSError& e) {
        throw EInOutError(aFileName, e.ErrorCode());
    }
}

void DeleteWithDownloadLeftovers(const std::wstring& aFileName)
{
    DeleteUpdateFile(aFileName);
    DeleteUpdateFile(TAcHTTPClient::PartialFileName(aFileName));
    DeleteUpdateFile(TAcHTTPClient::PartialOriginFileName(aFileName));
}
