#include "Keltrix.Updater/UpdateChecker.h"

#include "Keltrix.Updater/DownloadException.h"
#include "Logger/Logger.h"

bool TUpdateChecker::CheckUpdate(TUpdateType aCheckerType)
{
    TLogger log(UpdatesPath(), kLogFileName);
    log.Info(L"Starting check updates");
    try {
        const bool result = Version().GetCurrentVersionInfoFromReg() && DownloadVersionInfo(aCheckerType);
        if (result) log.Info(L"Updates checked");
        return result;
    } catch (const THTTPClientException& e) {
        log.Error(L"Raise errors on checking updates");
        throw THTTPClientException(e.Message(), e.ErrorCode());
    } catch (const TDownloadException& e) {
        log.Error(L"Raise errors on checking updates");
        throw TDownloadException(e.Message(), e.ErrorCode());
    }
}
