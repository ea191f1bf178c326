#include "Keltrix.Updater/DownloadException.h"

#include "Keltrix.Vcl.Utils/TextConv.h"

TDownloadException::TDownloadException(const std::wstring& Msg, TDownloadErrorCode aErrorCode)
    : std::runtime_error(WideToUtf8(Msg)), fMessage(Msg), fErrorCode(aErrorCode)
{
}
