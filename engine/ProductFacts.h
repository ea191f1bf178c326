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

}  // namespace Product
