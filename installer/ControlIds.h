#pragma once
// Command identifiers of the wizard's controls. Not IDOK/IDCANCEL, so that Enter
// and Escape in the dialog navigation never press a button the page has disabled.
enum TControlId : int {
    idCancel = 1001,
    idBack,
    idNext,
    idDiredt1,
    idDiredt1Browse,
    idChkHarv,
    idChkEImzo,
    idChkAA,
    idMmoNews,
    idChkLic,
    idLbl4,
    idG1,
    idLbl6,
    idLbl5,
    idChk1,
    idLblCheck,
};
