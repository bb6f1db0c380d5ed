/*
 * Takes every script call from the host to its handler. Dispatch first asks AccessAllowed whether
 * the active movie may make the call, then checks the index, then runs the entry at that position
 * in kMethods. Access depends on the authoring host, on two exempt methods, or on the folder the
 * active movie was loaded from. Refused calls, unknown indexes and handlers that throw all return
 * kKemOk, so the host sees no error from them.
 */
#include "vaultkeep/script/dispatch.h"

#include <cstddef>

#include "frame/kem_player.h"
#include "platform/ui.h"
#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/data_methods.h"
#include "vaultkeep/script/desktop_methods.h"
#include "vaultkeep/script/machine_methods.h"
#include "vaultkeep/script/menu_methods.h"
#include "vaultkeep/script/method_table.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/save_methods.h"
#include "vaultkeep/script/session_methods.h"
#include "vaultkeep/script/startup.h"
#include "vaultkeep/script/url_methods.h"
#include "vaultkeep/script/zx_command.h"

namespace vk {
namespace {

// What a method index runs: its handler, or nothing where the method does
// nothing (method 0 and the three template handlers), or an answer that
// its work is not built.
using Runner = KemResult (*)(KemCallRecord* call, VaultkeepInstance* instance);

// Adapts a handler that returns nothing to the Runner signature. ZxCommand stands in the table
// without it because it returns a result of its own.
template <Handler handler>
KemResult Run(KemCallRecord* call, VaultkeepInstance* instance) {
  handler(call, instance);
  return kKemOk;
}

KemResult Nothing(KemCallRecord*, VaultkeepInstance*) { return kKemOk; }

struct MethodEntry {
  int32_t index;
  Runner run;
};

constexpr MethodEntry kMethods[] = {
    {kMethodNew, &Nothing},
    {kMethodGlobalHandler, &Nothing},
    {kMethodParentHandler, &Nothing},
    {kMethodChildHandler, &Nothing},
    {kMethodStartupZontrix, &Run<StartupZontrix>},
    {kMethodGetUsableDesktopRect, &Run<GetUsableDesktopRect>},
    {kMethodSetCurrentViviruzayToZontrixRoot, &Run<SetCurrentViviruzayToZontrixRoot>},
    {kMethodRegisterCallback, &Run<RegisterCallback>},
    {kMethodUnregisterCallback, &Run<UnregisterCallback>},
    {kMethodColdSave, &Run<ColdSave>},
    {kMethodZxCommand, &ZxCommand},
    {kMethodRescanDisk, &Run<RescanDisk>},
    {kMethodGetInfo, &Run<GetInfo>},
    {kMethodGetInfoMenuDB, &Run<GetInfoMenuDB>},
    {kMethodSetInfo, &Run<SetInfo>},
    {kMethodInsertInfo, &Run<InsertInfo>},
    {kMethodDeleteInfo, &Run<DeleteInfo>},
    {kMethodBeginSession, &Run<BeginSession>},
    {kMethodSetTempoScaleFactor, &Run<SetTempoScaleFactor>},
    {kMethodTransport, &Run<Transport>},
    {kMethodSaveSession, &Run<SaveSession>},
    {kMethodEndSession, &Run<EndSession>},
    {kMethodGoPageURL, &Run<GoPageURL>},
    {kMethodGoSendURL, &Run<GoSendURL>},
    {kMethodGoSearchURL, &Run<GoSearchURL>},
    {kMethodGoHomeURL, &Run<GoHomeURL>},
    {kMethodGetSaveMovieInfo, &Run<GetSaveMovieInfo>},
    {kMethodGetDownloadList, &Run<GetDownloadList>},
    {kMethodCompleteSaveMachine, &Run<CompleteSaveMachine>},
    {kMethodCompleteSaveFail, &Run<CompleteSaveFail>},
    {kMethodGiveUpSomeCpuTime, &Run<GiveUpSomeCpuTime>},
    {kMethodGetUiLanguage, &Run<GetUiLanguage>},
};

// Dispatch uses the method index directly as the array position, so a missing or misplaced row
// would run the wrong handler. Checked at compile time, such a row stops the build. The length is
// compared first, which keeps the loop inside the array.
constexpr bool OneEntryPerMethodInIndexOrder() {
  if (sizeof kMethods / sizeof kMethods[0] != static_cast<size_t>(kMethodCount)) return false;
  for (int32_t i = 0; i < kMethodCount; ++i) {
    if (kMethods[i].index != i) return false;
  }
  return true;
}
static_assert(OneEntryPerMethodInIndexOrder(), "kMethods holds one entry per method index, in order");

void ShowAccessDenied() {
  platform::MessageBox("Vaultkeep: Access Denied", "", platform::kMbOk | platform::kMbIconStop);
}

}  // namespace

bool IsAuthoring(VaultkeepInstance* instance) {
  IKemHostInfo* info = KemQuery<IKemHostInfo>(instance->header.callback, IID_IKemHostInfo);
  // A host that doesn't offer this interface counts as not authoring, so the folder rules apply to
  // it.
  if (!info) return false;
  char kind[256] = "";
  if (info->GetInfoText(1, kind, sizeof kind) != kKemOk) kind[0] = '\0';
  // Ends the text inside the buffer even if the host filled all 256 bytes.
  kind[sizeof kind - 1] = '\0';
  info->Release();
  return CompareNoCase(kind, "Author") == 0;
}

bool AccessAllowed(VaultkeepInstance* instance, int32_t index) {
  if (IsAuthoring(instance)) return true;
  // These two pass before the root folder is looked at, so they also work while it is still empty.
  // No other method is exempt, kMethodNew included.
  if (index == kMethodStartupZontrix || index == kMethodZxCommand) return true;

  // An unknown root never lets a movie in: an empty folder (no active
  // movie, or a path without a backslash such as a web address) would
  // otherwise match it.
  const TString& root = Module().rootFolder;
  if (root.Length() == 0) return false;

  const TString folder = ParentFolder(TTypeUtils(Module().interfaces).ActiveMoviePath());
  // The whole folder must match, ignoring case; being somewhere below the root is not enough. With
  // the root "C:\Vault\", a movie in "C:\Vault\" or "C:\Vault\support\zkpmedia\" passes, and one
  // in "C:\Vault\other\" is refused. The root needs its closing backslash, since the support path
  // is appended to it directly.
  if (CompareNoCase(folder.Text(), root.Text()) == 0) return true;
  TString support = root;
  support.Append(TString("support\\zkpmedia\\"));
  return CompareNoCase(folder.Text(), support.Text()) == 0;
}

KemResult Dispatch(VaultkeepInstance* instance, KemCallRecord* call) {
  const int32_t index = call->methodIndex;
  // Access comes before the range check, so an unknown index from a refused movie shows the
  // message box, while from an allowed one it quietly does nothing.
  if (!AccessAllowed(instance, index)) {
    ShowAccessDenied();
    return kKemOk;
  }
  // This check keeps the subscript below inside kMethods.
  if (index < 0 || index >= kMethodCount) return kKemOk;
  // Nothing may escape into the host: a handler that runs out of memory
  // simply ends.
  try {
    return kMethods[index].run(call, instance);
  } catch (...) {
  }
  return kKemOk;
}

}  // namespace vk
