#include "platform/Automation.h"

#include "platform/TextConv.h"
#include "platform/WinError.h"

#include <objbase.h>
#include <oleauto.h>

#include <utility>

namespace {
std::wstring MessageOf(HRESULT aCode, const EXCEPINFO* aInfo)
{
    if (aInfo != nullptr && aInfo->bstrDescription != nullptr && SysStringLen(aInfo->bstrDescription) > 0)
        return std::wstring(aInfo->bstrDescription, SysStringLen(aInfo->bstrDescription));
    return SystemErrorMessage(static_cast<uint32_t>(aCode));
}

void ClearExcepInfo(EXCEPINFO& aInfo)
{
    SysFreeString(aInfo.bstrSource);
    SysFreeString(aInfo.bstrDescription);
    SysFreeString(aInfo.bstrHelpFile);
}

VARIANT ToVariant(const TAutomationArg& aArg)
{
    VARIANT value;
    VariantInit(&value);
    switch (aArg.kind) {
    case TAutomationArg::TKind::akNumber:
        value.vt = VT_I4;
        value.lVal = aArg.number;
        break;
    case TAutomationArg::TKind::akFlag:
        value.vt = VT_BOOL;
        value.boolVal = aArg.flag ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case TAutomationArg::TKind::akText:
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(aArg.text.data(), static_cast<UINT>(aArg.text.size()));
        break;
    }
    return value;
}
}

EOleException::EOleException(const std::wstring& aMessage, HRESULT aCode)
    : std::runtime_error(WideToUtf8(aMessage)), fMessage(aMessage), fCode(aCode)
{
}

TAutomationObject::TAutomationObject(IDispatch* aDispatch) : fDispatch(aDispatch) {}

TAutomationObject::TAutomationObject(const TAutomationObject& aOther) : fDispatch(aOther.fDispatch)
{
    if (fDispatch != nullptr) fDispatch->AddRef();
}

TAutomationObject& TAutomationObject::operator=(TAutomationObject aOther)
{
    std::swap(fDispatch, aOther.fDispatch);
    return *this;
}

TAutomationObject::~TAutomationObject()
{
    if (fDispatch != nullptr) fDispatch->Release();
}

TAutomationObject TAutomationObject::Create(const std::wstring& aProgId)
{
    CLSID classId{};
    HRESULT result = CLSIDFromProgID(aProgId.c_str(), &classId);
    if (FAILED(result)) throw EOleException(L"Invalid class string " + aProgId + L": " + MessageOf(result, nullptr), result);
    IDispatch* dispatch = nullptr;
    result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&dispatch));
    if (FAILED(result)) throw EOleException(MessageOf(result, nullptr), result);
    return TAutomationObject(dispatch);
}

VARIANT TAutomationObject::Invoke(const std::wstring& aName, WORD aFlags, std::vector<TAutomationArg> aArgs, bool aPut) const
{
    if (fDispatch == nullptr) throw EOleException(L"No automation object for " + aName, E_POINTER);
    std::wstring name = aName;
    LPOLESTR names[] = {name.data()};
    DISPID member = 0;
    HRESULT result = fDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
    if (FAILED(result)) throw EOleException(L"Unknown name " + aName + L": " + MessageOf(result, nullptr), result);

    // Automation takes the arguments last to first.
    std::vector<VARIANT> args;
    args.reserve(aArgs.size());
    for (auto it = aArgs.rbegin(); it != aArgs.rend(); ++it) args.push_back(ToVariant(*it));
    DISPID putName = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), aPut ? &putName : nullptr, static_cast<UINT>(args.size()), aPut ? 1u : 0u};
    VARIANT answer;
    VariantInit(&answer);
    EXCEPINFO info{};
    UINT badArg = 0;
    result = fDispatch->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, aFlags, &params, aPut ? nullptr : &answer, &info, &badArg);
    for (VARIANT& arg : args) VariantClear(&arg);
    if (FAILED(result)) {
        if (result == DISP_E_EXCEPTION && info.pfnDeferredFillIn != nullptr) info.pfnDeferredFillIn(&info);
        const std::wstring message = MessageOf(result, result == DISP_E_EXCEPTION ? &info : nullptr);
        ClearExcepInfo(info);
        throw EOleException(message, result);
    }
    return answer;
}

TAutomationObject TAutomationObject::Get(const std::wstring& aName, const std::vector<TAutomationArg>& aArgs) const
{
    VARIANT answer = Invoke(aName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, aArgs, false);
    if (answer.vt != VT_DISPATCH || answer.pdispVal == nullptr) {
        VariantClear(&answer);
        throw EOleException(aName + L" gives no automation object", DISP_E_TYPEMISMATCH);
    }
    return TAutomationObject(answer.pdispVal);  // the variant's reference passes to the object
}

void TAutomationObject::Put(const std::wstring& aName, const TAutomationArg& aValue, const std::vector<TAutomationArg>& aIndex) const
{
    std::vector<TAutomationArg> args = aIndex;
    args.push_back(aValue);
    Invoke(aName, DISPATCH_PROPERTYPUT, std::move(args), true);
}

void TAutomationObject::Call(const std::wstring& aName, const std::vector<TAutomationArg>& aArgs) const
{
    VARIANT answer = Invoke(aName, DISPATCH_METHOD, aArgs, false);
    VariantClear(&answer);
}

TComApartment::TComApartment()
{
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: already started on this thread, and still to be balanced.
    fStarted = result == S_OK || result == S_FALSE;
}

TComApartment::~TComApartment()
{
    if (fStarted) CoUninitialize();
}
