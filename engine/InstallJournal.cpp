#include "engine/InstallJournal.h"

std::wstring FormatJournalRecord(const TJournalRecord& aRecord)
{
    std::wstring line(1, static_cast<wchar_t>(aRecord.Action));
    line += L'|' + aRecord.Path;
    if (aRecord.Action == TJournalAction::jaMovedAside) line += L'|' + aRecord.Backup;
    return line + L'\n';
}

std::vector<TJournalRecord> ParseJournal(const std::wstring& aText)
{
    std::vector<TJournalRecord> records;
    size_t start = 0;
    for (size_t end; (end = aText.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
        const std::wstring line = aText.substr(start, end - start);
        if (line.size() < 3 || line[1] != L'|') continue;
        TJournalRecord record;
        const std::wstring fields = line.substr(2);
        switch (line[0]) {
        case L'M': {
            const size_t bar = fields.find(L'|');
            if (bar == std::wstring::npos || bar == 0 || bar + 1 == fields.size()) continue;
            record.Action = TJournalAction::jaMovedAside;
            record.Path = fields.substr(0, bar);
            record.Backup = fields.substr(bar + 1);
            break;
        }
        case L'C':
        case L'D':
            if (fields.find(L'|') != std::wstring::npos) continue;
            record.Action = line[0] == L'C' ? TJournalAction::jaCreated : TJournalAction::jaFolderMade;
            record.Path = fields;
            break;
        default:
            continue;
        }
        records.push_back(std::move(record));
    }
    return records;
}
