/*
 * Drives the installer's wizard from outside its process. TInstallerRun starts the installer,
 * finds its visible top-level window by a title prefix, and reaches each control by its dialog id
 * through a search of that window's descendants. Every wait polls every 100 ms through WaitUntil.
 * On each miss, WaitUntil looks for a dialog box of the installer's process, records its text in
 * fMessageBoxes and clicks an answer, so a box cannot stall a wait. Control, TextOf, Press,
 * ActivePage, CloseWindow and SaveScreenshot all start from the window WaitForWizard stores, so
 * that wait comes first. The destructor ends an installer still running.
 */
#include "InstallerDriver.h"

#include "installer/ControlIds.h"

#include <cstdio>
#include <thread>

namespace installer_driver {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(100);
// The text control of a system message box.
constexpr int kMessageBoxTextId = 0xFFFF;

struct TFindChild {
    int Id;
    HWND Found;
};

// EnumChildWindows visits all descendants, not only direct children, so the first control anywhere
// in the wizard with the id wins. Returning FALSE stops the enumeration there.
BOOL CALLBACK FindChildById(HWND aWindow, LPARAM aParam)
{
    auto* find = reinterpret_cast<TFindChild*>(aParam);
    if (GetDlgCtrlID(aWindow) == find->Id) {
        find->Found = aWindow;
        return FALSE;
    }
    return TRUE;
}

HWND ChildById(HWND aParent, int aId)
{
    TFindChild find{aId, nullptr};
    // Before a wizard has been found, the search is skipped and nullptr is returned.
    if (aParent != nullptr) EnumChildWindows(aParent, FindChildById, reinterpret_cast<LPARAM>(&find));
    return find.Found;
}

std::wstring ClassOf(HWND aWindow)
{
    wchar_t name[64] = {};
    GetClassNameW(aWindow, name, 64);
    return name;
}

// The text is fetched with WM_GETTEXT messages because GetWindowText does not read a control's
// text in another process. The length comes first, then a buffer one longer for the terminator,
// trimmed to the copied count. SMTO_ABORTIFHUNG and 5 s make a hung installer yield an empty text
// instead of blocking.
std::wstring WindowTextOf(HWND aWindow)
{
    if (aWindow == nullptr) return L"";
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(aWindow, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(aWindow, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        5000, &copied);
    text.resize(copied);
    return text;
}

struct TFindTopLevel {
    DWORD ProcessId;
    std::wstring ClassName;     // empty: any
    std::wstring TitlePrefix;   // empty: any
    HWND Found;
};

// A process id of 0 accepts any process, and hidden windows never match. The title is read up to
// 255 characters and matched as a prefix, so "Setup" also finds "Setup - 50%".
BOOL CALLBACK FindTopLevel(HWND aWindow, LPARAM aParam)
{
    auto* find = reinterpret_cast<TFindTopLevel*>(aParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(aWindow, &owner);
    if (find->ProcessId != 0 && owner != find->ProcessId) return TRUE;
    if (!IsWindowVisible(aWindow)) return TRUE;
    if (!find->ClassName.empty() && ClassOf(aWindow) != find->ClassName) return TRUE;
    if (!find->TitlePrefix.empty()) {
        wchar_t title[256] = {};
        GetWindowTextW(aWindow, title, 256);
        if (std::wstring(title).rfind(find->TitlePrefix, 0) != 0) return TRUE;
    }
    find->Found = aWindow;
    return FALSE;
}

HWND TopLevel(DWORD aProcessId, const std::wstring& aClass, const std::wstring& aTitlePrefix)
{
    TFindTopLevel find{aProcessId, aClass, aTitlePrefix, nullptr};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&find));
    return find.Found;
}

}  // namespace

const wchar_t* PageName(TPage aPage)
{
    switch (aPage) {
    case TPage::Welcome: return L"welcome";
    case TPage::Components: return L"components";
    case TPage::News: return L"news";
    case TPage::Progress: return L"progress";
    case TPage::Finish: return L"finish";
    default: return L"unknown";
    }
}

HWND FindWindowTitled(const std::wstring& aTitle)
{
    return TopLevel(0, L"", aTitle);
}

// The command line holds only the quoted path, so the installer gets no arguments. It inherits
// this process's environment and working folder. On failure fProcess is zeroed, and a null
// hProcess then marks a run that never started.
TInstallerRun::TInstallerRun(const std::wstring& aInstaller)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring commandLine = L"\"" + aInstaller + L"\"";
    if (!CreateProcessW(aInstaller.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &fProcess))
        fProcess = {};
}

