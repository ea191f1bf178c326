#pragma once
#include "platform/DriveProbe.h"

#include <string>

// The folder offered for a new installation when the registry names none:
// "D:\TVX\" when the root of D: can be entered, else "C:\TVX\". The probe leaves
// the current directory on D: when it succeeds.
std::wstring DefaultInstallFolder();
