// The rows of the title tables: a title on disk (a row of a category's
// title table) and a temporary title (a title that plays but is not saved,
// a row of the database's temporary titles).
//
// Fields a disk title answers: "moviename" (its key), "categoryname" (its
// category's key), "position", "favorite" and "favoritenumber" through the
// tables that enclose it; "moviepathname" and "piconpathname" (paths
// relative to the machine folder); "movietype"; "param" + name; "noads"
// and "allowzooming" (filled lazily); any other name from its data map.
// It accepts "piconmember" (kept in memory only) itself and the rest
// through the tables that enclose it.
#ifndef VAULTKEEP_DATABASE_TITLE_DATA_H
#define VAULTKEEP_DATABASE_TITLE_DATA_H

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/data_set.h"
#include "vaultkeep/database/database_environment.h"
#include "vaultkeep/database/disk_title.h"
#include "vaultkeep/database/title_core.h"

namespace vk {

// A title row.
class TTitleData : public TDataSet {
 public:
  // The title's content.
  virtual TTitleCore* GetTitleCore() = 0;

  // The picture member ("piconmember") lives only in memory: it is carried
  // across a reload, as the number 0 when the title has none (which gives
  // a title that has none no entry on its way back).
  void SaveTransient(TDataValueMap* map) override;
  void RestoreTransient(const TDataValueMap& map) override;

 protected:
  // The picture member SaveTransient carries, and its return.
  TDataValue TransientPicture();
  void RestorePicture(const TDataValue& value);
};

class TDiskTitleData : public TTitleData {
 public:
  // `folder` is the title folder, ending in a backslash; `environment`
  // (not owned) outlives the row.
  explicit TDiskTitleData(const TString& folder, TDatabaseEnvironment& environment = DetachedEnvironment())
      : title_(folder, environment) {}

  // The fields that belong to the title's place in the machine
  // ("categoryname", "moviename", "position", "favorite",
  // "favoritenumber") come from the enclosing tables even when the title's
  // metadata holds values of those names. Otherwise: "moviepathname" (when
  // there is a URL) and "piconpathname" are answered here, then the core,
  // then the supplement.
  bool GetValue(TSupplement* supplement, const TString& field, TDataValue* out) override;
  bool SetValue(TSupplement* supplement, const TString& field, const TDataValue& value) override;
  // Reads "metadata.txt" again.
  void Reload() override { title_.LoadMetadata(); }
  // Parses what the rescan read when it is this title's own
  // "metadata.txt" (the title's folder is the one named); else Reload.
  void ReloadRead(const TString& tableFolder, const TString& name, const TFileBytes* metadata,
                  bool keepTransient) override;
  void SetPath(const TString& folder) override { title_.SetFolder(folder); }
  TTitleCore* GetTitleCore() override { return &title_.Core(); }

  TDiskTitle& Title() { return title_; }

 private:
  TDiskTitle title_;
};

class TTempTitleData : public TTitleData {
 public:
  TTempTitleData() = default;

  // The core first; then "moviepathname" gives the first URL as stored and
  // "categoryname" the text "tempmovies"; then the supplement.
  bool GetValue(TSupplement* supplement, const TString& field, TDataValue* out) override;
  // "piconmember" and "piconpathname" go to the data map; "moviepathname"
  // becomes the only URL and sets the folder to the text up to and
  // including its last "/"; "param" + name goes to the parameters; the
  // rest to the supplement.
  bool SetValue(TSupplement* supplement, const TString& field, const TDataValue& value) override;
  TTitleCore* GetTitleCore() override { return &core_; }

 private:
  TTitleCore core_;
};

// The category a temporary title answers.
constexpr const char kTempMoviesCategory[] = "tempmovies";

// A path below the machine folder (as the registry value
// "zontrixviviruzay" gives it), relative to it.
TString RelativeToMachineFolder(const TString& path);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_TITLE_DATA_H
