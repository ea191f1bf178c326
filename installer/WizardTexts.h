#pragma once
// Every caption and message of the wizard, exactly as the user reads them.
// "\r" is a line break in a message box; some texts keep a deliberate trailing blank.

namespace WizardTexts {

inline constexpr const wchar_t* ProductName = L"Сорвента";
inline constexpr const wchar_t* TitlePrefix = L"TVX Installer - «Сорвента» версия ";
inline constexpr const wchar_t* MakerName = L"TVX";

// Buttons.
inline constexpr const wchar_t* Cancel = L"Отмена";
inline constexpr const wchar_t* Back = L"<<Назад";
inline constexpr const wchar_t* Next = L"Далее>>";
inline constexpr const wchar_t* Install = L"Установить";
inline constexpr const wchar_t* Close = L"Закрыть";

// Step labels of the side panel, one per page.
inline constexpr const wchar_t* StepInit = L"Подготовка к установке";
inline constexpr const wchar_t* StepComponents = L"Выбор компонентов";
inline constexpr const wchar_t* StepNews = L"Что нового ...";
inline constexpr const wchar_t* StepProgress = L"Процесс установки";
inline constexpr const wchar_t* StepFinish = L"Завершение";
// What a screen reader says for the step list: "Шаг 2 из 5: Выбор компонентов".
inline constexpr const wchar_t* StepOf = L"Шаг ";
inline constexpr const wchar_t* StepOfTotal = L" из ";

// Page contents.
inline constexpr const wchar_t* WelcomeHeader = L"Вас приветстует мастер установки.";
inline constexpr const wchar_t* InstallPathLabel = L"Путь установки:";
// What a screen reader says for the "..." button beside the folder field.
inline constexpr const wchar_t* ChooseFolderName = L"Выбрать папку установки";
inline constexpr const wchar_t* ComponentsHeader = L"Выбор компонентов";
inline constexpr const wchar_t* ComponentsText = L"Выберите компоненты для установки.";
inline constexpr const wchar_t* EImzo = L"E-Imzo";
inline constexpr const wchar_t* AmmyAdmin = L"Ammy admin";
inline constexpr const wchar_t* NewsLabel = L"Что нового ...";
inline constexpr const wchar_t* LicenceAccepted = L"Я принимаю лицензионное соглашение";
inline constexpr const wchar_t* ProgressHeader = L"Идет процесс установки";
inline constexpr const wchar_t* PleaseWait = L"Пожалуйста подождите ...";
// Below the change log while "Установить" checks the installer's archives.
inline constexpr const wchar_t* CheckingInstaller = L"Проверяю целостность установщика ...";
inline constexpr const wchar_t* FinishHeader = L"Завершение";
inline constexpr const wchar_t* StartInstalled = L"Запустить установленную программу";
// The Finish page after an installation that did not complete.
inline constexpr const wchar_t* InstallationFailed =
    L"Установка не завершена: прежние файлы программы оставлены на месте, версия программы не записана. "
    L"Нажмите «Закрыть» и запустите установку снова.";

// At the start, after the earlier installation was put back.
inline constexpr const wchar_t* InterruptedInstallationUndone =
    L"Предыдущая установка была прервана. Изменения, которые она успела внести, отменены: "
    L"прежние файлы программы возвращены на место.";
// The same when some earlier files could not be put back: the files, one per
// line, then where their earlier copies stay.
inline constexpr const wchar_t* InterruptedInstallationNotUndone =
    L"Предыдущая установка была прервана. Отменить её изменения полностью не удалось: "
    L"эти файлы не возвращены на место (возможно, они открыты другой программой):";
inline constexpr const wchar_t* AndMore = L"... и ещё ";
inline constexpr const wchar_t* EarlierCopiesKeptIn = L"Прежние версии этих файлов сохранены в папке ";
inline constexpr const wchar_t* CloseTheirPrograms =
    L"Закройте программы, которые могут их использовать: перед копированием установка ещё раз "
    L"попробует вернуть их на место.";

// Wait window.
inline constexpr const wchar_t* WaitTitle = L"Запуск приложения ...";

// Messages.
inline constexpr const wchar_t* AlreadyRunning = L"Инсталятор программы уже запущен!";
inline constexpr const wchar_t* AskAbortOnClose = L"Прервать процесс установки?";
inline constexpr const wchar_t* AskAbortOnCancel = L"Вы действительно хотите прервать установку?";
inline constexpr const wchar_t* NoInstallFolder = L"Не выбран путь для установки";
inline constexpr const wchar_t* ProgramRunning =
    L"ВНИМАНИЕ!!!\rДля продложения установки небходимо\rзакрыть программу Сорвента и Пельмора";
// Followed directly by the install folder.
inline constexpr const wchar_t* AntivirusBlocked =
    L"ВНИМАНИЕ!!!\r\rДля продложения установки небходимо\rВременно выключить Ваш антивирус \r"
    L"и в настройках антивируса добавить в исключения\rпапку ";
// The installer's payload does not hold what its maker packed (a broken download).
inline constexpr const wchar_t* InstallerDamaged =
    L"ВНИМАНИЕ!!!\rФайл инсталятора поврежден.\rСкачайте инсталятор заново.";
inline constexpr const wchar_t* NotEnoughSpace =
    L"На выбранном диске не достаточно места.\rУкажите другой путь установки";

}  // namespace WizardTexts
