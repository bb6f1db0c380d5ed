#include "vaultkeep/saving/save_module.h"

#include "platform/library.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace {

// Whether `folder` starts at a drive's root ("C:\...") or a network
// share ("\\server\..."). A library named any other way is looked up
// along the system's search path, where any "ZxSave.dll" would do.
bool IsAbsoluteFolder(const TString& folder) {
  const char* text = folder.Text();
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (folder.Length() >= 3 && ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z') && text[1] == ':' &&
      separator(text[2])) {
    return true;
  }
  return folder.Length() >= 3 && separator(text[0]) && separator(text[1]) && !separator(text[2]);
}

}  // namespace

bool RunSaveModule(TDoSave& action) {
  CountStatistic("savesattempted");
  TString folder;
  if (!GetMachineFolder(&folder) || !IsAbsoluteFolder(folder)) return false;
  // The machine folder ends with its separator.
  const TString path = folder + TString("ZxSave.dll");
  void* library = platform::LoadLibrary(path.Text());
  if (!library) return false;
  auto getFuncs = reinterpret_cast<GetSaveModuleFuncsProc>(platform::GetSymbol(library, "GetSaveModuleFuncs"));
  if (!getFuncs) {
    platform::FreeLibrary(library);
    return false;
  }
  if (const ZxSaveModuleFuncs* module = getFuncs()) action.Do(module);
  platform::FreeLibrary(library);
  return true;
}

}  // namespace vk
