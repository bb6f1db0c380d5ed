// A module's dialog made by the system's dialog manager, and the person's
// view of it. The dialog's procedure is the module's; a thin procedure in
// front of it notes the dialog's window and, once the dialog runs its
// modal loop, hands the person a view of it. What the person does goes to
// the controls as messages, so the module's procedure sees what it sees
// when a real person uses the dialog.
#include "platform/dialog_window.h"

#include <cstring>
#include <string>

#include "platform/win32/win32_api.h"

#include <commctrl.h>
#include <commdlg.h>

#include "platform/files.h"
#include "platform/stage_window.h"

namespace platform {
namespace {

// The timer that tells the front procedure the dialog is up (an id no
// dialog of the modules uses).
constexpr UINT_PTR kShownTimer = 0x7E11;

struct Running {
  KemDialogProc procedure;
  intptr_t parameter;
  const std::function<void(IKemDialogView&)>* person;
  HWND dialog;
  bool handedOver;
};

thread_local Running* tRunning = nullptr;

void CopyOut(const std::string& text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

int32_t KindOf(HWND control) {
  char name[64] = "";
  ::GetClassNameA(control, name, sizeof name);
  if (::lstrcmpiA(name, "Button") == 0) return kKemControlButton;
  if (::lstrcmpiA(name, "Edit") == 0) return kKemControlEdit;
  if (::lstrcmpiA(name, "ComboBox") == 0) return kKemControlList;
  return kKemControlStatic;
}

class WindowView final : public IKemDialogView {
 public:
  explicit WindowView(HWND dialog) : dialog_(dialog) {}

  KemResult KEM_CALL Caption(char* buffer, uint32_t size) override {
    CopyOut(TextOf(dialog_), buffer, size);
    return kKemOk;
  }
  int32_t KEM_CALL ControlCount() override {
    int32_t n = 0;
    for (HWND c = ::GetWindow(dialog_, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) ++n;
    return n;
  }
  KemResult KEM_CALL ControlInfo(int32_t index, int32_t* id, int32_t* kind, int32_t* visible, int32_t* enabled,
                                 int32_t* entries, int32_t* selected) override {
    HWND c = At(index);
    if (!c) return kFailure;
    const int32_t k = KindOf(c);
    if (id) *id = static_cast<int16_t>(::GetDlgCtrlID(c));
    if (kind) *kind = k;
    if (visible) *visible = ::IsWindowVisible(c) ? 1 : 0;
    if (enabled) *enabled = ::IsWindowEnabled(c) ? 1 : 0;
    if (entries) *entries = k == kKemControlList ? static_cast<int32_t>(::SendMessageA(c, CB_GETCOUNT, 0, 0)) : 0;
    if (selected) *selected = k == kKemControlList ? static_cast<int32_t>(::SendMessageA(c, CB_GETCURSEL, 0, 0)) : -1;
    return kKemOk;
  }
  KemResult KEM_CALL ControlText(int32_t index, char* buffer, uint32_t size) override {
    HWND c = At(index);
    if (!c) return kFailure;
    if (KindOf(c) == kKemControlList) {
      const LRESULT selected = ::SendMessageA(c, CB_GETCURSEL, 0, 0);
      CopyOut(selected < 0 ? std::string() : EntryOf(c, static_cast<int32_t>(selected)), buffer, size);
    } else {
      CopyOut(TextOf(c), buffer, size);
    }
    return kKemOk;
  }
  KemResult KEM_CALL EntryText(int32_t index, int32_t entry, char* buffer, uint32_t size) override {
    HWND c = At(index);
    if (!c || KindOf(c) != kKemControlList || entry < 0 || entry >= ::SendMessageA(c, CB_GETCOUNT, 0, 0)) {
      return kFailure;
    }
    CopyOut(EntryOf(c, entry), buffer, size);
    return kKemOk;
  }
  // The edit's whole text replaced, as selecting it all and typing would:
  // the edit tells the dialog of the change itself.
  KemResult KEM_CALL Type(int32_t id, const char* text) override {
    HWND c = Usable(id, kKemControlEdit);
    if (!c) return kFailure;
    ::SetFocus(c);
    ::SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    return kKemOk;
  }
  KemResult KEM_CALL Click(int32_t id) override {
    HWND c = Usable(id, kKemControlButton);
    if (!c) return kFailure;
    ::SendMessageA(c, BM_CLICK, 0, 0);
    return kKemOk;
  }
  // The list's selection moves and the list tells the dialog, as it does
  // when the person picks an entry.
  KemResult KEM_CALL Select(int32_t id, int32_t entry) override {
    HWND c = Usable(id, kKemControlList);
    if (!c || entry < 0 || entry >= ::SendMessageA(c, CB_GETCOUNT, 0, 0)) return kFailure;
    ::SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    ::SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c));
    return kKemOk;
  }
  KemResult KEM_CALL Wait(uint32_t ms) override {
    const DWORD start = ::GetTickCount();
    while (!Ended() && ::GetTickCount() - start < ms) {
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!::IsDialogMessageA(dialog_, &msg)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageA(&msg);
        }
      }
      ::Sleep(5);
    }
    return kKemOk;
  }
  int32_t KEM_CALL Ended() override { return IsOver() ? 1 : 0; }

