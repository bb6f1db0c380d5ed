// IKemTitleMachine: the host's side of the title machine. The machine hands
// it provider functions and asks it about movies, the connection and
// playback.
#ifndef FRAME_KEM_TITLE_MACHINE_H
#define FRAME_KEM_TITLE_MACHINE_H

#include "frame/kem_player.h"

// Provider functions the host calls while titles play.
struct KemTitleMachineProviders {
  int32_t(KEM_CALL* resolvePath)(void* request);
  int32_t(KEM_CALL* localPathToUrl)(char* buffer, uint32_t size);
  int32_t(KEM_CALL* addFetchedUrl)(const char* address);
  void(KEM_CALL* versionText)(char* buffer, uint32_t size);
  void*(KEM_CALL* parameterBlock)();
  void(KEM_CALL* playerKind)(char* buffer, uint32_t size);  // null in the authoring environment
};

struct IKemTitleMachine : IKemUnknown {
  virtual KemResult KEM_CALL SetProviders(const KemTitleMachineProviders* providers) = 0;
  virtual KemResult KEM_CALL SetModeFlag(int32_t flag) = 0;
  // A word about a movie; selector 29 is its identity.
  virtual KemResult KEM_CALL GetMovieWord(IKemMovie* movie, int32_t selector, uintptr_t* out) = 0;
  // 1 when both of the host's connection flags are set.
  virtual KemResult KEM_CALL IsOnline(int32_t* online) = 0;
  virtual KemResult KEM_CALL SetTempo(IKemMovie* movie, double scale) = 0;
  virtual KemResult KEM_CALL Transport(IKemMovie* movie, const char* state, const char* transition) = 0;
  virtual KemResult KEM_CALL SessionSwitchOne(IKemMovie* movie, int32_t value) = 0;
  virtual KemResult KEM_CALL SessionSwitchTwo(IKemMovie* movie, int32_t value) = 0;
  // Information about a movie file: the host fills a flag (the caller sets
  // it to 1 before the call), a second number and two texts of 256 bytes.
  virtual KemResult KEM_CALL GetMovieFileInfo(const char* path, int32_t* flag, int32_t* number, char* text1,
                                              char* text2) = 0;
};
inline constexpr KemGuid IID_IKemTitleMachine = {0x879CDB42, 0xEBE0, 0x11D1, {0xB8, 0x86, 0x00, 0x05, 0x02, 0x18, 0x3E, 0x13}};

#endif  // FRAME_KEM_TITLE_MACHINE_H
