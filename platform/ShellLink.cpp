#include "platform/ShellLink.h"

#include "platform/ComRef.h"
#include "platform/WinError.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <stdexcept>

namespace {

struct TShellLinkObject {
    TComRef<IShellLinkW> Link;
    TComRef<IPersistFile> File;
};

void OpenShellLinkObject(TShellLinkObject& aObject)
{
    const HRESULT created =
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, aObject.Link.OutVoid());
    if (FAILED(created))
        throw EOSError(L"Cannot create the ShellLink object", static_cast<uint32_t>(created));
    if (FAILED(aObject.Link->QueryInterface(IID_IPersistFile, aObject.File.OutVoid())))
        throw std::runtime_error("Interface not supported");
}

}  // namespace

bool CreateShellLinkFile(const std::wstring& aTarget, const std::wstring& aArguments,
                         const std::wstring& aWorkingFolder, const std::wstring& aLinkFile)
{
    TShellLinkObject object;
    OpenShellLinkObject(object);
    object.Link->SetPath(aTarget.c_str());
    object.Link->SetArguments(aArguments.c_str());
    object.Link->SetWorkingDirectory(aWorkingFolder.c_str());
    return SUCCEEDED(object.File->Save(aLinkFile.c_str(), TRUE));
}

bool ReadShellLinkFile(const std::wstring& aLinkFile, TShellLinkFields& outFields)
{
    TShellLinkObject object;
    OpenShellLinkObject(object);
    if (FAILED(object.File->Load(aLinkFile.c_str(), STGM_READ))) return false;
    wchar_t buffer[INFOTIPSIZE + 1] = {};
    // The raw path as stored, so the test sees what was written, not a resolved one.
    if (FAILED(object.Link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH))) buffer[0] = 0;
    outFields.Target = buffer;
    buffer[0] = 0;
    if (FAILED(object.Link->GetArguments(buffer, INFOTIPSIZE))) buffer[0] = 0;
    outFields.Arguments = buffer;
    buffer[0] = 0;
    if (FAILED(object.Link->GetWorkingDirectory(buffer, MAX_PATH))) buffer[0] = 0;
    outFields.WorkingFolder = buffer;
    return true;
}