 private:
  static constexpr KemResult kFailure = static_cast<KemResult>(0x80004005u);

  static std::string TextOf(HWND window) {
    const int length = ::GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int n = ::GetWindowTextA(window, &text[0], length + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
  }
  static std::string EntryOf(HWND list, int32_t entry) {
    const LRESULT length = ::SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0);
    if (length < 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
  }
  HWND At(int32_t index) const {
    int32_t n = 0;
    for (HWND c = ::GetWindow(dialog_, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT), ++n) {
      if (n == index) return c;
    }
    return nullptr;
  }
  HWND Usable(int32_t id, int32_t kind) const {
    if (IsOver() || id < 0) return nullptr;
    HWND c = ::GetDlgItem(dialog_, id);
    return c && KindOf(c) == kind && ::IsWindowVisible(c) && ::IsWindowEnabled(c) ? c : nullptr;
  }
  bool IsOver() const { return !::IsWindow(dialog_) || !::IsWindowVisible(dialog_); }

  HWND dialog_;
};

INT_PTR CALLBACK FrontProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Running* running = tRunning;
  if (!running) return FALSE;
  if (message == WM_INITDIALOG) {
    running->dialog = dialog;
    ::SetTimer(dialog, kShownTimer, 1, nullptr);
    return running->procedure(reinterpret_cast<uintptr_t>(dialog), message, wParam, running->parameter);
  }
  if (message == WM_TIMER && wParam == kShownTimer) {
    ::KillTimer(dialog, kShownTimer);
    if (!running->handedOver) {
      running->handedOver = true;
      WindowView view(dialog);
      (*running->person)(view);
      if (!view.Ended()) ::EndDialog(dialog, 0);
    }
    return TRUE;
  }
  return running->procedure(reinterpret_cast<uintptr_t>(dialog), message, wParam, static_cast<intptr_t>(lParam));
}

// --- The system's open-file dialog ---

constexpr int kFileNameCombo = 0x47C;  // cmb13, the explorer style's name box
constexpr int kFileNameEdit = 0x480;   // edt1, the older style's

std::function<void(const char*, const char*, const char*, IKemOpenFileDialog&)> tOpenFilePerson;
UINT_PTR tOpenFileTimer = 0;

HWND NameBox(HWND dialog) {
  HWND box = ::GetDlgItem(dialog, kFileNameCombo);
  return box ? box : ::GetDlgItem(dialog, kFileNameEdit);
}

struct FindContext {
  HWND found;
  const char* className;
  int id;  // a control the window must hold, 0 for none
};

