/*
 * Joins a title's core data to the reader that fills it and the writer that saves it, using the
 * current folder for each load.
 */
#include "vaultkeep/database/disk_title.h"

namespace vk {

// The reader keeps pointers into core_, so core_ must stay declared before reader_.
TDiskTitle::TDiskTitle(const TString& folder, TDatabaseEnvironment& environment)
    : core_(environment), reader_(&core_.Data(), &core_.Parameters(), &core_.Urls()) {
  TDiskTitle::SetFolder(folder);
}

bool TDiskTitle::LoadMetadata() { return reader_.LoadMetadata(Folder()); }

bool TDiskTitle::LoadMetadataRead(const TFileBytes* metadata, const char* keep) {
  return reader_.LoadMetadataRead(metadata, keep);
}

bool TDiskTitle::LoadPackage() { return reader_.LoadPackage(Folder()); }

void TDiskTitle::WriteMetadata() { WriteTitleMetadata(this, core_.Urls(), core_.Parameters(), &core_.Data()); }

void TDiskTitle::SetFolder(const TString& folder) {
  TTitle2::SetFolder(folder);
  core_.SetFolder(folder);
}

}  // namespace vk
