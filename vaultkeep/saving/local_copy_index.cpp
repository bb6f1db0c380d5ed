/*
 * Answers which URL of a title belongs to a local path by means of a hash table of lower-case
 * local names. Find checks that the table still fits the title, has Build refill it if not, and
 * then looks up the part of the path below the media folder. File and folder lookups have a table
 * each, so alternating between them forces no rebuild.
 */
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
  const TString media = title.GetMediaFolder();
  table->mediaAsGiven.assign(media.Text(), static_cast<size_t>(media.Length()));
  table->media = Lower(media);
  const TPtrGroup<TString>& urls = title.Urls();
  table->last.reserve(static_cast<size_t>(urls.Count()));
  for (int32_t i = 0; i < urls.Count(); ++i) {
    const TString* url = urls.At(i);
    if (!url) continue;
    const TString local = LocalName(first, folderMode ? UrlFolder(*url) : *url);
    // An empty name is the media folder itself; a name that climbs out of
    // it is no copy at all.
    if (local.Length() > 0 && !StaysInsideFolder(local)) continue;
    // A later URL with the same name overwrites the earlier index, which is how the last one wins.
    table->last[Lower(local)] = i;
  }
  table->built = true;
}

bool TLocalCopyIndex::Find(const TTitleCore& title, const TString& localPath, bool folderMode, TString* url) {
  TString first;
  if (!title.GetFirstUrl(&first)) return false;
  Table& table = folderMode ? folders_ : files_;
  const TString media = title.GetMediaFolder();
  // The folder is compared exactly as given, so a change of case alone also rebuilds, and the
  // check needs no lower-casing.
  if (!table.built || table.title != &title || table.changes != title.Urls().Changes() || table.first != first.Text() ||
      table.mediaAsGiven != media.Text()) {
    Build(title, first, folderMode, &table);
  }
  const TString wanted = LowerCase((folderMode ? ParentFolder(localPath) : localPath).Text());
  const size_t length = static_cast<size_t>(wanted.Length());
  // The path must begin with the media folder, and what follows is the key: a folder of 8
  // characters and a path of 17 leave a key of 9. The length test comes first so that the
  // comparison stays within the path.
  if (length < table.media.size() || table.media.compare(0, table.media.size(), wanted.Text(), table.media.size()) != 0) {
    return false;
  }
  // The name below the media folder, in a buffer kept from lookup to lookup.
  key_.assign(wanted.Text() + table.media.size(), length - table.media.size());
  const auto found = table.last.find(key_);
  if (found == table.last.end()) return false;
  // The stored index still fits the list, because a changed count of changes would have rebuilt
  // the table above.
  const TString* match = title.Urls().At(found->second);
  if (!match) return false;
  *url = *match;
  return true;
}

}  // namespace vk
