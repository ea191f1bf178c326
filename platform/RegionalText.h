#pragma once
#include <string>

// The current local date in the user's short-date format, a blank, and the time in
// the long-time format: the platform's general date-and-time text for now.
std::wstring NowAsRegionalText();
