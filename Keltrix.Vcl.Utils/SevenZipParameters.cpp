#include "Keltrix.Vcl.Utils/SevenZipParameters.h"

std::wstring SevenZipParameters(const std::wstring& aArchive, const std::wstring& aMask,
                                const std::wstring& aDestination, const std::wstring& aPassword)
{
    return L"x -p" + aPassword + L" -r -y \"" + aArchive + L"\" -o\"" + aDestination + L"\" \"" + aMask + L"\"";
}
