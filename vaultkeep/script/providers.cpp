/*
 * Gives the host's title machine a table of plain functions that answer from the machine's own
 * state. Path and address requests go on to the path resolution code, while the parameter block
 * comes from the current session or from one shared spare block. The spare lasts across calls
 * until ReleaseProviders frees it, which needs the module's interfaces to be still set.
 */
#include "vaultkeep/script/providers.h"

#include <cstring>

#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/saving/path_resolution.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// The parameter block handed out while no session plays: made once, four
// bytes, and reused.
void* gEmptyParameterBlock = nullptr;

int32_t KEM_CALL ResolvePathProvider(void* request) {
  try {
    ResolvePath(request);
  } catch (...) {
  }
  // The answer is 0 whether or not ResolvePath threw, so the host cannot tell the two apart.
  return 0;
}

int32_t KEM_CALL LocalPathToUrlProvider(char* buffer, uint32_t size) {
  try {
    return LocalPathToUrl(buffer, size);
  } catch (...) {
    return 0;
  }
}

int32_t KEM_CALL AddFetchedUrlProvider(const char* address) {
  try {
    return AddFetchedUrl(address);
  } catch (...) {
    return 0;
  }
}

// The registry text "zontrixversion" under the site's key.
void KEM_CALL VersionText(char* buffer, uint32_t size) {
  // Sizes below 2 are turned away because the unsigned size - 2 below would wrap to a huge count.
  if (!buffer || size < 2) return;
  TString version;
  GetText(OpenSubkey(OpenSiteKey(), "zontrixversion"), &version);
  const uint32_t length = static_cast<uint32_t>(version.Length());
  // A 10-character text and a size of 8 give n = 6: six characters are copied, and bytes 6 and 7
  // become zero.
  const uint32_t n = length < size - 2 ? length : size - 2;
  std::memcpy(buffer, version.Text(), n);
  // Always terminated, even when the text was cut.
  buffer[n] = '\0';
  buffer[size - 1] = '\0';
}

void* KEM_CALL ParameterBlock() {
  try {
    if (TSession* session = CurrentSession()) return session->ParameterHandle();
  } catch (...) {
  }
  // With no playing session every caller gets the one empty block.
  if (!gEmptyParameterBlock) {
    TKemInterfaces* interfaces = Module().interfaces;
    // Without interfaces the block stays null, null is returned, and the next call tries again.
    if (interfaces && interfaces->handles) interfaces->handles->NewHandle(4, &gEmptyParameterBlock);
  }
  return gEmptyParameterBlock;
}

void KEM_CALL PlayerKind(char* buffer, uint32_t size) {
  if (!buffer || size == 0) return;
  static const char kKind[] = "Plugin";
  // With a size of 4 this copies "Plu" and leaves the last byte for the terminator.
  const uint32_t n = sizeof kKind - 1 < size - 1 ? static_cast<uint32_t>(sizeof kKind - 1) : size - 1;
  std::memcpy(buffer, kKind, n);
  buffer[n] = '\0';
}

}  // namespace

KemTitleMachineProviders MachineProviders(bool authoring) {
  KemTitleMachineProviders providers{};
  providers.resolvePath = ResolvePathProvider;
  providers.localPathToUrl = LocalPathToUrlProvider;
  providers.addFetchedUrl = AddFetchedUrlProvider;
  providers.versionText = VersionText;
  providers.parameterBlock = ParameterBlock;
  providers.playerKind = authoring ? nullptr : PlayerKind;
  return providers;
}

void ReleaseProviders() {
  TKemInterfaces* interfaces = Module().interfaces;
  if (gEmptyParameterBlock && interfaces && interfaces->handles) interfaces->handles->FreeHandle(gEmptyParameterBlock);
  // Cleared so that a later ParameterBlock call makes a new block instead of handing out the freed
  // handle.
  gEmptyParameterBlock = nullptr;
}

}  // namespace vk
