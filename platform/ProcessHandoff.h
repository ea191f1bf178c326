#pragma once
#include "platform/OwnedHandle.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A program hands its work to another program it starts and reports what that
// one reports: the started program inherits the write end of a pipe, through
// which it sends one number, and a handle to the starting process, so that it
// can wait for that process's end (to delete its file, for example).

// Starts the command line that aCommandLine builds from the hand-off text
// (to be passed to the started program as it is) and waits for the number it
// reports. Nothing when it could not be started or ended without a report.
std::optional<uint32_t> StartAndAwaitReport(const std::function<std::wstring(const std::wstring&)>& aCommandLine);

// The started program's side, from the hand-off text.
class THandoffReceiver {
public:
    // Nothing when the text names no handles of this process.
    static std::optional<THandoffReceiver> FromText(const std::wstring& aText);

    // Sends aNumber to the starting program, which then ends.
    void Report(uint32_t aNumber);
    // Waits until the starting program has ended, at most aMilliseconds; true when it has.
    bool WaitForStarterEnd(uint32_t aMilliseconds) const;

private:
    TKernelHandle fPipe;
    TKernelHandle fStarter;
};
