#pragma once
#include <oaidl.h>
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Late-bound automation through IDispatch: members are looked up by name at the
// time of the call, as a script would.

// An automation call failed; carries the server's description of the error
// (or the system's message for its result code).
class EOleException : public std::runtime_error {
public:
    EOleException(const std::wstring& aMessage, HRESULT aCode);
    const std::wstring& Message() const { return fMessage; }
    HRESULT Code() const { return fCode; }

private:
    std::wstring fMessage;
    HRESULT fCode;
};

// One argument or value of an automation call: a number, a flag or a text.
struct TAutomationArg {
    enum class TKind { akNumber, akFlag, akText };
    TAutomationArg(int32_t aNumber) : kind(TKind::akNumber), number(aNumber) {}
    TAutomationArg(bool aFlag) : kind(TKind::akFlag), flag(aFlag) {}
    TAutomationArg(std::wstring aText) : kind(TKind::akText), text(std::move(aText)) {}
    TAutomationArg(const wchar_t* aText) : kind(TKind::akText), text(aText) {}

    TKind kind;
    int32_t number = 0;
    bool flag = false;
    std::wstring text;
};

// One reference to an automation object.
class TAutomationObject {
public:
    TAutomationObject() = default;
    explicit TAutomationObject(IDispatch* aDispatch);  // takes over the reference
    TAutomationObject(const TAutomationObject& aOther);
    TAutomationObject& operator=(TAutomationObject aOther);
    ~TAutomationObject();

    // A new object of the class registered under aProgId. Raises EOleException.
    static TAutomationObject Create(const std::wstring& aProgId);

    // The object a property (or a method) gives, e.g. Workbooks or Cells(1, 2).
    TAutomationObject Get(const std::wstring& aName, const std::vector<TAutomationArg>& aArgs = {}) const;
    // Sets a property, with index arguments before the value: Cells(1, 2) := text.
    void Put(const std::wstring& aName, const TAutomationArg& aValue, const std::vector<TAutomationArg>& aIndex = {}) const;
    // Calls a method and drops what it returns.
    void Call(const std::wstring& aName, const std::vector<TAutomationArg>& aArgs = {}) const;

private:
    VARIANT Invoke(const std::wstring& aName, WORD aFlags, std::vector<TAutomationArg> aArgs, bool aPut) const;

    IDispatch* fDispatch = nullptr;
};

// Keeps COM started on the calling thread (single-threaded apartment) while it lives.
class TComApartment {
public:
    TComApartment();
    ~TComApartment();
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

private:
    bool fStarted = false;
};
