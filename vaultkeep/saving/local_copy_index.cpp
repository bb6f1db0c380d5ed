#include "vaultkeep/saving/local_copy_index.h"

#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/database/url_utils.h"

namespace vk {
namespace {

std::string Lower(const TString& text) {
  const TString lower = LowerCase(text.Text());
  return std::string(lower.Text(), static_cast<size_t>(lower.Length()));
}

}  // namespace

void TLocalCopyIndex::Build(const TTitleCore& title, const TString& first, bool folderMode, Table* table) {
  table->last.clear();
  table->title = &title;
  table->changes = title.Urls().Changes();
  table->first.assign(first.Text(), static_cast<size_t>(first.Length()));
  table->media = Lower(title.GetMediaFolder());
  const TPtrGroup<TString>& urls = title.Urls();
  table->last.reserve(static_cast<size_t>(urls.Count()));
  for (int32_t i = 0; i < urls.Count(); ++i) {
    const TString* url = urls.At(i);
    if (!url) continue;
    const TString local = LocalName(first, folderMode ? UrlFolder(*url) : *url);
    // An empty name is the media folder itself; a name that climbs out of
    // it is no copy at all.
    if (local.Length() > 0 && !StaysInsideFolder(local)) continue;
    table->last[Lower(local)] = i;
  }
  table->built = true;
}

bool TLocalCopyIndex::Find(const TTitleCore& title, const TString& localPath, bool folderMode, TString* url) {
  TString first;
  if (!title.GetFirstUrl(&first)) return false;
  Table& table = folderMode ? folders_ : files_;
  const std::string media = Lower(title.GetMediaFolder());
  if (!table.built || table.title != &title || table.changes != title.Urls().Changes() || table.first != first.Text() ||
      table.media != media) {
    Build(title, first, folderMode, &table);
  }
  const std::string wanted = Lower(folderMode ? ParentFolder(localPath) : localPath);
  if (wanted.compare(0, table.media.size(), table.media) != 0) return false;
  const auto found = table.last.find(wanted.substr(table.media.size()));
  if (found == table.last.end()) return false;
  const TString* match = title.Urls().At(found->second);
  if (!match) return false;
  *url = *match;
  return true;
}

}  // namespace vk
