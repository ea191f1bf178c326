// The stand-in automation server (see ExcelStandIn.h). Every object is one
// class that knows its kind; members are looked up by name, case aside.
#include "ExcelStandIn.h"

#include <oaidl.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <atomic>
#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::atomic<long> gObjects{0};

enum class TKind { Application, Workbooks, Workbook, Worksheets, Worksheet, Range };

// How a member behaves: an object it hands out (not recorded), a value that
// is set (recorded with the value), or a method (recorded with its arguments).
enum class TMemberType { ObjectProperty, ValueProperty, Method };

struct TMember {
    const wchar_t* name;
    TMemberType type;
};

const std::vector<TMember>& MembersOf(TKind aKind)
{
    static const std::map<TKind, std::vector<TMember>> members = {
        {TKind::Application,
         {{L"Visible", TMemberType::ValueProperty}, {L"Workbooks", TMemberType::ObjectProperty},
          {L"DisplayAlerts", TMemberType::ValueProperty}, {L"Quit", TMemberType::Method}}},
        {TKind::Workbooks, {{L"Add", TMemberType::Method}, {L"Item", TMemberType::ObjectProperty}}},
        {TKind::Workbook, {{L"Worksheets", TMemberType::ObjectProperty}, {L"SaveAs", TMemberType::Method}}},
        {TKind::Worksheets, {{L"Item", TMemberType::ObjectProperty}}},
        {TKind::Worksheet,
         {{L"Name", TMemberType::ValueProperty}, {L"Columns", TMemberType::ObjectProperty},
          {L"Cells", TMemberType::ObjectProperty}}},
        {TKind::Range,
         {{L"NumberFormat", TMemberType::ValueProperty}, {L"EntireColumn", TMemberType::ObjectProperty},
          {L"AutoFit", TMemberType::Method}}},
    };
    return members.at(aKind);
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

void Record(const std::wstring& aLine)
{
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(EXCEL_STANDIN_LOG_VARIABLE, path, MAX_PATH) == 0) return;
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::wstring line = aLine + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring TextOf(const VARIANT& aValue)
{
    VARIANT text;
    VariantInit(&text);
    switch (aValue.vt) {
    case VT_BOOL: return aValue.boolVal ? L"True" : L"False";
    case VT_BSTR: {
        // Line breaks written as \r and \n, so that one action stays one line.
        std::wstring quoted = L"\"";
        for (const wchar_t c : std::wstring(aValue.bstrVal, SysStringLen(aValue.bstrVal)))
            quoted += c == L'\r' ? std::wstring(L"\\r") : c == L'\n' ? std::wstring(L"\\n") : std::wstring(1, c);
        return quoted + L"\"";
    }
    default:
        if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&aValue), 0, VT_BSTR))) {
            std::wstring result(text.bstrVal, SysStringLen(text.bstrVal));
            VariantClear(&text);
            return result;
        }
        return L"<vt " + std::to_wstring(aValue.vt) + L">";
    }
}

bool ToInt(const VARIANT& aValue, long& outNumber)
{
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&aValue), 0, VT_I4))) return false;
    outNumber = number.lVal;
    return true;
}

// What one Excel session holds: whether a workbook was added and the cells received.
struct TSession {
    bool workbookAdded = false;
    std::map<std::pair<long, long>, std::wstring> cells;
};

HRESULT Fail(EXCEPINFO* aInfo, const std::wstring& aDescription)
{
    if (aInfo != nullptr) {
        *aInfo = EXCEPINFO{};
        aInfo->scode = E_FAIL;
        aInfo->bstrSource = SysAllocString(L"Microsoft Excel");
        aInfo->bstrDescription = SysAllocString(aDescription.c_str());
    }
    return DISP_E_EXCEPTION;
}

