#pragma once
#include <optional>

// The question before the removal: Yes or No, with the box "Удалить также
// данные пользователя". Nothing when the user answers No or closes it; else
// whether the box was ticked.
std::optional<bool> AskToRemove();

// A notice with an OK button, in the uninstaller's title.
void ShowNotice(const wchar_t* aText, bool aError);
