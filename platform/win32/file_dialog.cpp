// The system's open-file dialog with the module's child template and a
// hook that hands the template, the selection changes and the confirmation
// to the module's hook logic.
#include "platform/file_dialog.h"

#include <vector>

#include "platform/win32/dialog_surface.h"
#include "platform/win32/win32_api.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace platform {
namespace {

// The selected path as the dialog gives it (up to 400 characters).
std::string SelectedPath(HWND panel) {
  char path[401] = "";
  // The panel is only a child that the Explorer-style dialog holds, so the request for the path
  // has to go to its parent, the dialog itself.
  const LRESULT n = ::SendMessageA(::GetParent(panel), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
  // The dialog answers with a negative number when it has no path to give, and that becomes an
  // empty string.
  return n > 0 ? std::string(path) : std::string();
}

// The dialog box calls this for messages of the child panel. WM_INITDIALOG stores the
// FileDialogHook pointer in the panel's own window data and later messages read it back, so
// nothing global is needed and the pointer has to stay valid until the dialog closes.
UINT_PTR CALLBACK Hook(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // For this message lParam is the OPENFILENAMEA that RunOpenFileDialog filled in, and its
    // lCustData carries the address of the hook object.
    const auto* dialog = reinterpret_cast<const OPENFILENAMEA*>(lParam);
    ::SetWindowLongPtrA(panel, DWLP_USER, static_cast<LONG_PTR>(dialog->lCustData));
    win32::WindowSurface surface(panel);
    reinterpret_cast<FileDialogHook*>(dialog->lCustData)->Open(surface);
    return TRUE;
  }
  auto* hook = reinterpret_cast<FileDialogHook*>(::GetWindowLongPtrA(panel, DWLP_USER));
  // A window can get messages before WM_INITDIALOG, when the slot is still zero; those are left to
  // the default handling.
  if (!hook) return FALSE;
  win32::WindowSurface surface(panel);
  // For a control's notification the high word holds the code and the low word the control's id.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    hook->Command(surface, LOWORD(wParam));
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
    switch (notice->hdr.code) {
      case CDN_SELCHANGE:
      case CDN_FOLDERCHANGE:
        // A folder change is reported like a selection change, with the path asked anew, so the
        // hook logic does not go on showing the earlier folder's file.
        hook->SelectionChanged(surface, SelectedPath(panel));
        return TRUE;
      case CDN_FILEOK: {
        // The dialog reads the verdict from DWLP_MSGRESULT: 0 lets it close, nonzero keeps it open
        // for another choice. Returning TRUE alone would not refuse the file.
        const bool accepted = hook->Confirm(notice->lpOFN->lpstrFile ? notice->lpOFN->lpstrFile : "");
        ::SetWindowLongPtrA(panel, DWLP_MSGRESULT, accepted ? 0 : 1);
        return TRUE;
      }
      default:
        break;
    }
  }
  return FALSE;
}

// "desc\0pattern\0...\0\0".
std::string FilterText(const OpenFileRequest& request) {
  // The separators are appended as characters because a literal with embedded zeros would stop at
  // the first one. The pair "Text" and "*.txt" becomes Text, zero, *.txt, zero, and then the
  // closing zero that ends the list.
  std::string text;
  for (const auto& entry : request.filter) {
    text += entry.first;
    text += '\0';
    text += entry.second;
    text += '\0';
  }
  text += '\0';
  return text;
}

}  // namespace

