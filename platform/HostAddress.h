#pragma once
#include <string>

// The first IPv4 address that the local host name resolves to, in dotted
// decimal form, through the socket library (version 1.1); empty when the
// library, the name or the address cannot be had.
std::wstring LocalHostAddress();
