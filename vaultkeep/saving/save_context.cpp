/*
 * Gives a save module its view of a playing session through a table of callbacks: the title's
 * address, the parameter block, movie state, cached files and the fetched URLs. The callbacks get
 * back the context pointer that was handed out beside the table and read the session through it.
 * The list of URLs is read live at each call, while hasFiles_ is settled when the context is
 * built.
 */
#include "vaultkeep/saving/save_context.h"

#include <cstring>

#include "frame/kem_download_cache.h"
#include "platform/files.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/saving/glue.h"
#include "vaultkeep/saving/save_source.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// The cast checks nothing, so the pointer handed to the module must be exactly a
// TMachineSaveContext.
TMachineSaveContext* ContextOf(void* context) { return static_cast<TMachineSaveContext*>(context); }

int32_t KEM_CALL GetSendUrl(void* context, char* buffer, uint32_t size) {
  TMachineSaveContext* save = ContextOf(context);
  const TTitleCore* title = save && save->Session() ? save->Session()->Title() : nullptr;
  if (!title) return 0;
  TString url;
  TIdentifyingUrlKind kind = kIdentifyingMovieUrl;
  title->GetIdentifyingUrl(&url, &kind);
  CopySaveText(url.Text(), static_cast<size_t>(url.Length()), buffer, size);
  // A 1 tells that there is a title, not that the address is non-empty.
  return 1;
}

// The result is 1 on every path, so it does not tell whether bytes were copied.
int32_t KEM_CALL GetParameterBlock(void* context, void* buffer, uint32_t size) {
  TMachineSaveContext* save = ContextOf(context);
  TKemInterfaces* interfaces = Module().interfaces;
  if (!save || !save->Session() || !buffer) return 1;
  const TSession& session = *save->Session();
  if (!session.ParameterHandle() || !interfaces || !interfaces->handles) return 1;
  void* address = nullptr;
  if (interfaces->handles->LockHandle(session.ParameterHandle(), &address) == kKemOk && address) {
    // The smaller size wins: a 64-byte buffer takes the first 64 bytes of a 100-byte block.
    const uint32_t n = size < session.ParameterSize() ? size : session.ParameterSize();
    std::memcpy(buffer, address, n);
  }
  interfaces->handles->UnlockHandle(session.ParameterHandle());
  return 1;
}

int32_t KEM_CALL QueryMovie(void* context, int32_t argument) {
  TMachineSaveContext* save = ContextOf(context);
  TKemInterfaces* interfaces = Module().interfaces;
  if (!save || !save->Session() || !interfaces || !interfaces->player) return 0;
  IKemMovie* movie = nullptr;
  if (interfaces->player->GetMovieAt(save->Session()->MovieIndex(), &movie) != kKemOk || !movie) return 0;
  IKemMovieStage* stage = nullptr;
  // Stays 0 when the movie gives no stage.
  uint8_t answer = 0;
  if (movie->GetStage(&stage) == kKemOk && stage) {
    GlueQueryMovieState(stage, argument, &answer);
    stage->Release();
  }
  // Past the early returns, every path must reach this release of the movie.
  movie->Release();
  return answer;
}

int32_t KEM_CALL CopyCachedFile(void* context, const char* url, const char* destination) {
  TMachineSaveContext* save = ContextOf(context);
  if (!save || !url || !destination) return 0;
  TString cached;
  if (!save->Cache().FindCachedFile(TString(url), &cached)) return 0;
  return platform::CopyNewFile(cached.Text(), destination) ? 1 : 0;
}

int32_t KEM_CALL GetFileCount(void* context) {
  TMachineSaveContext* save = ContextOf(context);
  return save && save->Session() ? save->Session()->FetchedUrls().Count() : 0;
}

int32_t KEM_CALL GetFileUrl(void* context, int32_t index, char* buffer, uint32_t size) {
  TMachineSaveContext* save = ContextOf(context);
  if (!save || !save->Session()) return 0;
  const TPtrGroup<TString>& fetched = save->Session()->FetchedUrls();
  // A null entry is refused as well, so an index below GetFileCount can still give 0.
  if (index < 0 || index >= fetched.Count() || !fetched.At(index)) return 0;
  const TString& url = *fetched.At(index);
  CopySaveText(url.Text(), static_cast<size_t>(url.Length()), buffer, size);
  return 1;
}

// Filled by position: entries must keep the field order of SaveSourceFuncs.
const SaveSourceFuncs kMachineSaveSource = {
    static_cast<uint32_t>(sizeof(SaveSourceFuncs)),
    kSaveSourceVersion,
    0,
    &GetSendUrl,
    &GetParameterBlock,
    &QueryMovie,
    &CopyCachedFile,
    &SaveSourceNothing,
    &SaveSourceNothingOfThree,
    &SaveSourceNothing,
    &GetFileCount,
    &GetFileUrl,
};

}  // namespace

// A null session is accepted: it has no files, and the sniffer gets movie index -1.
TMachineSaveContext::TMachineSaveContext(TSession* session)
    : session_(session),
      hasFiles_(session && session->FetchedUrls().Count() > 0),
      cache_(new TCacheSniffer(session ? session->MovieIndex() : -1)) {}

TMachineSaveContext::~TMachineSaveContext() { delete cache_; }

const SaveSourceFuncs* MachineSaveSource() { return &kMachineSaveSource; }

}  // namespace vk
