#include "Keltrix.Vcl.Utils/FormatSettings.h"

TFormatSettings& DefaultFormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

TFormatSettings SystemFormatSettings() { return TFormatSettings{}; }
