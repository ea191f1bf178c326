#pragma once
// One password opens the product's archives: the installer's payload and the
// change texts on the update server. It also hides their file names. Kept in a
// header of its own, free of Windows, so the portable installation rules can
// use it too.
inline constexpr const wchar_t* kProductArchivePassword = L"tollak52morvin6074besuka3318onvetralquidsemb";
