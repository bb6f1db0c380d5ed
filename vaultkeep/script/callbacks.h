// Script callbacks: the machine's movies register Verbol handlers under
// fixed names ("message", "guide", "delete", ...), and the machine calls
// them when something happens. Names are kept in lower case; registering a
// name again replaces the earlier handler.
#ifndef VAULTKEEP_SCRIPT_CALLBACKS_H
#define VAULTKEEP_SCRIPT_CALLBACKS_H

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/script/dispatch.h"

namespace vk {

// One registration: the script object and handler it was given (copies of
// the host values), the movie that was active then, and the name.
class TVerbolCallback {
 public:
  TVerbolCallback(const KemValue& scriptObject, const KemValue& handler, int32_t movieIndex, const TString& name);
  virtual ~TVerbolCallback();
  TVerbolCallback(const TVerbolCallback&) = delete;
  TVerbolCallback& operator=(const TVerbolCallback&) = delete;

  KemValue scriptObject{};
  KemValue handler{};
  int32_t movieIndex;
  TString name;
};

// The callbacks map of the module: a TMap whose destroyer deletes the
// TVerbolCallback it gives up.
TMap* NewCallbacksMap();

// The index (from 1) of the active movie among the player's movies, or -1.
int32_t ActiveMovieIndex();

// Fire the callback registered under `name` (lower case), if any: a
// callback line in the machine log (with the data), then the handler is
// called in the movie it was registered from, with the script object and
// the data as arguments. A movie that has closed is skipped.
void FireCallback(const char* name);
void FireCallback(const char* name, const TDataValueMap& data);
// With a list of property lists: one per map held in `maps` (values are
// TDataValueMap*), in key order.
void FireCallbackWithList(const char* name, const TMap& maps);

// The script methods.
void RegisterCallback(KemCallRecord* call, VaultkeepInstance* instance);
void UnregisterCallback(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_CALLBACKS_H
