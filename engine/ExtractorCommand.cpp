#include "engine/ExtractorCommand.h"

#include "engine/ProductFacts.h"

namespace {
std::wstring TrimBlanks(const std::wstring& aText)
{
    const size_t first = aText.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return aText.substr(first, aText.find_last_not_of(L' ') - first + 1);
}

std::wstring Quoted(const std::wstring& aText)
{
    return L" \"" + aText + L"\"";
}
}  // namespace

std::wstring ExtractorParameters(const std::wstring& aArchive, const std::wstring& aMask,
                                 const std::wstring& aDestination)
{
    return TrimBlanks(std::wstring(L"x -o+ -p") + Product::PayloadPassword + L" -r -ri15 -s -y " + Quoted(aArchive) +
                      Quoted(aMask) + Quoted(aDestination));
}

std::wstring ProgramCommandLine(const std::wstring& aProgram, const std::wstring& aParameters)
{
    return TrimBlanks(L"\"" + aProgram + L"\" " + aParameters);
}
