// The machine's preferences: named values (numbers or texts) kept in
// "preferences.txt" in the machine folder.
#ifndef VAULTKEEP_DATABASE_PREFERENCE_DATA_H
#define VAULTKEEP_DATABASE_PREFERENCE_DATA_H

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TPreferenceData : public TDataValueMap {
 public:
  // `machineFolder` ends in a backslash.
  explicit TPreferenceData(const TString& machineFolder) : machineFolder_(machineFolder) {}
  ~TPreferenceData() override = default;

  // Reads "preferences.txt" again: a missing or empty file leaves the
  // preferences as they were; otherwise they are emptied and refilled (a
  // parse error keeps what was read before it).
  bool Read();
  // Replaces "preferences.txt" with every preference whose name can stand
  // as a tag name, in ascending name order.
  bool Write() const;

  const TString& MachineFolder() const { return machineFolder_; }

 private:
  TString machineFolder_;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_PREFERENCE_DATA_H
