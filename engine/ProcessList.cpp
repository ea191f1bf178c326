#include "engine/ProcessList.h"

#include "platform/Processes.h"

void FillProcessList(std::vector<std::wstring>* aList)
{
    if (aList == nullptr) return;
    for (std::wstring& image : RunningProcessImages()) aList->push_back(std::move(image));
}

bool IsProgramRunning(const std::wstring& aName, bool aFullPath)
{
    std::vector<std::wstring> processes;
    FillProcessList(&processes);
    for (const std::wstring& entry : processes)
        if (ProcessEntryMatches(entry, aName, aFullPath)) return true;
    return false;
}
