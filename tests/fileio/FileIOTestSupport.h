#pragma once
// Helpers of the file and process tests: copies of the child program under
// chosen names, a running copy held until the test lets it go, file texts.
#include "FileBytes.h"
#include "ScratchFolder.h"
#include "platform/OwnedHandle.h"

#include <windows.h>

#include <string>
#include <vector>

namespace fileio_test {

// A path the build gave as a Unix path, as Windows programs under Wine name it
// (drive Z: is the Unix root), so that it stays valid whatever the current folder.
std::wstring BuildPath(const std::wstring& aPath);

// Copies the test's child program to aTarget (creating its folder) and returns aTarget.
std::wstring CopyChildProgram(const std::wstring& aTarget);

using test_support::ReadFileBytes;

// The lines of a UTF-8 file the child program wrote, as wide texts.
std::vector<std::wstring> ReadRecord(const std::wstring& aPath);

// Waits until aPath exists, at most a minute (a program started through the
// shell runs on its own); true when it came.
bool WaitForFile(const std::wstring& aPath);

// A copy of the child program under aProgram that runs until this object goes.
class HeldProcess {
public:
    explicit HeldProcess(const std::wstring& aProgram);
    ~HeldProcess();
    // Lets the program end and waits for it.
    void Release();

private:
    TKernelHandle fEvent;
    TKernelHandle fProcess;
};

}  // namespace fileio_test
