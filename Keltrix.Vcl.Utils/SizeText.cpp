#include "Keltrix.Vcl.Utils/SizeText.h"

#include "Keltrix.Vcl.Utils/FloatText.h"
#include "Keltrix.Vcl.Utils/MathUtils.h"

std::wstring SizeText(int64_t aBytes, const TFormatSettings& aRoundingFormat, const TFormatSettings& aTextFormat)
{
    constexpr int64_t kKilobyte = 1024;
    constexpr int64_t kMegabyte = 1024 * 1024;
    if (aBytes < kKilobyte) return std::to_wstring(aBytes) + L" байт";
    const bool kilobytes = aBytes < kMegabyte;
    const long double units = static_cast<long double>(aBytes) / (kilobytes ? kKilobyte : kMegabyte);
    return FloatToText(MathUtils::RoundToN(units, 2, aRoundingFormat), aTextFormat) + (kilobytes ? L" Кб" : L" Мб");
}
