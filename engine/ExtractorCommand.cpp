#include "engine/ExtractorCommand.h"

#include "engine/ProductFacts.h"
#include "platform/TextTrim.h"

namespace {
std::wstring Quoted(const std::wstring& aText)
{
    return L" \"" + aText + L"\"";
}
}  // namespace

std::wstring ExtractorParameters(const std::wstring& aArchive, const std::wstring& aMask,
                                 const std::wstring& aDestination)
{
    return Trimmed(std::wstring(L"x -o+ -p") + Product::PayloadPassword + L" -r -ri15 -s -y " + Quoted(aArchive) +
                       Quoted(aMask) + Quoted(aDestination),
                   TBlanks::Spaces);
}

std::wstring ProgramCommandLine(const std::wstring& aProgram, const std::wstring& aParameters)
{
    return Trimmed(L"\"" + aProgram + L"\" " + aParameters, TBlanks::Spaces);
}
