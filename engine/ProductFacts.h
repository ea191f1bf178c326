#pragma once
// What the installer knows about the product it carries: names of programs,
// folders, payload resources and staged files, and the payload password. Every
// other part of the program takes these from here.
#include "Keltrix.Updater/ArchivePassword.h"

#include <array>

namespace Product {

// The product's executable and its folder under the install folder. The
// manifest also writes the folder as "harvex\"; both are one folder.
inline constexpr const wchar_t* ExeName = L"Harvex.exe";
inline constexpr const wchar_t* FolderName = L"Harvex\\";
// The staging folder under the install folder.
inline constexpr const wchar_t* StagingSubfolder = L"Harvex\\tmp\\";
// Where the trial and full extractions of the product archive unpack to, under
// the staging folder (no trailing backslash: the extractor is given it so).
inline constexpr const wchar_t* UnpackedProductFolder = L"Harvex";

// Programs that hold the product's files open; none may run while it is installed.
inline constexpr std::array<const wchar_t*, 3> SiblingPrograms = {L"Harvex.exe", L"PELMORA.exe", L"Lumvo.exe"};

// The three payload archives open with the product's archive password.
inline constexpr const wchar_t* PayloadPassword = kProductArchivePassword;

// Payload resource names, as the installer asks for them (matched without regard to case).
inline constexpr const wchar_t* PayloadProduct = L"Harvex";
inline constexpr const wchar_t* PayloadEImzo = L"EImzo";
inline constexpr const wchar_t* PayloadRemoteAssistant = L"AA";
inline constexpr const wchar_t* PayloadManifest = L"verinfo";
inline constexpr const wchar_t* PayloadFileList = L"resinfo";
inline constexpr const wchar_t* PayloadExtractor = L"unrar";
inline constexpr const wchar_t* PayloadArchiver = L"rar";
inline constexpr const wchar_t* PayloadChangeLog = L"CHANGE";
inline constexpr const wchar_t* Payload7zExe = L"7ZEXE";
inline constexpr const wchar_t* Payload7zDll = L"7ZDLL";
// The uninstaller, which the packer adds to every payload itself.
inline constexpr const wchar_t* PayloadUninstaller = L"UNINSTALL";
// The SHA-256 of every payload resource, recorded by the packer; an installer
// without it is refused like a damaged one.
inline constexpr const wchar_t* PayloadChecksums = L"PAYLOADSHA256";

// Resource languages of the payload: the product's variants, and those that
// belong to the remote-assistance tool alone. Where a name has both, the
// product's variant is the one the installer uses.
inline constexpr unsigned short ProductLanguage = 1049;
inline constexpr unsigned short RemoteAssistantLanguage = 2115;

// Every resource the payload consists of, name in the store's upper case.
struct TPayloadResource {
    const wchar_t* Name;
    unsigned short Language;
};
inline constexpr std::array<TPayloadResource, 16> PayloadResources = {{
    {L"HARVEX", ProductLanguage},    {L"EIMZO", ProductLanguage},
    {L"AA", RemoteAssistantLanguage},
    {L"UNRAR", ProductLanguage},     {L"UNRAR", RemoteAssistantLanguage},
    {L"RAR", ProductLanguage},       {L"RAR", RemoteAssistantLanguage},
    {L"VERINFO", ProductLanguage},   {L"VERINFO", RemoteAssistantLanguage},
    {L"RESINFO", ProductLanguage},   {L"RESINFO", RemoteAssistantLanguage},
    {L"CHANGE", ProductLanguage},
    {L"7ZEXE", ProductLanguage},     {L"7ZEXE", RemoteAssistantLanguage},
    {L"7ZDLL", ProductLanguage},     {L"7ZDLL", RemoteAssistantLanguage},
}};

// Files written from the payload, by their names in the staging or product folder.
inline constexpr const wchar_t* ManifestFile = L"verinfo.ini";
inline constexpr const wchar_t* FileListFile = L"resinfo.ini";
inline constexpr const wchar_t* ExtractorFile = L"unrar.exe";
inline constexpr const wchar_t* ArchiverFile = L"rar.exe";
inline constexpr const wchar_t* ProductArchiveFile = L"Harvex.rar";
inline constexpr const wchar_t* EImzoArchiveFile = L"EImzo.rar";
inline constexpr const wchar_t* RemoteAssistantArchiveFile = L"AA.rar";
inline constexpr const wchar_t* ChangeLogFile = L"CHANGE.TXT";
inline constexpr const wchar_t* EImzoSetupExe = L"EImzo.exe";
inline constexpr const wchar_t* RemoteAssistantExe = L"AA_v3.exe";
inline constexpr const wchar_t* UninstallerExe = L"uninstall.exe";
// The installation's log in the product folder.
inline constexpr const wchar_t* InstallLogFile = L"install.log";

// The single-instance guard's name, one installer per logon session.
inline constexpr const wchar_t* InstanceName = L"Install";

// The product's entry in "Apps & Features": a key under the machine's Uninstall
// key (in the 32-bit view, as this 32-bit program sees it).
inline constexpr const wchar_t* UninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Harvex";
inline constexpr const wchar_t* DisplayName = L"Харвекс";
inline constexpr const wchar_t* Publisher = L"TVX";
// The maker's key under the current user, above the product's key (UpdaterUtils::kProductKeyPath).
inline constexpr const wchar_t* MakerKey = L"SOFTWARE\\TVX";

// Under the staging folder while the product's files are copied: the installed
// files the copy replaces, and the journal that lets an interrupted copy be undone.
inline constexpr const wchar_t* BackupSubfolder = L"Backup\\";
inline constexpr const wchar_t* RollbackJournalFile = L"rollback.journal";
// The staging subfolder the E-Imzo setup is unpacked into.
inline constexpr const wchar_t* EImzoSubfolder = L"EImzo\\";

}  // namespace Product
