#include "vaultkeep/script/providers.h"

#include <cstring>

#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/script/module_state.h"

namespace vk {
namespace {

// The parameter block handed out while no session plays: made once, four
// bytes, and reused.
void* gEmptyParameterBlock = nullptr;

// No playback session is ever current: a path request stays as the host
// made it, no local path has a saved address (0) and a fetched address has
// no session to join (0).
int32_t KEM_CALL ResolvePath(void*) { return 0; }
int32_t KEM_CALL LocalPathToUrl(char*, uint32_t) { return 0; }
int32_t KEM_CALL AddFetchedUrl(const char*) { return 0; }

// The registry text "zontrixversion" under the site's key.
void KEM_CALL VersionText(char* buffer, uint32_t size) {
  if (!buffer || size < 2) return;
  TString version;
  GetText(OpenSubkey(OpenSiteKey(), "zontrixversion"), &version);
  const uint32_t length = static_cast<uint32_t>(version.Length());
  const uint32_t n = length < size - 2 ? length : size - 2;
  std::memcpy(buffer, version.Text(), n);
  // Always terminated, even when the text was cut.
  buffer[n] = '\0';
  buffer[size - 1] = '\0';
}

void* KEM_CALL ParameterBlock() {
  // With no playing session every caller gets the one empty block.
  if (!gEmptyParameterBlock) {
    TKemInterfaces* interfaces = Module().interfaces;
    if (interfaces && interfaces->handles) interfaces->handles->NewHandle(4, &gEmptyParameterBlock);
  }
  return gEmptyParameterBlock;
}

void KEM_CALL PlayerKind(char* buffer, uint32_t size) {
  if (!buffer || size == 0) return;
  static const char kKind[] = "Plugin";
  const uint32_t n = sizeof kKind - 1 < size - 1 ? static_cast<uint32_t>(sizeof kKind - 1) : size - 1;
  std::memcpy(buffer, kKind, n);
  buffer[n] = '\0';
}

}  // namespace

KemTitleMachineProviders MachineProviders(bool authoring) {
  KemTitleMachineProviders providers{};
  providers.resolvePath = ResolvePath;
  providers.localPathToUrl = LocalPathToUrl;
  providers.addFetchedUrl = AddFetchedUrl;
  providers.versionText = VersionText;
  providers.parameterBlock = ParameterBlock;
  providers.playerKind = authoring ? nullptr : PlayerKind;
  return providers;
}

void ReleaseProviders() {
  TKemInterfaces* interfaces = Module().interfaces;
  if (gEmptyParameterBlock && interfaces && interfaces->handles) interfaces->handles->FreeHandle(gEmptyParameterBlock);
  gEmptyParameterBlock = nullptr;
}

}  // namespace vk
