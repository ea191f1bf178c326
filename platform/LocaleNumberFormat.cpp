#include "platform/LocaleNumberFormat.h"

#include <windows.h>

namespace {
// The first character of a locale setting; aFallback when the setting is empty or unreadable.
wchar_t FirstCharacter(LCID aLocale, LCTYPE aSetting, wchar_t aFallback)
{
    wchar_t text[8] = {};
    if (GetLocaleInfoW(aLocale, aSetting, text, 8) <= 1) return aFallback;
    return text[0];
}

LocaleNumberFormat FormatOf(LCID aLocale)
{
    return {FirstCharacter(aLocale, LOCALE_SDECIMAL, L'.'), FirstCharacter(aLocale, LOCALE_STHOUSAND, L',')};
}
}

LocaleNumberFormat UserLocaleNumberFormat() { return FormatOf(LOCALE_USER_DEFAULT); }

LocaleNumberFormat SystemLocaleNumberFormat() { return FormatOf(LOCALE_SYSTEM_DEFAULT); }
