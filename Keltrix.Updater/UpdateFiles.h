#pragma once
// Deleting the files of the updates folder: a file that is there but cannot be
// deleted is an input/output error with the system's message.
#include <string>

// Deletes aFileName when it exists. Raises EInOutError.
void DeleteUpdateFile(const std::wstring& aFileName);
// Deletes aFileName and what an unfinished download of it left (its ".parts" file
// and that file's origin record), so that a fetch anew never continues the bytes
// of another file. Raises EInOutError.
void DeleteWithDownloadLeftovers(const std::wstring& aFileName);
