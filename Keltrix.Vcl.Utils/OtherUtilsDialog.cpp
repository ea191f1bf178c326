#include "Keltrix.Vcl.Utils/OtherUtils.h"

int32_t OtherUtils::MyMessageDialog(const std::wstring& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                                    const std::vector<std::wstring>& Captions)
{
    std::vector<TDialogButton> buttons;
    for (const TMsgDlgBtn kind : Buttons) {
        const size_t index = buttons.size();
        buttons.push_back({kind, index < Captions.size() ? Captions[index] : StandardButtonCaption(kind)});
    }
    return ShowMessageDialog(Msg, DlgType, buttons);
}
