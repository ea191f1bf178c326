#pragma once
// A program a test starts and ends: a running "product", a holder of a file.
#include "platform/OwnedHandle.h"

#include <string>

namespace test_support {

// A program started by the test and ended (killed) when the object goes.
class TRunningProgram {
public:
    // Starts aExe with aArguments. With aReadyMarker, waits until the program has
    // written that file (it has done what it was started for); raises when it
    // cannot be started or ends before it is ready.
    TRunningProgram(const std::wstring& aExe, const std::wstring& aArguments, const std::wstring& aReadyMarker = {});
    ~TRunningProgram();
    TRunningProgram(const TRunningProgram&) = delete;
    TRunningProgram& operator=(const TRunningProgram&) = delete;
    void End();

private:
    TKernelHandle fProcess;
};

}  // namespace test_support
