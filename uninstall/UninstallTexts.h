/*
 * Groups the uninstaller's user-facing wide strings as inline constexpr pointers, so every file
 * that includes this header shares one definition without a separate source file.
 */
#pragma once
// Every text the uninstaller shows, as the user reads it ("\r" breaks a line).

namespace UninstallTexts {

inline constexpr const wchar_t* Title = L"Удаление программы «Харвекс»";
inline constexpr const wchar_t* Question = L"Удалить программу «Харвекс» с компьютера?";
// The text says the user's data stays unless the box labelled by PurgeUserData is ticked, which
// matches how RemoveInstallation skips user-data files unless aPurge is set.
inline constexpr const wchar_t* QuestionDetails =
    L"Базы данных и настройки пользователя останутся на месте, если не отметить поле ниже. "
    L"E-Imzo удаляется отдельно, своей программой удаления.";
inline constexpr const wchar_t* PurgeUserData = L"Удалить также данные пользователя";
inline constexpr const wchar_t* ProgramRunning =
    L"ВНИМАНИЕ!!!\rДля удаления программы необходимо\rзакрыть программу Сорвента и Пельмора";
inline constexpr const wchar_t* NotInstalled = L"В папке программы нет файла verinfo.ini: удалять нечего.";
inline constexpr const wchar_t* Removed = L"Программа «Харвекс» удалена с компьютера.";
// The text ends in ": " and names the log as holding the list, so it reads as unfinished on its
// own.
inline constexpr const wchar_t* NotAllRemoved =
    L"Не все файлы программы удалось удалить. Закройте программы, которые могут их использовать, "
    L"и запустите удаление снова. Список в журнале: ";

}  // namespace UninstallTexts
