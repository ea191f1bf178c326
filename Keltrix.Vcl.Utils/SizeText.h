#pragma once
#include "Keltrix.Vcl.Utils/FormatSettings.h"

#include <cstdint>
#include <string>

// A size in bytes for people: below 1,024 the number and " байт"; below
// 1,048,576 the kilobytes and " Кб"; otherwise the megabytes and " Мб". Kilo-
// and megabytes are rounded to two decimals by MathUtils::RoundToN with
// aRoundingFormat and written with the decimal separator of aTextFormat,
// without grouping.
std::wstring SizeText(int64_t aBytes, const TFormatSettings& aRoundingFormat, const TFormatSettings& aTextFormat);