// An installer still running is terminated with exit code 1 and given up to 10 s to end before
// both handles are closed.
TInstallerRun::~TInstallerRun()
{
    if (fProcess.hProcess == nullptr) return;
    if (WaitForSingleObject(fProcess.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(fProcess.hProcess, 1);
        WaitForSingleObject(fProcess.hProcess, 10000);
    }
    CloseHandle(fProcess.hThread);
    CloseHandle(fProcess.hProcess);
}

bool TInstallerRun::WaitForWizard(std::chrono::seconds aLimit)
{
    return WaitUntil(
        [&] {
            // Only a visible window of the started process whose title begins with the prefix
            // counts. The window found is kept for every later call.
            fWizard = TopLevel(fProcess.dwProcessId, L"", L"TVX Installer - ");
            return fWizard != nullptr;
        },
        aLimit);
}

HWND TInstallerRun::Control(int aId) const
{
    return ChildById(fWizard, aId);
}

std::wstring TInstallerRun::TextOf(int aId) const
{
    return WindowTextOf(Control(aId));
}

// A missing control or an unanswered message leaves state at 0, which reads as unchecked.
// SetChecked therefore presses only when the state differs, toggling a two-state box once.
bool TInstallerRun::IsChecked(int aId) const
{
    DWORD_PTR state = 0;
    SendMessageTimeoutW(Control(aId), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    return state == BST_CHECKED;
}

void TInstallerRun::SetChecked(int aId, bool aChecked) const
{
    if (IsChecked(aId) != aChecked) Press(aId);
}

// Sent rather than posted: the pointer refers to this process's string, which must still exist
// while the control takes the text. The call returns once the control has it.
void TInstallerRun::SetText(int aId, const std::wstring& aText) const
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(Control(aId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(aText.c_str()), SMTO_ABORTIFHUNG,
                        5000, &result);
}

// The first visible control in this order decides. If the progress label and the news memo are
// both visible, the page counts as Progress.
TPage TInstallerRun::ActivePage() const
{
    const auto shown = [&](int aId) {
        HWND control = Control(aId);
        return control != nullptr && IsWindowVisible(control);
    };
    if (shown(idLbl5)) return TPage::Finish;
    if (shown(idLbl4)) return TPage::Progress;
    if (shown(idMmoNews)) return TPage::News;
    if (shown(idChkHarv)) return TPage::Components;
    if (shown(idDiredt1)) return TPage::Welcome;
    return TPage::Unknown;
}

void TInstallerRun::Press(int aId) const
{
    // Posted, so a long action behind the button does not hold this program.
    PostMessageW(Control(aId), BM_CLICK, 0, 0);
}

// The same as the title bar's close button; returns without waiting for the window to go.
void TInstallerRun::CloseWindow() const
{
    PostMessageW(fWizard, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Tries for up to 50 polls of 100 ms, about 5 s, and returns whether or not the wizard came to the
// front.
void TInstallerRun::BringToFront() const
{
    SetForegroundWindow(fWizard);
    for (int i = 0; i < 50 && GetForegroundWindow() != fWizard; ++i) std::this_thread::sleep_for(kPoll);
}

namespace {

// SendInput delivers to whatever has the keyboard focus, so keys reach the wizard only while it is
// in front, e.g. after BringToFront.
void SendKeyInputs(std::vector<INPUT> aInputs)
{
    SendInput(static_cast<UINT>(aInputs.size()), aInputs.data(), sizeof(INPUT));
    // A moment for the installer to take them, as between a person's presses.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

INPUT KeyInput(WORD aKey, WORD aScan, DWORD aFlags)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = aKey;
    input.ki.wScan = aScan;
    input.ki.dwFlags = aFlags;
    return input;
}

}  // namespace

// Shift down, key down, key up, Shift up go in a single SendInput call, so no other input can fall
// between them. Scan codes come from MapVirtualKeyW.
void TInstallerRun::PressKey(WORD aKey, bool aShift) const
{
    std::vector<INPUT> inputs;
    const auto scan = [](WORD aVirtual) { return static_cast<WORD>(MapVirtualKeyW(aVirtual, MAPVK_VK_TO_VSC)); };
    if (aShift) inputs.push_back(KeyInput(VK_SHIFT, scan(VK_SHIFT), 0));
    inputs.push_back(KeyInput(aKey, scan(aKey), 0));
    inputs.push_back(KeyInput(aKey, scan(aKey), KEYEVENTF_KEYUP));
    if (aShift) inputs.push_back(KeyInput(VK_SHIFT, scan(VK_SHIFT), KEYEVENTF_KEYUP));
    SendKeyInputs(inputs);
}

// KEYEVENTF_UNICODE with no virtual key sends each UTF-16 unit itself, independent of the keyboard
// layout. A character outside the basic plane goes as two units.
void TInstallerRun::TypeText(const std::wstring& aText) const
{
    std::vector<INPUT> inputs;
    for (wchar_t c : aText) {
        inputs.push_back(KeyInput(0, c, KEYEVENTF_UNICODE));
        inputs.push_back(KeyInput(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    }
    SendKeyInputs(inputs);
}

// Focus belongs to the wizard's GUI thread, which GetGUIThreadInfo can read across processes. The
// result is nullptr without a wizard, on failure, or when nothing has focus.
HWND TInstallerRun::FocusedControl() const
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (fWizard == nullptr || !GetGUIThreadInfo(GetWindowThreadProcessId(fWizard, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// "#32770" is the dialog class that system message boxes use, and only the installer's own boxes
// are looked at. The requested button is clicked if the box has it, otherwise OK. A dialog with
// neither button or no text control is left alone and not recorded.
bool TInstallerRun::AnswerPendingBox(int aAnswer)
{
    HWND box = TopLevel(fProcess.dwProcessId, L"#32770", L"");
    if (box == nullptr) return false;
    HWND text = GetDlgItem(box, kMessageBoxTextId);
    HWND button = GetDlgItem(box, aAnswer);
    if (button == nullptr) button = GetDlgItem(box, IDOK);
    if (button == nullptr || text == nullptr) return false;
    fMessageBoxes.push_back(TMessageBox{WindowTextOf(text)});
    PostMessageW(button, BM_CLICK, 0, 0);
    // The box goes before the next look, so it is not read twice.
    for (int i = 0; i < 100 && IsWindow(box) && IsWindowVisible(box); ++i) std::this_thread::sleep_for(kPoll);
    return true;
}

// Each round checks the condition, answers a pending box, checks whether the installer has exited,
// then checks the deadline. After an exit the condition gets one last look, so a page reached just
// before it still counts. A box's answer can wait up to 10 s, so a wait may overrun its limit by
// about that much.
bool TInstallerRun::WaitUntil(const std::function<bool()>& aCondition, std::chrono::seconds aLimit, int aAnswer)
{
    const auto end = Clock::now() + aLimit;
    for (;;) {
        if (aCondition()) return true;
        AnswerPendingBox(aAnswer);
        if (WaitForSingleObject(fProcess.hProcess, 0) == WAIT_OBJECT_0) return aCondition();
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(kPoll);
    }
}

bool TInstallerRun::WaitForPage(TPage aPage, std::chrono::seconds aLimit, int aAnswer)
{
    return WaitUntil([&] { return ActivePage() == aPage; }, aLimit, aAnswer);
}

std::optional<std::wstring> TInstallerRun::AnswerMessageBox(std::chrono::seconds aLimit, int aAnswer)
{
    const size_t before = fMessageBoxes.size();
    const auto end = Clock::now() + aLimit;
    while (Clock::now() < end) {
        // Succeeds only for a box recorded during this call, compared against the count taken at
        // the start. Time running out or the installer's exit gives nullopt.
        if (AnswerPendingBox(aAnswer) && fMessageBoxes.size() > before) return fMessageBoxes.back().Text;
        if (WaitForSingleObject(fProcess.hProcess, 0) == WAIT_OBJECT_0) break;
        std::this_thread::sleep_for(kPoll);
    }
    return std::nullopt;
}

bool TInstallerRun::WaitForExit(std::chrono::seconds aLimit)
{
    // Built on WaitUntil so that boxes shown while the installer closes are answered too.
    return WaitUntil([&] { return WaitForSingleObject(fProcess.hProcess, 0) == WAIT_OBJECT_0; }, aLimit);
}

bool TInstallerRun::SaveScreenshot(const std::wstring& aBmpFile) const
{
    RECT rect{};
    // Copies the screen area under the window's rectangle, so whatever covers the wizard appears
    // in the picture.
    if (fWizard == nullptr || !GetWindowRect(fWizard, &rect)) return false;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The bitmap is deselected before GetDIBits, which needs it outside any device context.
    SelectObject(memory, old);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    // A positive height gives rows stored bottom-up, as BMP files expect.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are padded to 4 bytes: a width of 501 gives 1503 bytes, rounded up to 1504.
    const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<BYTE> pixels(rowBytes * static_cast<DWORD>(height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    // The bitmap file signature; the pixels follow right after the two headers.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = _wfopen(aBmpFile.c_str(), L"wb");
    if (out == nullptr) return false;
    const bool written = fwrite(&file, sizeof(file), 1, out) == 1 && fwrite(&header, sizeof(header), 1, out) == 1 &&
                         fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    // The fclose result counts too, so a failed final flush reports false.
    return fclose(out) == 0 && written;
}

}  // namespace installer_driver
