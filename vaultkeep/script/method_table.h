// The method table text Vaultkeep's scripting class registers as
// "msgTable", and the method indices the host calls with.
#ifndef VAULTKEEP_SCRIPT_METHOD_TABLE_H
#define VAULTKEEP_SCRIPT_METHOD_TABLE_H

#include <cstdint>

namespace vk {

extern const char kMethodTable[];

// The index of each method: its line among the method lines of the table.
enum MethodIndex : int32_t {
  kMethodNew = 0,
  kMethodGlobalHandler = 1,
  kMethodParentHandler = 2,
  kMethodChildHandler = 3,
  kMethodStartupZontrix = 4,
  kMethodGetUsableDesktopRect = 5,
  kMethodSetCurrentViviruzayToZontrixRoot = 6,
  kMethodRegisterCallback = 7,
  kMethodUnregisterCallback = 8,
  kMethodColdSave = 9,
  kMethodZxCommand = 10,
  kMethodRescanDisk = 11,
  kMethodGetInfo = 12,
  kMethodGetInfoMenuDB = 13,
  kMethodSetInfo = 14,
  kMethodInsertInfo = 15,
  kMethodDeleteInfo = 16,
  kMethodBeginSession = 17,
  kMethodSetTempoScaleFactor = 18,
  kMethodTransport = 19,
  kMethodSaveSession = 20,
  kMethodEndSession = 21,
  kMethodGoPageURL = 22,
  kMethodGoSendURL = 23,
  kMethodGoSearchURL = 24,
  kMethodGoHomeURL = 25,
  kMethodGetSaveMovieInfo = 26,
  kMethodGetDownloadList = 27,
  kMethodCompleteSaveMachine = 28,
  kMethodCompleteSaveFail = 29,
  kMethodGiveUpSomeCpuTime = 30,
  kMethodGetUiLanguage = 31,
  kMethodCount = 32,
};

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_METHOD_TABLE_H
