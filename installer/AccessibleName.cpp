#include "installer/AccessibleName.h"

#include "platform/ComRef.h"

#include <commctrl.h>
#include <oleacc.h>

#include <utility>

namespace {

const UINT_PTR NameSubclassId = 0x4E414D45;  // one subclass of this kind per control

// The system's proxy for the control with its name replaced; every other
// question goes to the proxy.
class TNamedAccessible final : public IAccessible {
public:
    // Holds a reference of its own to aProxy.
    TNamedAccessible(IAccessible* aProxy, std::wstring aName) : fProxy(aProxy), fName(std::move(aName))
    {
        fProxy->AddRef();
    }
    TNamedAccessible(const TNamedAccessible&) = delete;
    TNamedAccessible& operator=(const TNamedAccessible&) = delete;

    // IUnknown.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID aId, void** aOut) override
    {
        if (aOut == nullptr) return E_POINTER;
        if (IsEqualIID(aId, IID_IUnknown) || IsEqualIID(aId, IID_IDispatch) || IsEqualIID(aId, IID_IAccessible)) {
            *aOut = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *aOut = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&fReferences)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&fReferences);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* aCount) override { return fProxy->GetTypeInfoCount(aCount); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT aIndex, LCID aLocale, ITypeInfo** aInfo) override
    {
        return fProxy->GetTypeInfo(aIndex, aLocale, aInfo);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID aId, LPOLESTR* aNames, UINT aCount, LCID aLocale,
                                            DISPID* aIds) override
    {
        return fProxy->GetIDsOfNames(aId, aNames, aCount, aLocale, aIds);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID aMember, REFIID aId, LCID aLocale, WORD aFlags, DISPPARAMS* aParams,
                                     VARIANT* aResult, EXCEPINFO* aException, UINT* aArgError) override
    {
        return fProxy->Invoke(aMember, aId, aLocale, aFlags, aParams, aResult, aException, aArgError);
    }

    // IAccessible: the name of the control itself is ours.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT aChild, BSTR* aName) override
    {
        if (aName == nullptr) return E_POINTER;
        if (aChild.vt != VT_I4 || aChild.lVal != CHILDID_SELF) return fProxy->get_accName(aChild, aName);
        *aName = SysAllocString(fName.c_str());
        return *aName != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** aParent) override { return fProxy->get_accParent(aParent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* aCount) override { return fProxy->get_accChildCount(aCount); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT aChild, IDispatch** aOut) override
    {
        return fProxy->get_accChild(aChild, aOut);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT aChild, BSTR* aValue) override
    {
        return fProxy->get_accValue(aChild, aValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT aChild, BSTR* aText) override
    {
        return fProxy->get_accDescription(aChild, aText);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT aChild, VARIANT* aRole) override
    {
        return fProxy->get_accRole(aChild, aRole);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT aChild, VARIANT* aState) override
    {
        return fProxy->get_accState(aChild, aState);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT aChild, BSTR* aHelp) override
    {
        return fProxy->get_accHelp(aChild, aHelp);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* aFile, VARIANT aChild, long* aTopic) override
    {
        return fProxy->get_accHelpTopic(aFile, aChild, aTopic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT aChild, BSTR* aShortcut) override
    {
        return fProxy->get_accKeyboardShortcut(aChild, aShortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* aChild) override { return fProxy->get_accFocus(aChild); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* aChildren) override
    {
        return fProxy->get_accSelection(aChildren);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT aChild, BSTR* aAction) override
    {
        return fProxy->get_accDefaultAction(aChild, aAction);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long aFlags, VARIANT aChild) override
    {
        return fProxy->accSelect(aFlags, aChild);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* aLeft, long* aTop, long* aWidth, long* aHeight,
                                          VARIANT aChild) override
    {
        return fProxy->accLocation(aLeft, aTop, aWidth, aHeight, aChild);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long aDirection, VARIANT aStart, VARIANT* aEnd) override
    {
        return fProxy->accNavigate(aDirection, aStart, aEnd);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long aLeft, long aTop, VARIANT* aChild) override
    {
        return fProxy->accHitTest(aLeft, aTop, aChild);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT aChild) override
    {
        return fProxy->accDoDefaultAction(aChild);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT aChild, BSTR aName) override
    {
        return fProxy->put_accName(aChild, aName);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT aChild, BSTR aValue) override
    {
        return fProxy->put_accValue(aChild, aValue);
    }

private:
    ~TNamedAccessible()
    {
        fProxy->Release();
    }

    IAccessible* fProxy;
    std::wstring fName;
    LONG fReferences = 1;
};

using TNameSource = std::function<std::wstring()>;

LRESULT CALLBACK NamedControlProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam, UINT_PTR,
                                  DWORD_PTR aData)
{
    auto* name = reinterpret_cast<TNameSource*>(aData);
    switch (aMessage) {
    case WM_GETOBJECT:
        if (static_cast<LONG>(aLParam) == static_cast<LONG>(OBJID_CLIENT)) {
            TComRef<IAccessible> proxy;
            if (SUCCEEDED(CreateStdAccessibleObject(aWindow, OBJID_CLIENT, IID_IAccessible, proxy.OutVoid()))) {
                auto* named = new TNamedAccessible(proxy.Get(), (*name)());
                const LRESULT result = LresultFromObject(IID_IAccessible, aWParam, named);
                named->Release();
                return result;
            }
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(aWindow, NamedControlProc, NameSubclassId);
        delete name;
        break;
    default:
        break;
    }
    return DefSubclassProc(aWindow, aMessage, aWParam, aLParam);
}

}  // namespace

void SetAccessibleName(HWND aControl, std::function<std::wstring()> aName)
{
    auto* name = new TNameSource(std::move(aName));
    if (!SetWindowSubclass(aControl, NamedControlProc, NameSubclassId, reinterpret_cast<DWORD_PTR>(name)))
        delete name;
}
