#include "vaultkeep/script/providers.h"

#include <cstring>

#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// The parameter block handed out while no session plays: made once, four
// bytes, and reused.
void* gEmptyParameterBlock = nullptr;

// A path request stays as the host made it.
int32_t KEM_CALL ResolvePath(void*) { return 0; }

// The address the current session's title saved at the local path in the
// buffer, written over it (cut to the buffer, always terminated): 1; 0
// when no session or none of its title's files is at that path.
int32_t KEM_CALL LocalPathToUrl(char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  try {
    TSession* session = CurrentSession();
    // The path ends at its NUL or at the end of the buffer.
    TString path;
    const auto* end = static_cast<const char*>(std::memchr(buffer, '\0', size));
    path.Assign(buffer, static_cast<int32_t>(end ? end - buffer : size));
    TString address;
    if (!session || !session->FindUrlOfLocalFile(path, false, &address)) return 0;
    const uint32_t length = static_cast<uint32_t>(address.Length());
    const uint32_t n = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, address.Text(), n);
    buffer[n] = '\0';
    buffer[size - 1] = '\0';
    return 1;
  } catch (...) {
    return 0;
  }
}

// The host fetched `address` for the current session's title: the new
// number of its fetched addresses, 0 without a session.
int32_t KEM_CALL AddFetchedUrl(const char* address) {
  try {
    TSession* session = CurrentSession();
    return session ? session->AddFetchedUrl(TString(address ? address : "")) : 0;
  } catch (...) {
    return 0;
  }
}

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
  try {
    if (TSession* session = CurrentSession()) return session->ParameterHandle();
  } catch (...) {
  }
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