int32_t RunOpenFileDialog(IKemDialogs* service, const OpenFileRequest& request, FileDialogHook& hook,
                          std::string* path, uint32_t* extendedError) {
  if (extendedError) *extendedError = 0;
  uintptr_t parent = 0, token = 0;
  // The checks run in this order so that a failure leaves nothing to undo: BeginModal comes last,
  // and only its success calls for EndModal. The extended error stays 0 on this path.
  if (!service || service->GetParentWindow(&parent) != kKemOk || service->BeginModal(&token) != kKemOk) {
    return kOpenFileFailed;
  }
  // The dialog structure keeps bare pointers, so the filter and the file buffer are locals that
  // outlive the call.
  const std::string filter = FilterText(request);
  std::vector<char> file(MAX_PATH + 1, '\0');
  // std::string::copy writes no terminator; the zero-filled vector, one longer than the most that
  // is copied, supplies it.
  request.fileName.copy(file.data(), MAX_PATH);
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = reinterpret_cast<HWND>(parent);
  dialog.hInstance = win32::ThisModule();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = request.initialFolder.c_str();
  dialog.lpstrTitle = request.title.c_str();
  // The Explorer style is what makes the dialog send the CDN_ notices that the hook handles; the
  // template flag makes it load lpTemplateName from hInstance.
  dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                 OFN_FILEMUSTEXIST;
  dialog.lCustData = reinterpret_cast<LPARAM>(&hook);
  dialog.lpfnHook = &Hook;
  dialog.lpTemplateName = MAKEINTRESOURCEA(request.panel ? request.panel->resourceId : 0);
  int32_t result = kOpenFileChosen;
  if (::GetOpenFileNameA(&dialog)) {
    if (path) *path = file.data();
  } else {
    // GetOpenFileNameA returns zero for a cancel and for an error alike. Only an extended error of
    // 0 means that the user cancelled.
    const DWORD error = ::CommDlgExtendedError();
    if (extendedError) *extendedError = error;
    result = error == 0 ? kOpenFileCancelled : kOpenFileFailed;
  }
  service->EndModal(token);
  return result;
}

std::string DesktopFolder() {
  // The directory form of the desktop is a real folder in the file system, unlike the shell's
  // virtual desktop.
  char folder[MAX_PATH] = "";
  if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, folder))) return std::string();
  return folder;
}

namespace {

std::vector<wchar_t> Wide(const std::string& text) {
  // One wide unit per byte plus the terminator is enough, since a character takes at least as many
  // bytes as UTF-16 units.
  std::vector<wchar_t> wide(text.size() + 1, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// Runs `use` on a fresh shell link object and its file side, between
// initialising and releasing the component library; false when the object
// cannot be made.
template <typename Use>
bool WithShellLink(Use use) {
  // CoInitialize also succeeds when the thread is already initialised, and that call has to be
  // balanced too. If it fails because the thread uses another threading model, the library is
  // still usable, so the object is tried anyway and CoUninitialize is skipped.
  const HRESULT started = ::CoInitialize(nullptr);
  bool done = false;
  IShellLinkA* shell = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shell)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      done = use(*shell, *file);
      file->Release();
    }
    shell->Release();
  }
  // Both interfaces are released by now; they must not outlive the library.
  if (SUCCEEDED(started)) ::CoUninitialize();
  return done;
}

}  // namespace

bool ResolveShortcut(const std::string& link, std::string* target, std::string* longTarget) {
  return WithShellLink([&](IShellLinkA& shell, IPersistFile& file) {
    char found[MAX_PATH] = "";
    char full[MAX_PATH] = "";
    WIN32_FIND_DATAA data;
    // The order matters: the link is loaded, then resolved without any window, then asked for its
    // paths. A link with no file path, such as one to a virtual folder, leaves found empty and
    // counts as a failure.
    if (FAILED(file.Load(Wide(link).data(), STGM_READ)) || FAILED(shell.Resolve(nullptr, SLR_NO_UI | SLR_UPDATE)) ||
        FAILED(shell.GetPath(found, MAX_PATH, &data, SLGP_SHORTPATH)) || !found[0] ||
        FAILED(shell.GetPath(full, MAX_PATH, &data, 0))) {
      return false;
    }
    // Some link objects give the long form whatever is asked: the file
    // system has the short one (none for a target that is gone).
    char brief[MAX_PATH] = "";
    const DWORD n = ::GetShortPathNameA(found, brief, sizeof brief);
    // On success n is the length without the terminator; for a buffer that is too small it is the
    // size needed, so n must be below 260 for brief to be usable.
    if (target) *target = n > 0 && n < sizeof brief ? brief : found;
    if (longTarget) *longTarget = full[0] ? full : found;
    return true;
  });
}

bool HasShortcuts() { return true; }

bool MakeShortcut(const std::string& link, const std::string& target) {
  return WithShellLink([&](IShellLinkA& shell, IPersistFile& file) {
    // The target is set first because Save writes the link object as it stands at that moment.
    return SUCCEEDED(shell.SetPath(target.c_str())) && SUCCEEDED(file.Save(Wide(link).data(), TRUE));
  });
}

}  // namespace platform
