#pragma once
#include <string>

// Starts the installed product once the wizard closes from its Finish page: writes
// the start script "run.bat" (the executable's path, then "Exit", in the system's
// ANSI code page) into StagingFolder and has the shell run it in a hidden window,
// so the product starts without a console window. A script that cannot be written
// raises EOSError; a start that fails is silent.
void LaunchInstalledProgram(const std::wstring& aExePath);

// The start script's bytes for aExePath.
std::string StartScriptText(const std::wstring& aExePath);
