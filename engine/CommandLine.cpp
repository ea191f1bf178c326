#include "engine/CommandLine.h"

#include "engine/TextCase.h"
#include "platform/TextTrim.h"

namespace {

// The value of aArgument when it is aName followed by "=", in any letter case.
std::optional<std::wstring> ValueOf(const std::wstring& aArgument, std::wstring_view aName)
{
    if (aArgument.size() <= aName.size() || aArgument[aName.size()] != L'=') return std::nullopt;
    if (!EqualIgnoringCase(std::wstring_view(aArgument).substr(0, aName.size()), aName)) return std::nullopt;
    return aArgument.substr(aName.size() + 1);
}

bool Is(const std::wstring& aArgument, std::wstring_view aName)
{
    return EqualIgnoringCase(aArgument, aName);
}

}  // namespace

std::optional<TComponentChoice> ParseComponentList(const std::wstring& aList)
{
    TComponentChoice choice{false, false, false};
    bool any = false;
    size_t start = 0;
    while (start <= aList.size()) {
        size_t comma = aList.find(L',', start);
        if (comma == std::wstring::npos) comma = aList.size();
        const std::wstring name = Trimmed(aList.substr(start, comma - start), TBlanks::Spaces);
        if (Is(name, L"product"))
            choice.Product = true;
        else if (Is(name, L"eimzo"))
            choice.EImzo = true;
        else if (Is(name, L"aa"))
            choice.RemoteAssistant = true;
        else
            return std::nullopt;  // an unknown or empty name
        any = true;
        start = comma + 1;
    }
    if (!any) return std::nullopt;
    return choice;
}

std::wstring ComponentListText(const TComponentChoice& aChoice)
{
    std::wstring text;
    const auto add = [&](bool aChosen, const wchar_t* aName) {
        if (!aChosen) return;
        if (!text.empty()) text += L",";
        text += aName;
    };
    add(aChoice.Product, L"product");
    add(aChoice.EImzo, L"eimzo");
    add(aChoice.RemoteAssistant, L"aa");
    return text.empty() ? L"(none)" : text;
}

TParsed<TInstallerOptions> ParseInstallerArguments(const std::vector<std::wstring>& aArguments)
{
    TParsed<TInstallerOptions> parsed;
    TInstallerOptions& options = parsed.Options;
    for (const std::wstring& argument : aArguments) {
        if (Is(argument, L"/S")) {
            options.Unattended = true;
        } else if (auto folder = ValueOf(argument, L"/D")) {
            if (TrimmedView(*folder, TBlanks::Spaces).empty()) parsed.Error = L"/D= needs a folder";
            // No name holds a quote: it is one that a last backslash kept from closing.
            if (folder->find(L'"') != std::wstring::npos && parsed.Error.empty())
                parsed.Error = L"a quote inside /D= (write \"/D=C:\\TVX\" without the last backslash)";
            options.Folder = *folder;
        } else if (auto list = ValueOf(argument, L"/COMPONENTS")) {
            options.Components = ParseComponentList(*list);
            if (!options.Components && parsed.Error.empty()) parsed.Error = L"unknown component list \"" + *list + L"\"";
        } else if (auto log = ValueOf(argument, L"/LOG")) {
            if (TrimmedView(*log, TBlanks::Spaces).empty() || log->find(L'"') != std::wstring::npos) {
                if (parsed.Error.empty()) parsed.Error = L"/LOG= needs a file";
            } else {
                options.LogFile = *log;
            }
        } else if (parsed.Error.empty()) {
            parsed.Error = L"unknown switch \"" + argument + L"\"";
        }
    }
    if (parsed.Error.empty() && !options.Unattended && (options.Folder || options.Components))
        parsed.Error = L"/D= and /COMPONENTS= are switches of an unattended installation (/S)";
    return parsed;
}

TParsed<TUninstallerOptions> ParseUninstallerArguments(const std::vector<std::wstring>& aArguments)
{
    TParsed<TUninstallerOptions> parsed;
    TUninstallerOptions& options = parsed.Options;
    for (const std::wstring& argument : aArguments) {
        if (Is(argument, L"/S")) {
            options.Unattended = true;
        } else if (Is(argument, L"/PURGE")) {
            options.Purge = true;
        } else if (auto log = ValueOf(argument, L"/LOG")) {
            if (TrimmedView(*log, TBlanks::Spaces).empty()) {
                if (parsed.Error.empty()) parsed.Error = L"/LOG= needs a file";
            } else {
                options.LogFile = *log;
            }
        } else if (auto folder = ValueOf(argument, L"/PRODUCT")) {
            options.ProductFolder = *folder;
        } else if (auto handoff = ValueOf(argument, L"/HANDOFF")) {
            options.Handoff = *handoff;
        } else if (parsed.Error.empty()) {
            parsed.Error = L"unknown switch \"" + argument + L"\"";
        }
    }
    if (parsed.Error.empty() && options.Purge && !options.Unattended)
        parsed.Error = L"/PURGE is a switch of an unattended removal (/S)";
    return parsed;
}

std::wstring QuoteArgument(const std::wstring& aArgument)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : aArgument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double before a quote; the quote itself is escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring InstallerUsageText()
{
    return L"Usage: Install.exe [/S [/D=<folder>] [/COMPONENTS=product,eimzo,aa]] [/LOG=<file>]. "
           L"/S installs without the wizard (exit code 0 when everything chosen was installed); "
           L"/D= the install folder of a new installation (\"TVX\\\" is appended unless it ends so); "
           L"/COMPONENTS= any of product, eimzo, aa (default product,aa); /LOG= the log file.";
}

std::wstring UninstallerUsageText()
{
    return L"Usage: uninstall.exe [/S [/PURGE]] [/LOG=<file>]. /S removes without a question; "
           L"/PURGE also removes the user's data; /LOG= the log file.";
}
