#include "Keltrix.Vcl.Utils/FormatSettings.h"

#include "platform/LocaleNumberFormat.h"

namespace {
TFormatSettings FromLocale(const LocaleNumberFormat& aFormat)
{
    TFormatSettings settings;
    settings.DecimalSeparator = aFormat.decimalSeparator;
    settings.ThousandSeparator = aFormat.thousandSeparator;
    return settings;
}
}

TFormatSettings& DefaultFormatSettings()
{
    static TFormatSettings settings = FromLocale(UserLocaleNumberFormat());
    return settings;
}

TFormatSettings SystemFormatSettings() { return FromLocale(SystemLocaleNumberFormat()); }
