#include "vaultkeep/script/dispatch.h"

#include "frame/kem_player.h"
#include "platform/ui.h"
#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/data_methods.h"
#include "vaultkeep/script/desktop_methods.h"
#include "vaultkeep/script/machine_methods.h"
#include "vaultkeep/script/method_table.h"
#include "vaultkeep/script/url_methods.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/startup.h"
#include "vaultkeep/script/zx_command.h"

namespace vk {
namespace {

// The handler of each method index; null where the method does nothing
// (the template methods 0 to 3, and the methods whose work has not landed).
Handler HandlerOf(int32_t index) {
  switch (index) {
    case kMethodStartupZontrix:
      return StartupZontrix;
    case kMethodGetUsableDesktopRect:
      return GetUsableDesktopRect;
    case kMethodSetCurrentViviruzayToZontrixRoot:
      return SetCurrentViviruzayToZontrixRoot;
    case kMethodRegisterCallback:
      return RegisterCallback;
    case kMethodUnregisterCallback:
      return UnregisterCallback;
    case kMethodZxCommand:
      return ZxCommand;
    case kMethodRescanDisk:
      return RescanDisk;
    case kMethodGetInfo:
      return GetInfo;
    case kMethodSetInfo:
      return SetInfo;
    case kMethodInsertInfo:
      return InsertInfo;
    case kMethodDeleteInfo:
      return DeleteInfo;
    case kMethodGiveUpSomeCpuTime:
      return GiveUpSomeCpuTime;
    case kMethodGetUiLanguage:
      return GetUiLanguage;
    default:
      return nullptr;
  }
}


void ShowAccessDenied() {
  platform::MessageBox("Vaultkeep: Access Denied", "", platform::kMbOk | platform::kMbIconStop);
}

}  // namespace

bool IsAuthoring(VaultkeepInstance* instance) {
  IKemHostInfo* info = KemQuery<IKemHostInfo>(instance->header.callback, IID_IKemHostInfo);
  if (!info) return false;
  char kind[256] = "";
  if (info->GetInfoText(1, kind, sizeof kind) != kKemOk) kind[0] = '\0';
  kind[sizeof kind - 1] = '\0';
  info->Release();
  return CompareNoCase(kind, "Author") == 0;
}

bool AccessAllowed(VaultkeepInstance* instance, int32_t index) {
  if (IsAuthoring(instance)) return true;
  if (index == kMethodStartupZontrix || index == kMethodZxCommand) return true;

  // An unknown root never lets a movie in: an empty folder (no active
  // movie, or a path without a backslash such as a web address) would
  // otherwise match it.
  const TString& root = Module().rootFolder;
  if (root.Length() == 0) return false;

  const TString folder = ParentFolder(TTypeUtils(Module().interfaces).ActiveMoviePath());
  if (CompareNoCase(folder.Text(), root.Text()) == 0) return true;
  TString support = root;
  support.Append(TString("support\\zkpmedia\\"));
  return CompareNoCase(folder.Text(), support.Text()) == 0;
}

KemResult Dispatch(VaultkeepInstance* instance, KemCallRecord* call) {
  const int32_t index = call->methodIndex;
  if (!AccessAllowed(instance, index)) {
    ShowAccessDenied();
    return kKemOk;
  }
  if (index < 0 || index >= kMethodCount) return kKemOk;
  Handler handler = HandlerOf(index);
  if (!handler) return kKemOk;
  // Nothing may escape into the host: a handler that runs out of memory
  // simply ends.
  try {
    handler(call, instance);
  } catch (...) {
  }
  return kKemOk;
}

}  // namespace vk
