// A category row: it owns the title table of its folder. Its own fields
// ("categoryname", "position") are answered by the category table.
#ifndef VAULTKEEP_DATABASE_CATEGORY_DATA_H
#define VAULTKEEP_DATABASE_CATEGORY_DATA_H

#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/data_set.h"
#include "vaultkeep/database/database_environment.h"
#include "vaultkeep/database/title_table.h"

namespace vk {

class TCategoryData : public TDataSet {
 public:
  // `folder` is the category folder, ending in a backslash. With
  // `withTitles` off (categories-only mode) the row has no title table;
  // the title table gets `environment` (not owned).
  TCategoryData(const TString& folder, bool withTitles, TDatabaseEnvironment& environment);
  ~TCategoryData() override;

  // Rescans the title table.
  void Reload() override;
  // Gives the title table its new folder and each title its folder below.
  void SetPath(const TString& folder) override;

  // Null in categories-only mode.
  TTitleTable* Titles() const { return titles_; }

 private:
  TTitleTable* titles_;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_CATEGORY_DATA_H
