#pragma once

// A number format: the characters that separate decimals and group thousands.
struct TFormatSettings {
    wchar_t DecimalSeparator = L'.';
    wchar_t ThousandSeparator = L',';
};

// The process's default number format. On Windows it is the user's locale's,
// read on first use; elsewhere "." and ",". A program may change it; every
// routine that converts with the default format reads it when it runs.
TFormatSettings& DefaultFormatSettings();

// The number format of the system's default locale (on Windows); elsewhere the
// same as the first value of the default format.
TFormatSettings SystemFormatSettings();
