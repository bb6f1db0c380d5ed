// The playback glue companion: a host service, or failing that the library
// "ZxGlue.dll", that reaches into the host's playback engine.
#ifndef FRAME_KEM_GLUE_H
#define FRAME_KEM_GLUE_H

#include "frame/kem_player.h"
#include "frame/kem_values.h"

struct IKemNetwork;
struct IKemOpenStreamCallback;

// Answers whether a movie may fetch `address` for `domain`: 1 allows.
using KemUrlHook = int32_t(KEM_CALL*)(const char* domain, const char* address);

// The glue's object for one movie of the player.
struct IKemGlueMovie : IKemUnknown {
  // 3: the movie's network object, the one IKemMovie::GetNetworkObject
  // gives (frame/kem_download_cache.h), with a reference; a failure and
  // null when there is none.
  virtual KemResult KEM_CALL GetNetworkObject(IKemNetwork** out) = 0;
  virtual KemResult KEM_CALL Op4() = 0;
  virtual KemResult KEM_CALL Op5() = 0;
  virtual KemResult KEM_CALL Op6() = 0;
  virtual KemResult KEM_CALL Op7() = 0;
  virtual KemResult KEM_CALL Op8() = 0;
  virtual KemResult KEM_CALL Op9() = 0;
  virtual KemResult KEM_CALL Op10() = 0;
  virtual KemResult KEM_CALL Op11() = 0;
  // 12: the movie's stream-status mode.
  virtual KemResult KEM_CALL GetStreamStatusMode(int32_t* mode) = 0;
  virtual KemResult KEM_CALL Op13() = 0;
  virtual KemResult KEM_CALL Op14() = 0;
  virtual KemResult KEM_CALL Op15() = 0;
  virtual KemResult KEM_CALL Op16() = 0;
  // 17: sets (or, with null, clears) the callback told when a stream opens.
  virtual KemResult KEM_CALL SetOpenStreamCallback(IKemOpenStreamCallback* callback) = 0;
};

// Request texts (GetRequestText kinds).
constexpr int32_t kGlueRequestMoviePath = 1;
constexpr int32_t kGlueRequestMovieFolder = 2;
constexpr int32_t kGlueRequestPath = 3;

// The service form: operations 3 to 8, each on the service object.
struct IKemGlue : IKemUnknown {
  // Installs `hook`; the hook that was there before (or null) goes to
  // *previous.
  virtual KemResult KEM_CALL SetUrlHook(KemUrlHook hook, KemUrlHook* previous) = 0;
  virtual KemResult KEM_CALL GetRequestText(void* request, int32_t kind, char* buffer, uint32_t size) = 0;
  virtual KemResult KEM_CALL SetRequestPath(void* request, const char* path) = 0;
  // *resolved non-zero when the host's own rules resolve `candidate` (null:
  // the request's current path); the request then holds the resolved path.
  virtual KemResult KEM_CALL TryRequestPath(void* request, const char* candidate, uint8_t* resolved) = 0;
  // The byte the host answers for a movie's stage sub-object
  // (IKemMovie::GetStage) and `argument`.
  virtual KemResult KEM_CALL QueryMovieState(void* movie, int32_t argument, uint8_t* answer) = 0;
  // The object for movie `index` (from 1), or *out left null.
  virtual KemResult KEM_CALL GetMovieObject(IKemPlayerServices* player, IKemTypeServices* types, int32_t index,
                                            IKemGlueMovie** out) = 0;
};
inline constexpr KemGuid IID_IKemGlue = {0xCDD79185, 0xDB4F, 0x492F, {0xA1, 0x88, 0x03, 0xEA, 0x05, 0xAE, 0xED, 0x47}};

// The library form: "GetZxGlueFuncs" gives a table of nine entries, of which
// 3 to 8 are the operations above without the service object. Any entry may
// be null.
struct ZxGlueFuncs {
  void* reserved[3];
  KemResult(KEM_CALL* setUrlHook)(KemUrlHook hook, KemUrlHook* previous);
  KemResult(KEM_CALL* getRequestText)(void* request, int32_t kind, char* buffer, uint32_t size);
  KemResult(KEM_CALL* setRequestPath)(void* request, const char* path);
  KemResult(KEM_CALL* tryRequestPath)(void* request, const char* candidate, uint8_t* resolved);
  KemResult(KEM_CALL* queryMovieState)(void* movie, int32_t argument, uint8_t* answer);
  KemResult(KEM_CALL* getMovieObject)(IKemPlayerServices* player, IKemTypeServices* types, int32_t index,
                                      IKemGlueMovie** out);
};
using GetZxGlueFuncsProc = const ZxGlueFuncs*(KEM_CALL*)();

#endif  // FRAME_KEM_GLUE_H