class TStandInObject : public IDispatch {
public:
    TStandInObject(TKind aKind, std::wstring aLabel, std::shared_ptr<TSession> aSession)
        : fKind(aKind), fLabel(std::move(aLabel)), fSession(std::move(aSession))
    {
        ++gObjects;
    }
    virtual ~TStandInObject() { --gObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID aIid, void** aObject) override
    {
        if (aObject == nullptr) return E_POINTER;
        if (IsEqualIID(aIid, IID_IUnknown) || IsEqualIID(aIid, IID_IDispatch)) {
            *aObject = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *aObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++fReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --fReferences;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* aCount) override
    {
        *aCount = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* aNames, UINT aCount, LCID, DISPID* aIds) override
    {
        const auto& members = MembersOf(fKind);
        HRESULT result = S_OK;
        for (UINT n = 0; n < aCount; ++n) {
            aIds[n] = DISPID_UNKNOWN;
            for (size_t i = 0; i < members.size(); ++i)
                if (SameName(aNames[n], members[i].name)) aIds[n] = static_cast<DISPID>(i + 1);
            if (aIds[n] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID aMember, REFIID, LCID, WORD aFlags, DISPPARAMS* aParams, VARIANT* aResult,
                                     EXCEPINFO* aInfo, UINT*) override
    {
        const auto& members = MembersOf(fKind);
        if (aMember < 1 || static_cast<size_t>(aMember) > members.size()) return DISP_E_MEMBERNOTFOUND;
        const TMember& member = members[static_cast<size_t>(aMember - 1)];
        const bool put = (aFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        // Arguments first to last; a value being set comes apart from them.
        std::vector<VARIANT*> args;
        const UINT valueArgs = put ? 1 : 0;
        if (aParams->cArgs < valueArgs) return DISP_E_BADPARAMCOUNT;
        for (UINT i = aParams->cArgs; i > valueArgs; --i) args.push_back(&aParams->rgvarg[i - 1]);
        std::wstring call = fLabel + L"." + member.name;
        if (!args.empty() || member.type == TMemberType::Method) {
            call += L"(";
            for (size_t i = 0; i < args.size(); ++i) call += (i ? L"," : L"") + TextOf(*args[i]);
            call += L")";
        }

        if (put) {
            // Worksheet.Cells(row, column) := value; every other put is a plain property.
            if (member.type == TMemberType::ObjectProperty && !(fKind == TKind::Worksheet && SameName(member.name, L"Cells")))
                return DISP_E_MEMBERNOTFOUND;
            if (member.type == TMemberType::Method) return DISP_E_MEMBERNOTFOUND;
            const VARIANT& value = aParams->rgvarg[0];
            Record(call + L" := " + TextOf(value));
            if (member.type == TMemberType::ObjectProperty) {
                long row = 0, column = 0;
                if (args.size() != 2 || !ToInt(*args[0], row) || !ToInt(*args[1], column)) return DISP_E_BADPARAMCOUNT;
                VARIANT text;
                VariantInit(&text);
                if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
                fSession->cells[{row, column}] = std::wstring(text.bstrVal, SysStringLen(text.bstrVal));
                VariantClear(&text);
            }
            return S_OK;
        }
        if (member.type == TMemberType::ValueProperty) return DISP_E_MEMBERNOTFOUND;  // only set, never read, here
        if (member.type == TMemberType::Method) {
            Record(call);
            if (SameName(member.name, L"Add")) fSession->workbookAdded = true;
            if (SameName(member.name, L"SaveAs")) return SaveAs(args, aInfo);
            if (aResult != nullptr) VariantInit(aResult);
            return S_OK;
        }
        TStandInObject* object = ObjectFor(member.name, args);
        if (object == nullptr) return DISP_E_BADINDEX;
        if (aResult == nullptr) {
            object->Release();
            return S_OK;
        }
        VariantInit(aResult);
        aResult->vt = VT_DISPATCH;
        aResult->pdispVal = object;
        return S_OK;
    }

private:
    // The object a property hands out, with one reference; nothing for a wrong index.
    TStandInObject* ObjectFor(const std::wstring& aName, const std::vector<VARIANT*>& aArgs)
    {
        std::vector<long> index;
        for (VARIANT* arg : aArgs) {
            long number = 0;
            if (!ToInt(*arg, number)) return nullptr;
            index.push_back(number);
        }
        auto make = [&](TKind aKind, std::wstring aLabel) { return new TStandInObject(aKind, std::move(aLabel), fSession); };
        if (SameName(aName, L"Workbooks") && index.empty()) return make(TKind::Workbooks, L"Workbooks");
        if (fKind == TKind::Workbooks && SameName(aName, L"Item") && index == std::vector<long>{1} && fSession->workbookAdded)
            return make(TKind::Workbook, L"Workbook");
        if (SameName(aName, L"Worksheets") && index.empty()) return make(TKind::Worksheets, L"Worksheets");
        if (fKind == TKind::Worksheets && SameName(aName, L"Item") && index == std::vector<long>{1})
            return make(TKind::Worksheet, L"Worksheet");
        if (SameName(aName, L"Columns") && index.size() == 1 && index[0] >= 1)
            return make(TKind::Range, L"Columns(" + std::to_wstring(index[0]) + L")");
        if (SameName(aName, L"Cells") && index.size() == 2 && index[0] >= 1 && index[1] >= 1)
            return make(TKind::Range, L"Cells(" + std::to_wstring(index[0]) + L"," + std::to_wstring(index[1]) + L")");
        if (SameName(aName, L"EntireColumn") && index.empty()) return make(TKind::Range, fLabel + L".EntireColumn");
        return nullptr;
    }

    HRESULT SaveAs(const std::vector<VARIANT*>& aArgs, EXCEPINFO* aInfo)
    {
        if (aArgs.size() != 1 || aArgs[0]->vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
        const std::wstring name(aArgs[0]->bstrVal, SysStringLen(aArgs[0]->bstrVal));
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return Fail(aInfo, L"Microsoft Excel cannot access the file '" + name + L"'.");
        std::wstring text;
        for (const auto& [cell, value] : fSession->cells)
            text += std::to_wstring(cell.first) + L"," + std::to_wstring(cell.second) + L"=" + value + L"\n";
        const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return S_OK;
    }

    std::atomic<ULONG> fReferences{1};
    TKind fKind;
    std::wstring fLabel;
    std::shared_ptr<TSession> fSession;
};

class TFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID aIid, void** aObject) override
    {
        if (aObject == nullptr) return E_POINTER;
        if (IsEqualIID(aIid, IID_IUnknown) || IsEqualIID(aIid, IID_IClassFactory)) {
            *aObject = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *aObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* aOuter, REFIID aIid, void** aObject) override
    {
        if (aOuter != nullptr) return CLASS_E_NOAGGREGATION;
        auto* application = new TStandInObject(TKind::Application, L"Application", std::make_shared<TSession>());
        const HRESULT result = application->QueryInterface(aIid, aObject);
        application->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

TFactory gFactory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID aClassId, REFIID aIid, void** aObject)
{
    CLSID standIn{};
    CLSIDFromString(EXCEL_STANDIN_CLSID_TEXT, &standIn);
    if (!IsEqualCLSID(aClassId, standIn)) return CLASS_E_CLASSNOTAVAILABLE;
    return gFactory.QueryInterface(aIid, aObject);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return gObjects == 0 ? S_OK : S_FALSE;
}
