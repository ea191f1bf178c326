#include "Keltrix.Vcl.Utils/OtherUtils.h"

#include "platform/HostAddress.h"
#include "platform/TextMeasure.h"

std::wstring OtherUtils::GetIpAddress()
{
    try {
        return LocalHostAddress();
    } catch (...) {
        return {};
    }
}

int32_t OtherUtils::GetTextHeight(const LOGFONTW& aFont, int32_t aLinesCount)
{
    return MeasureTextHeight(aFont, L"text") * aLinesCount;
}
