// The title machine as the database's environment: callbacks go to the
// movies' registered handlers, movie-file questions to the host's title
// machine, and the categories-only mode is kept here.
#ifndef VAULTKEEP_SCRIPT_MACHINE_ENVIRONMENT_H
#define VAULTKEEP_SCRIPT_MACHINE_ENVIRONMENT_H

#include "vaultkeep/database/database_environment.h"

namespace vk {

class TMachineEnvironment : public TDatabaseEnvironment {
 public:
  // Fires the registered script callback (callbacks.h).
  void FireCallback(const char* name, const TDataValueMap& data) override;
  // The flag the host's title machine reports, preset to 1; without the
  // title machine it stays 1.
  int32_t MovieFileZoomFlag(const TString& path) override;
  bool CategoriesOnly() const override { return categoriesOnly_; }
  // The guide reads its ping switch again.
  void PreferencesChanged(const TDataValueMap& preferences) override;

  // Set by the save-information method before it opens the database;
  // never cleared in the life of the process.
  void StartCategoriesOnly() { categoriesOnly_ = true; }

 private:
  bool categoriesOnly_ = false;
};

// The one environment of the module; it lives as long as the process, so
// any database may hold it.
TMachineEnvironment& MachineEnvironment();

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_MACHINE_ENVIRONMENT_H
