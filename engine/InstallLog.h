#pragma once
#include "platform/AppendFile.h"

#include <cstdint>
#include <mutex>
#include <string>

// The log of one run of the installer or the uninstaller: one line per event,
// UTF-8 with a byte-order mark, appended to the file (a new file gets the mark).
// A log that cannot be written is given up quietly: it never stops the run.
class TInstallLog {
public:
    // Writes to aFile (the /LOG= switch).
    void UseFile(const std::wstring& aFile);
    // Writes "install.log" beside the staging folder: in the user's temporary
    // folder before the first staging, in the product folder ("Harvex\" of the
    // install folder) from then on; the run's earlier lines move along with it.
    void FollowStagingFolder();
    void Write(const std::wstring& aEvent);
    // The file the last line went to (empty before the first).
    std::wstring Path() const;

    // While held (TLogBurst), the file stays open between lines.
    void Hold();
    void Release();

private:
    std::wstring TargetFile() const;

    mutable std::mutex fLock;  // the extraction worker may write too
    std::wstring fFixedFile;
    bool fFollowStaging = false;
    std::wstring fCurrentFile;
    std::string fRunLines;  // this run's lines, for a move to the product folder
    int fHolds = 0;
    TAppendFile fHeld;      // fCurrentFile, open while held
};

// The process's one log.
TInstallLog& InstallLog();
inline void LogEvent(const std::wstring& aEvent) { InstallLog().Write(aEvent); }

// Keeps the log's file open for a run of many lines (the product's copy: one per
// file): a line is then one write, not an open, a write and a close (~0.3 ms under Wine).
class TLogBurst {
public:
    TLogBurst() { InstallLog().Hold(); }
    ~TLogBurst() { InstallLog().Release(); }
    TLogBurst(const TLogBurst&) = delete;
    TLogBurst& operator=(const TLogBurst&) = delete;
};

// Milliseconds since it was made, as "1.234 s", for the duration of a step.
class TStepTimer {
public:
    TStepTimer();
    std::wstring Elapsed() const;

private:
    uint32_t fStart;
};
