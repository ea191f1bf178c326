#include "Keltrix.Vcl.Utils/ConvertError.h"

#include "platform/TextConv.h"

EConvertError::EConvertError(const std::wstring& aText, const char* aKind)
    : std::runtime_error("'" + WideToUtf8(aText) + "' is not a valid " + aKind + " value")
{
}
