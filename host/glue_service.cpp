/*
 * Answers a module's glue calls from state that scripts and modules set, and records some of the
 * calls as events in the world. GetMovieObject looks a movie up in the world by number before
 * handing out its glue object, which MovieObject creates on demand. Request calls work on a
 * GlueRequest passed as an opaque handle, so a path that one call changes is what the next one
 * reads. URL permission comes from the hook a module installed, or from the base hook until
 * SetUrlHook has been called.
 */
#include "host/glue_service.h"

#include <cstring>

#include "host/network.h"
#include "host/world.h"
#include "platform/files.h"

namespace kemhost {
namespace {

int32_t KEM_CALL AllowEverything(const char*, const char*) { return 1; }
int32_t KEM_CALL RefuseEverything(const char*, const char*) { return 0; }

// Any value other than 0 and 1 gives null, which AskHook turns into -1.
KemUrlHook BaseHook(int32_t base) {
  if (base == 1) return AllowEverything;
  if (base == 0) return RefuseEverything;
  return nullptr;
}

// Cuts text that does not fit and still returns kKemOk: "abcdef" with size 4 becomes "abc" and the
// terminator. Size 0 must be refused first, since size - 1 would wrap round.
KemResult CopyOut(const std::string& text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return kHostFailure;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return kKemOk;
}

// Whether the text begins with "http:", "https:" or "ftp:" in any case.
bool IsWebAddress(const std::string& path) {
  // Six characters are enough for the longest prefix, "https:"; shorter text simply compares
  // unequal.
  std::string head = path.substr(0, 6);
  for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return head.compare(0, 5, "http:") == 0 || head.compare(0, 6, "https:") == 0 || head.compare(0, 4, "ftp:") == 0;
}

bool IsFile(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder) == 0;
}

}  // namespace

GlueMovie::GlueMovie(World& world, int32_t number) : Service(IID_IKemUnknown), world_(world), number_(number) {}

KemResult KEM_CALL GlueMovie::GetNetworkObject(IKemNetwork** out) {
  if (!out) return kHostFailure;
  *out = static_cast<IKemNetwork*>(world_.network->NetworkFor(number_).Give());
  return kKemOk;
}

KemResult KEM_CALL GlueMovie::GetStreamStatusMode(int32_t* mode) {
  if (!mode) return kHostFailure;
  *mode = streamStatusMode;
  return kKemOk;
}

KemResult KEM_CALL GlueMovie::SetOpenStreamCallback(IKemOpenStreamCallback* callback) {
  // A null callback clears the old one, and the event then carries 0 instead of 1.
  openStreamCallback = callback;
  world_.Record(MakeEvent("openstream", {Value::Integer(number_), Value::Integer(callback ? 1 : 0)}));
  return kKemOk;
}

GlueService::GlueService(World& world) : Service(IID_IKemGlue), world_(world) {}

KemResult KEM_CALL GlueService::SetUrlHook(KemUrlHook newHook, KemUrlHook* previous) {
  // Read before the new hook is stored, so that a module can chain to the hook it replaces; the
  // first module gets the base hook.
  if (previous) *previous = hookInstalled ? hook : BaseHook(baseHook);
  hook = newHook;
  hookInstalled = true;
  world_.Record(MakeEvent("seturlhook", {}));
  return kKemOk;
}

KemResult KEM_CALL GlueService::GetRequestText(void* request, int32_t kind, char* buffer, uint32_t size) {
  if (!request) return kHostFailure;
  // The cast cannot be checked, so the handle must be one that RequestHandle gave.
  const auto* r = static_cast<const GlueRequest*>(request);
  switch (kind) {
    case kGlueRequestMoviePath:
      return CopyOut(r->moviePath, buffer, size);
    case kGlueRequestMovieFolder:
      return CopyOut(r->movieFolder, buffer, size);
    case kGlueRequestPath:
      return CopyOut(r->path, buffer, size);
    default:
      return kHostFailure;
  }
}

KemResult KEM_CALL GlueService::SetRequestPath(void* request, const char* path) {
  if (!request || !path) return kHostFailure;
  static_cast<GlueRequest*>(request)->path = path;
  return kKemOk;
}

// The host's own rules: a path resolves when it names an existing file; a
// web address (http:, https:, ftp:) resolves as itself, since the player
// fetches it from the web.
KemResult KEM_CALL GlueService::TryRequestPath(void* request, const char* candidate, uint8_t* resolved) {
  if (!request || !resolved) return kHostFailure;
  auto* r = static_cast<GlueRequest*>(request);
  // A null candidate tests the request's own path. An unresolved path still returns kKemOk: the
  // outcome is in *resolved, and the request keeps its old path.
  const std::string path = candidate ? candidate : r->path;
  *resolved = IsFile(path) || IsWebAddress(path) ? 1 : 0;
  if (*resolved) r->path = path;
  return kKemOk;
}

// The byte a script set for the movie whose stage sub-object it is; the
// call is recorded with the argument.
KemResult KEM_CALL GlueService::QueryMovieState(void* movie, int32_t argument, uint8_t* answer) {
  if (!answer) return kHostFailure;
  *answer = 0;
  const MovieStage* stage = world_.network->StageAt(movie);
  if (!stage) return kHostFailure;
  *answer = stage->answer;
  world_.Record(MakeEvent("moviestate", {Value::Integer(stage->movie()), Value::Integer(argument)}));
  return kKemOk;
}

KemResult KEM_CALL GlueService::GetMovieObject(IKemPlayerServices*, IKemTypeServices*, int32_t index,
                                               IKemGlueMovie** out) {
  if (!out) return kHostFailure;
  auto found = world_.movies.find(index);
  // A closed movie stays in the world's map, so the flag has to be tested as well as the number.
  if (found == world_.movies.end() || found->second->closed) return kHostFailure;
  GlueMovie& movie = MovieObject(index);
  *out = static_cast<IKemGlueMovie*>(movie.Give());
  return kKemOk;
}

void GlueService::ForgetOpenStreamCallbacks() {
  for (auto& movie : movies_) movie.second->openStreamCallback = nullptr;
}

GlueMovie& GlueService::MovieObject(int32_t number) {
  auto& slot = movies_[number];
  // The object lives on the heap under its map entry, so references stay valid as other movies are
  // added.
  if (!slot) slot = std::make_unique<GlueMovie>(world_, number);
  return *slot;
}

int32_t GlueService::AskHook(const std::string& domain, const std::string& address) const {
  const KemUrlHook current = hookInstalled ? hook : BaseHook(baseHook);
  return current ? current(domain.c_str(), address.c_str()) : -1;
}

}  // namespace kemhost
