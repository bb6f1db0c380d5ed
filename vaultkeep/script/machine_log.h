// The machine log: a plain text trace of the script calls Vaultkeep
// receives, the callbacks it fires, their arguments and results, in
// "MachineLog.txt" in the machine folder. Every write opens, appends and
// closes the file, so a crash loses nothing already written; a file past
// 131072 bytes is started afresh. The folder is read from the registry for
// every write: without it nothing is logged. Failures are silent.
#ifndef VAULTKEEP_SCRIPT_MACHINE_LOG_H
#define VAULTKEEP_SCRIPT_MACHINE_LOG_H

#include <string>

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/results.h"

namespace vk {

// One write to the log: the text is built in memory while this lives and,
// when it goes, the file is opened for appending, written in one piece and
// closed (started afresh first when it is past 131072 bytes). Without the
// machine folder in the registry nothing is built or written.
class TMachineLogFile {
 public:
  TMachineLogFile();
  virtual ~TMachineLogFile();
  TMachineLogFile(const TMachineLogFile&) = delete;
  TMachineLogFile& operator=(const TMachineLogFile&) = delete;

  // Whether the log is on (the registry names the machine folder).
  bool IsOn() const { return on_; }
  void Write(const char* text);
  void Format(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  // "{ ", each entry in key order ("[key: 12] " or "[key: text] "), "}".
  void WriteMap(const TDataValueMap& map);
  // A map given as `count` names (in key order) and their values.
  void WriteMap(const TString* names, const TDataValue* values, int32_t count);
  // For each map held in `maps` (values are TDataValueMap*), in key order:
  // four blanks, the map, "\n".
  void WriteMapList(const TMap& maps);
  // The same for the rows of query results, in key order.
  void WriteMapList(const TResults& results);

 private:
  void WriteEntry(const TString& key, const TDataValue& value);

  bool on_ = false;
  TString path_;
  std::string text_;
};

// The line that opens a machine session: 69 equals signs.
void LogOpen();
// A call or callback line: 39 hyphens, the local date and time, then
// "<kind>> <name>". Resets the argument counter.
void LogCall(const char* name);
void LogCallback(const char* name);
// Argument lines, numbered from 1 since the last call or callback line.
void LogStringArgument(const char* text);
void LogIntegerArgument(int32_t n);
void LogStringListArgument(const TPtrGroup<TString>& names);
void LogMapArgument(const TDataValueMap& map);
void LogMapListArgument(const TMap& maps);
// A query's result: a list of maps.
void LogMapListResult(const TMap& maps);
void LogMapListResult(const TResults& results);
void LogComment(const char* text);
void LogPathResolve(const char* text);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_MACHINE_LOG_H
