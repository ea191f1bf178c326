#include "AcHTTPClient/HTTPClientException.h"

#include "platform/TextConv.h"

THTTPClientException::THTTPClientException(const std::wstring& Msg, THTTPClientErrorCode aErrorCode)
    : std::runtime_error(WideToUtf8(Msg)), fMessage(Msg), fErrorCode(aErrorCode)
{
}
