#pragma once

// The separators of a locale's number format, as the system's settings give them.
struct LocaleNumberFormat {
    wchar_t decimalSeparator;
    wchar_t thousandSeparator;
};

// The current user's locale (with the user's own overrides).
LocaleNumberFormat UserLocaleNumberFormat();
// The system's default locale.
LocaleNumberFormat SystemLocaleNumberFormat();
