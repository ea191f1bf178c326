#pragma once
#include <string>

// True when the system knows a component class under the programmatic id aProgId.
bool IsProgIdRegistered(const std::wstring& aProgId);
