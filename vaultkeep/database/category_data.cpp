/*
 * A category row is a thin owner of an optional title table, passing reloads and folder changes
 * down to it and doing nothing without one.
 */
#include "vaultkeep/database/category_data.h"

#include <new>

namespace vk {

TCategoryData::TCategoryData(const TString& folder, bool withTitles, TDatabaseEnvironment& environment)
    : titles_(withTitles ? new (std::nothrow) TTitleTable(folder, environment) : nullptr) {}

TCategoryData::~TCategoryData() { delete titles_; }

void TCategoryData::Reload() {
  if (titles_) titles_->Rescan();
}

void TCategoryData::SetPath(const TString& folder) {
  if (!titles_) return;
  titles_->SetFolder(folder);
  titles_->ForEachEntry([&](const TString& title, uintptr_t word) {
    // With folder "d:\games\" and title "Chess" the row gets "d:\games\Chess\".
    if (auto* row = reinterpret_cast<TDataSet*>(word)) row->SetPath(folder + title + TString("\\"));
  });
}

}  // namespace vk
