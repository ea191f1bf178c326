#pragma once
#include <functional>
#include <string>
#include <vector>

class TPayloadStore;

// At the wizard's first show: the manifest, the file list and the extractor,
// written from the payload into aFolder (the temporary folder then), once the
// small payloads have passed their check (EPayloadDamaged otherwise).
void WriteStartupFiles(const TPayloadStore& aStore, const std::wstring& aFolder);

// The payloads that the staging checks before it writes anything: the three
// archives, the largest part of the installer. Their check may start earlier
// (TPayloadStore::CheckInBackground), as soon as the wizard first shows.
std::vector<std::wstring> ArchivePayloads();

// Stages the product under aInstallFolder + "Harvex\tmp\" (which becomes
// StagingFolder), once the archives have passed their check (EPayloadDamaged
// otherwise, before anything is written): the manifest, the file list, the
// extractor and the product archive; then a trial extraction of the product's executable alone. True
// when that executable exists afterwards: an antivirus program that blocks or
// removes it makes this false. Window messages run during the wait, which
// AbortRequested ends. aChecking, when given, hears true when the staging
// starts waiting for the check of the archives and false when that has ended,
// so the window can say so; an earlier check that has ended is not announced.
// The archive stays held (StagedArchive.h) for the installation.
using TCheckNotice = std::function<void(bool aChecking)>;
bool StagePayload(const TPayloadStore& aStore, const std::wstring& aInstallFolder,
                  const TCheckNotice& aChecking = nullptr);

// The change log, written to StagingFolder + "CHANGE.TXT" and read back in code
// page 1251, for the What's-new page.
std::wstring LoadChangeLog(const TPayloadStore& aStore);
