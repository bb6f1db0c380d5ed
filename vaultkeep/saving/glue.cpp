/*
 * Sends each playback glue call to whichever of two providers is bound. BindGlue fills the one
 * shared binding, from the host's service or else from the library's function table, and every
 * Glue function passes through Route, which picks the provider anew at each call. Results of the
 * calls are dropped, so callers learn the outcome only from their output arguments.
 */
#include "vaultkeep/saving/glue.h"

#include "platform/library.h"

namespace vk {
namespace {

// Process-wide, one for every instance.
struct GlueBinding {
  IKemGlue* service = nullptr;
  void* library = nullptr;
  const ZxGlueFuncs* table = nullptr;
};

GlueBinding& Glue() {
  static GlueBinding binding;
  return binding;
}

// Keeps the trailing arguments out of template deduction, so Args comes from the two member
// pointers alone and the arguments convert to those types. Without it, an argument of a merely
// convertible type would make the deduction conflict.
template <class T>
struct Exactly {
  using type = T;
};

// One glue operation: to the service when it is bound, else to the
// library's entry when there is one, else nowhere.
template <class... Args>
void Route(KemResult (KEM_CALL IKemGlue::*operation)(Args...), KemResult(KEM_CALL* ZxGlueFuncs::*entry)(Args...),
           typename Exactly<Args>::type... args) {
  const GlueBinding& glue = Glue();
  if (glue.service) {
    (glue.service->*operation)(args...);
  } else if (glue.table && glue.table->*entry) {
    (glue.table->*entry)(args...);
  }
}

}  // namespace

bool BindGlue(IKemHostCallback* callback) {
  GlueBinding& glue = Glue();
  // When the host gives the service, the library is not loaded and the table is not consulted.
  glue.service = KemQuery<IKemGlue>(callback, IID_IKemGlue);
  if (glue.service) return true;
  glue.library = platform::LoadLibrary("ZxGlue.dll");
  if (!glue.library) return false;
  auto getFuncs = reinterpret_cast<GetZxGlueFuncsProc>(platform::GetSymbol(glue.library, "GetZxGlueFuncs"));
  glue.table = getFuncs ? getFuncs() : nullptr;
  // On failure here the library stays loaded, and its handle is kept for ReleaseGlue to free.
  return glue.table != nullptr;
}

void ReleaseGlue() {
  GlueBinding& glue = Glue();
  KemReleaseAndClear(glue.service);
  // The table was obtained from the library, so the pointer is dropped before the library is
  // unloaded.
  glue.table = nullptr;
  if (glue.library) platform::FreeLibrary(glue.library);
  glue.library = nullptr;
}

// With nothing bound, *previous keeps its old content, so a caller that reads it must set it
// beforehand.
void GlueSetUrlHook(KemUrlHook hook, KemUrlHook* previous) {
  Route(&IKemGlue::SetUrlHook, &ZxGlueFuncs::setUrlHook, hook, previous);
}

void GlueGetRequestText(void* request, int32_t kind, char* buffer, uint32_t size) {
  Route(&IKemGlue::GetRequestText, &ZxGlueFuncs::getRequestText, request, kind, buffer, size);
}

void GlueSetRequestPath(void* request, const char* path) {
  Route(&IKemGlue::SetRequestPath, &ZxGlueFuncs::setRequestPath, request, path);
}

void GlueTryRequestPath(void* request, const char* candidate, uint8_t* resolved) {
  Route(&IKemGlue::TryRequestPath, &ZxGlueFuncs::tryRequestPath, request, candidate, resolved);
}

void GlueQueryMovieState(void* movie, int32_t argument, uint8_t* answer) {
  Route(&IKemGlue::QueryMovieState, &ZxGlueFuncs::queryMovieState, movie, argument, answer);
}

IKemGlueMovie* GlueGetMovieObject(IKemPlayerServices* player, IKemTypeServices* types, int32_t index) {
  // Route may call nothing at all, so this null is the answer for an unbound glue.
  IKemGlueMovie* object = nullptr;
  Route(&IKemGlue::GetMovieObject, &ZxGlueFuncs::getMovieObject, player, types, index, &object);
  return object;
}

}  // namespace vk
