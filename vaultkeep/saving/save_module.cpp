#include "vaultkeep/saving/save_module.h"

#include "platform/library.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace {

void CountAttempt() {
  const RegKey statistics = CreateSubkey(OpenPlayerKey(), "statistics");
  RegKey counter = OpenSubkey(statistics, "savesattempted");
  TString text;
  if (counter.IsNone() || !GetText(counter, &text)) counter = CreateSubkeyWithText(statistics, "savesattempted", "0");
  int32_t attempts = 0;
  if (GetNumber(counter, &attempts)) SetNumber(counter, attempts + 1);
}

}  // namespace

bool RunSaveModule(TDoSave& action) {
  CountAttempt();
  TString folder;
  GetMachineFolder(&folder);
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
