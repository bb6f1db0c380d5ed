// A title on disk: its core, read from and written to the title folder's
// "metadata.txt" (and read from its package file) by the machine's tag
// reader and writer.
#ifndef VAULTKEEP_DATABASE_DISK_TITLE_H
#define VAULTKEEP_DATABASE_DISK_TITLE_H

#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/database/title_metadata.h"
#include "vaultkeep/database/title_writer.h"

namespace vk {

class TDiskTitle : public TTitle2 {
 public:
  // `folder` is the title folder, ending in a backslash; `environment`
  // (not owned) goes to the core.
  TDiskTitle(const TString& folder, TDatabaseEnvironment& environment);
  ~TDiskTitle() override = default;

  // Empties the core's data, parameters and URLs and reads
  // "metadata.txt" into them (a missing file leaves them empty; a parse
  // error keeps what was read before it). True when it read whole.
  bool LoadMetadata();
  // The same, from the bytes of "metadata.txt" read already (null: the
  // file could not be read); `keep` as TTitleMetadataReader's.
  bool LoadMetadataRead(const TFileBytes* metadata, const char* keep = nullptr);
  // Appends what the package file "__zontrix_package__.txt" holds (its
  // URLs after the ones there), emptying nothing.
  bool LoadPackage();
  // Writes the metadata sections into the file that OpenMetadata opened
  // (the caller closes it with CloseMetadata).
  void WriteMetadata();
  // The writer's and the core's folder.
  void SetFolder(const TString& folder) override;

  TDiskTitleCore& Core() { return core_; }
  const TDiskTitleCore& Core() const { return core_; }

 private:
  TDiskTitleCore core_;
  TTitleMetadataReader reader_;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_DISK_TITLE_H
