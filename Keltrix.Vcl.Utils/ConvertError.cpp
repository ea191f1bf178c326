#include "Keltrix.Vcl.Utils/ConvertError.h"

#include "platform/TextConv.h"

EConvertError::EConvertError(const std::wstring& aText)
    : std::runtime_error("'" + WideToUtf8(aText) + "' is not a valid integer value")
{
}
