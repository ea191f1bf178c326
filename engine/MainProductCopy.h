#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TPayloadStore;
class TWizardForEngine;

// Why an entry of the file list is not installed as the manifest says.
enum class TCopyFailure : uint8_t {
    cfEmptyList,     // the file list names nothing: nothing was installed
    cfNotExtracted,  // the extraction did not produce the file
    cfNotDeletable,  // the installed copy to be replaced could not be deleted
    cfCopy,          // the copy into the destination folder failed
    cfRename,        // the copy could not take its installed name
    cfUnsafePath,    // the manifest or the list leads out of the install folder (Detail says how)
    cfExtraction,    // the extractor failed (ErrorCode: its exit code) or could not be started
    cfAbandoned,     // the user abandoned the installation during the extraction or the copy
    cfNotRestored,   // after a failure this file could not be put back as it was
};

struct TFailedEntry {
    std::wstring Name;    // the entry of the file list (the archive name)
    std::wstring Target;  // the installed file, destination folder + installed name
    TCopyFailure Reason = TCopyFailure::cfCopy;
    uint32_t ErrorCode = 0;  // the platform's, where a call failed
    std::wstring Detail;     // what is wrong with a path that is refused
};

struct TMainProductResult {
    std::vector<TFailedEntry> Failed;
    bool Succeeded() const { return Failed.empty(); }
};

// Installs the product: writes the product archive into the staging folder
// again, unpacks it whole, and puts each file of the file list where the
// manifest says, keeping installed copies that the manifest keeps. Shows its
// progress on the wizard's Progress page. Nothing is copied when the extractor
// fails or the user abandons its wait. Every entry is visited once (until the
// user abandons the copy); those not installed come back with their reasons.
// All or nothing: on any failure, and when AbortRequested is set during the
// copy, the install folder is put back as it was (see TProductRollback).
// The archive and the unpacked files are gone from the staging folder afterwards.
TMainProductResult InstallMainProduct(TWizardForEngine& aWizard, const TPayloadStore& aStore);
