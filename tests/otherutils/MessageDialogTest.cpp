// The message dialog shown for real and answered from a second thread, which
// reads the button captions in their order and presses one of them.
#include "DialogWatcher.h"
#include "Keltrix.Vcl.Utils/OtherUtils.h"

#include <gtest/gtest.h>

namespace {

using B = TMsgDlgBtn;
using W = TDialogWatcher;

struct DialogCase {
    const char* name;
    TMsgDlgButtons buttons;
    std::vector<std::wstring> captions;
    std::vector<std::wstring> expectedButtons;
    std::vector<int> actions;  // buttons pressed (by index) or keys, in order
    int32_t expectedResult;
};

TEST(MyMessageDialog, RelabelsTheButtonsInTheirStandardOrder)
{
    const std::vector<DialogCase> cases = {
        {"one caption for two buttons", {B::mbYes, B::mbNo}, {L"Да"}, {L"Да", L"&No"}, {0}, mrYes},
        {"more captions than buttons", {B::mbYes, B::mbNo}, {L"Да", L"Нет", L"Лишняя"}, {L"Да", L"Нет"}, {1}, mrNo},
        {"no captions", {B::mbOK, B::mbCancel}, {}, {L"OK", L"Cancel"}, {1}, mrCancel},
        {"standard order, not the order of the set", {B::mbCancel, B::mbYes}, {L"Первая", L"Вторая"},
         {L"Первая", L"Вторая"}, {0}, mrYes},
        {"later buttons keep their captions", {B::mbAbort, B::mbRetry, B::mbIgnore}, {L"Прервать"},
         {L"Прервать", L"&Retry", L"&Ignore"}, {2}, mrIgnore},
        {"the to-all buttons", {B::mbYesToAll, B::mbNoToAll, B::mbAll}, {L"Все"}, {L"Все", L"N&o to All", L"Yes to &All"},
         {2}, mrYesToAll},
        {"close button", {B::mbClose}, {L"Закрыть"}, {L"Закрыть"}, {0}, mrClose},
        {"close box answers cancel", {B::mbYes, B::mbNo}, {L"Да", L"Нет"}, {L"Да", L"Нет"}, {W::kCloseBox}, mrCancel},
        {"Escape presses Cancel", {B::mbYes, B::mbNo, B::mbCancel}, {}, {L"&Yes", L"&No", L"Cancel"}, {W::kEscape}, mrCancel},
        {"Escape presses No without Cancel", {B::mbYes, B::mbNo}, {L"Да"}, {L"Да", L"&No"}, {W::kEscape}, mrNo},
        {"Escape presses OK alone", {B::mbOK}, {L"Хорошо"}, {L"Хорошо"}, {W::kEscape}, mrOk},
        {"Enter presses Yes", {B::mbYes, B::mbNo}, {}, {L"&Yes", L"&No"}, {W::kEnter}, mrYes},
        {"Enter presses OK before Yes", {B::mbYes, B::mbOK}, {}, {L"&Yes", L"OK"}, {W::kEnter}, mrOk},
        {"Help leaves the dialog open", {B::mbOK, B::mbHelp}, {}, {L"OK", L"&Help"}, {1, 0}, mrOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDialogWatcher watcher(c.actions);
        const int32_t result = OtherUtils::MyMessageDialog(L"Сохранить изменения?", TMsgDlgType::mtConfirmation, c.buttons, c.captions);
        const TSeenDialog& seen = watcher.Seen();
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.buttons, c.expectedButtons);
        EXPECT_EQ(result, c.expectedResult);
    }
}

TEST(MyMessageDialog, ShowsTheMessageUnderTheCaptionOfItsKind)
{
    const std::vector<std::pair<TMsgDlgType, std::wstring>> kinds = {
        {TMsgDlgType::mtWarning, L"Warning"},
        {TMsgDlgType::mtError, L"Error"},
        {TMsgDlgType::mtInformation, L"Information"},
        {TMsgDlgType::mtConfirmation, L"Confirm"},
        {TMsgDlgType::mtCustom, L"other_utils_test"},
    };
    for (const auto& [kind, caption] : kinds) {
        TDialogWatcher watcher(0);
        const int32_t result = OtherUtils::MyMessageDialog(L"Файл не найден:\r\nC:\\Данные\\a.txt", kind, {B::mbOK}, {});
        const TSeenDialog& seen = watcher.Seen();
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.caption, caption);
        EXPECT_EQ(seen.texts, std::vector<std::wstring>{L"Файл не найден:\r\nC:\\Данные\\a.txt"});
        EXPECT_EQ(result, mrOk);
    }
}

}  // namespace