BOOL CALLBACK FindDescendant(HWND window, LPARAM context) {
  auto* find = reinterpret_cast<FindContext*>(context);
  char name[64] = "";
  ::GetClassNameA(window, name, sizeof name);
  if (::lstrcmpiA(name, find->className) == 0 && (find->id == 0 || ::GetDlgItem(window, find->id))) {
    find->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND Descendant(HWND parent, const char* className, int id) {
  FindContext find{nullptr, className, id};
  ::EnumChildWindows(parent, &FindDescendant, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

BOOL CALLBACK FindFileDialog(HWND window, LPARAM context) {
  char name[64] = "";
  ::GetClassNameA(window, name, sizeof name);
  if (::lstrcmpA(name, "#32770") == 0 && ::IsWindowVisible(window) && NameBox(window)) {
    *reinterpret_cast<HWND*>(context) = window;
    return FALSE;
  }
  return TRUE;
}

class OpenFileView final : public IKemOpenFileDialog {
 public:
  explicit OpenFileView(HWND dialog)
      : dialog_(dialog), panel_(PanelOf(dialog)) {}

  IKemDialogView* KEM_CALL Panel() override { return &panel_; }

  // The person types the folder into the name box and opens it, then picks
  // the file in the list (the list tells the dialog, which tells the hook).
  KemResult KEM_CALL Select(const char* path) override {
    if (Over() || !path) return kFailure;
    const std::string full(path);
    const size_t slash = full.find_last_of('\\');
    if (slash != std::string::npos) {
      SetName(full.substr(0, slash + 1));
      ::SendMessageA(::GetDlgItem(dialog_, IDOK), BM_CLICK, 0, 0);
      PumpWindowMessages(300);
    }
    const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    if (HWND list = Descendant(dialog_, "SysListView32", 0)) {
      LVFINDINFOA find = {};
      find.flags = LVFI_STRING;
      find.psz = name.c_str();
      int item = static_cast<int>(::SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
      // The list shows a shortcut without its ".lnk".
      const std::string shown = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
      if (item < 0 && !shown.empty() && ::lstrcmpiA(name.c_str() + shown.size(), ".lnk") == 0) {
        find.psz = shown.c_str();
        item = static_cast<int>(::SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
      }
      if (item >= 0) {
        LVITEMA state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
      }
    }
    PumpWindowMessages(200);
    return kKemOk;
  }
  // The whole path in the name box and Open. A path that names no file is
  // not tried: the system would answer it with a box of its own.
  KemResult KEM_CALL Confirm(const char* path, int32_t* accepted) override {
    if (Over() || !path || !accepted) return kFailure;
    *accepted = 0;
    uint32_t attributes = 0;
    if (!GetAttributes(path, &attributes) || (attributes & kAttrFolder)) return kKemOk;
    SetName(path);
    ::SendMessageA(::GetDlgItem(dialog_, IDOK), BM_CLICK, 0, 0);
    PumpWindowMessages(200);
    *accepted = Over() ? 1 : 0;
    return kKemOk;
  }
  KemResult KEM_CALL Cancel() override {
    if (!Over()) ::SendMessageA(::GetDlgItem(dialog_, IDCANCEL), BM_CLICK, 0, 0);
    return kKemOk;
  }

 private:
  static constexpr KemResult kFailure = static_cast<KemResult>(0x80004005u);
  static HWND PanelOf(HWND dialog) {
    HWND panel = Descendant(dialog, "#32770", 1015);
    return panel ? panel : dialog;
  }
  bool Over() const { return !::IsWindow(dialog_) || !::IsWindowVisible(dialog_); }
  void SetName(const std::string& text) {
    ::SendMessageA(NameBox(dialog_), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  HWND dialog_;
  WindowView panel_;
};

void CALLBACK LookForOpenFileDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindFileDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog || !tOpenFilePerson) return;
  ::KillTimer(nullptr, tOpenFileTimer);
  tOpenFileTimer = 0;
  const std::function<void(const char*, const char*, const char*, IKemOpenFileDialog&)> person = tOpenFilePerson;
  char title[512] = "", folder[MAX_PATH] = "", name[MAX_PATH] = "";
  ::GetWindowTextA(dialog, title, sizeof title);
  if (::SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder)) < 0) folder[0] = '\0';
  ::GetWindowTextA(NameBox(dialog), name, sizeof name);
  OpenFileView view(dialog);
  person(title, folder, name, view);
  view.Cancel();
}

}  // namespace

void WatchOpenFileDialog(const std::function<void(const char*, const char*, const char*, IKemOpenFileDialog&)>& person) {
  if (tOpenFileTimer) ::KillTimer(nullptr, tOpenFileTimer);
  tOpenFileTimer = 0;
  tOpenFilePerson = person;
  if (person) tOpenFileTimer = ::SetTimer(nullptr, 0, 50, &LookForOpenFileDialog);
}

intptr_t RunResourceDialog(void* module, int32_t resourceId, uintptr_t parent, KemDialogProc procedure,
                           intptr_t parameter, const std::function<void(IKemDialogView&)>& person) {
  if (!procedure) return -1;
  Running running{procedure, parameter, &person, nullptr, false};
  Running* outer = tRunning;
  tRunning = &running;
  const INT_PTR value = ::DialogBoxParamA(static_cast<HMODULE>(module), MAKEINTRESOURCEA(resourceId),
                                          reinterpret_cast<HWND>(parent), &FrontProcedure, 0);
  tRunning = outer;
  return value;
}

}  // namespace platform
