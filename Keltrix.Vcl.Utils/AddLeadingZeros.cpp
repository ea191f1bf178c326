#include "Keltrix.Vcl.Utils/AddLeadingZeros.h"

std::wstring AddLeadingZeros(const std::wstring& aText)
{
    if (aText.size() == 1) return L"00" + aText;
    if (aText.size() == 2) return L"0" + aText;
    return aText;
}
