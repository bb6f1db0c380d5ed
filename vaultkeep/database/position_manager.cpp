#include "vaultkeep/database/position_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/files.h"

#include "vaultkeep/core/bytes_tag.h"
#include "vaultkeep/database/file_rewrite.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/folder_names.h"
#include "vaultkeep/database/tag_file.h"

namespace vk {
namespace {

constexpr size_t kPaddedWidth = 16;
constexpr char kWrittenSeparator[] = "/ ";

bool IsPieceSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The position in decimal, preceded by "0" characters up to 16 characters
// (a minus sign stays after the zeros).
std::string PaddedPosition(int64_t position) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(position));
  std::string text = digits;
  if (text.size() < kPaddedWidth) text.insert(0, kPaddedWidth - text.size(), '0');
  return text;
}

uintptr_t PositionWord(int32_t position) { return static_cast<uintptr_t>(static_cast<uint32_t>(position)); }
int32_t PositionOf(uintptr_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word)); }

}  // namespace

std::vector<std::string> ListedRowNames(const char* text, int32_t length) {
  std::vector<std::string> pieces;
  const char* end = text + length;
  const char separator = std::memchr(text, '/', static_cast<size_t>(length)) ? '/' : ',';
  const char* start = text;
  for (;;) {
    const char* stop = static_cast<const char*>(std::memchr(start, separator, static_cast<size_t>(end - start)));
    const bool last = stop == nullptr;
    if (last) stop = end;
    const char* first = start;
    const char* finish = stop;
    while (first < finish && IsPieceSpace(*first)) ++first;
    while (finish > first && IsPieceSpace(finish[-1])) --finish;
    // A zero byte ends a name as it ends any text.
    std::string piece(first, static_cast<size_t>(finish - first));
    piece = piece.c_str();
    if (!piece.empty()) pieces.push_back(piece);
    if (last) break;
    start = stop + 1;
  }
  return pieces;
}

bool TPositionMap::Get(const TString& name, int32_t* position) const {
  uintptr_t word = 0;
  if (!Lookup(name, &word)) return false;
  if (position) *position = PositionOf(word);
  return true;
}

bool TPositionMap::Put(const TString& name, int32_t position) { return Set(name, PositionWord(position)); }

void TReversePositionMap::DeleteName(uintptr_t name) { delete reinterpret_cast<TString*>(name); }

TPositionManager::TPositionManager(const TString& folder, bool rowsNeedMetadata)
    : rowsNeedMetadata_(rowsNeedMetadata ? 1 : 0), folder_(folder) {}

void TPositionManager::Rescan(TRowVisitor* visitor) {
  // The folder walk has a search of its own: DirEntry's shared one is
  // closed as any new walk of it would close it.
  EndDirWalk();
  std::string pattern(folder_.Text());
  pattern += "*.*";
  platform::FolderSearch search;
  // Only the walks whose rows need metadata read below the folder.
  std::unique_ptr<platform::SubfolderFiles> files;
  if (rowsNeedMetadata_) files.reset(new (std::nothrow) platform::SubfolderFiles(folder_.Text()));
  TFileBytes metadata;
  // The rows in the walk's order; `walked` lists them as the rebuild's
  // input, each name closed by a zero byte (no name holds one).
  std::vector<TString> rows;
  std::string walked(sizeof(uint32_t), '\0');
  for (bool more = search.First(pattern.c_str()); more; more = search.Next()) {
    const std::string& entry = search.name();
    if (!search.isFolder() || entry == "." || entry == "..") continue;
    if (rowsNeedMetadata_) {
      bool isFile = false;
      bool read = false;
      if (files) {
        read = metadata.ReadBelow(*files, folder_, entry, kFileName, &isFile);
      } else {
        const TString path = folder_ + TString(entry.c_str()) + TString("\\") + TString(kFileName);
        bool isFolder = false;
        isFile = PathExists(path, &isFolder) && !isFolder;
        read = isFile && metadata.Read(path);
      }
      if (!isFile) continue;
      rows.push_back(visitor ? visitor->RowName(entry) : TString(entry.c_str()));
      if (visitor) visitor->RowFound(rows.back(), read ? &metadata : nullptr);
    } else {
      rows.push_back(TString(entry.c_str()));
    }
    walked.append(entry).push_back('\0');
  }

  // The map is a function of the rows in walk order and the positions
  // file: when both are what the last rescan found, and nothing changed
  // the map since, it holds what rebuilding it would give.
  TFileBytes bytes;
  const bool listing = bytes.Read(FilePath());
  const uint32_t count = static_cast<uint32_t>(rows.size());
  std::memcpy(&walked[0], &count, sizeof count);
  walked.push_back(listing ? '\1' : '\0');
  if (listing) walked.append(bytes.Data(), static_cast<size_t>(bytes.Length()));
  uint64_t tag = 0;
  const bool tagged = BytesTag(walked.data(), walked.size(), &tag);
  if (tagged && last_.valid && last_.tag == tag && last_.size == walked.size() &&
      last_.generation == positions_.Generation()) {
    return;
  }
  last_.valid = false;

  PositionsChanged();
  positions_.Clear();
  for (size_t i = 0; i < rows.size(); ++i) positions_.Put(rows[i], kFirstUnlisted + static_cast<int32_t>(i));
  int32_t listed = 0;
  int32_t matched = 0;
  if (listing) {
    for (const std::string& piece : ListedRowNames(bytes.Data(), bytes.Length())) {
      ++listed;
      const TString listedName(piece.c_str());
      if (positions_.Lookup(listedName, nullptr)) positions_.Put(listedName, ++matched);
    }
  }
  PositionsChanged();
  if (listed != matched || positions_.Count() != matched) {
    Save();
    return;
  }
  // A rescan that saved leaves a file it did not read: the next one
  // rebuilds.
  last_ = LastRescan{tag, walked.size(), positions_.Generation(), tagged};
}

int32_t TPositionManager::GetPosition(const TString& name) const {
  if (!indexValid_) {
    index_.clear();
    index_.reserve(static_cast<size_t>(positions_.Count()));
    positions_.ForEachEntry(
        [this](const TString& key, uintptr_t word) { index_.emplace_back(key, PositionOf(word)); });
    indexValid_ = true;
    lastFound_ = 0;
  }
  const char* text = name.Text();
  for (size_t at : {lastFound_ + 1, lastFound_}) {
    if (at < index_.size() && std::strcmp(index_[at].first.Text(), text) == 0) {
      lastFound_ = at;
      return index_[at].second;
    }
  }
  // Elsewhere: the first entry not below the name without regard to case,
  // then the exact name among those equal to it without case.
  auto it = std::lower_bound(index_.begin(), index_.end(), text, [](const std::pair<TString, int32_t>& entry,
                                                                   const char* wanted) {
    return CompareNoCase(entry.first.Text(), wanted) < 0;
  });
  for (; it != index_.end() && CompareNoCase(it->first.Text(), text) == 0; ++it) {
    if (std::strcmp(it->first.Text(), text) == 0) {
      lastFound_ = static_cast<size_t>(it - index_.begin());
      return it->second;
    }
  }
  return 0;
}

bool TPositionManager::SetPosition(const TString& name, int32_t position) {
  std::vector<Entry> entries;
  bool found = false;
  positions_.ForEachEntry([&](const TString& key, uintptr_t word) {
    if (key == name) {
      found = true;
      entries.push_back(Entry{2 * static_cast<int64_t>(position), key});
    } else {
      entries.push_back(Entry{2 * static_cast<int64_t>(PositionOf(word)) + 1, key});
    }
  });
  if (!found) entries.push_back(Entry{2 * static_cast<int64_t>(position), name});
  SaveOrder(entries);
  return true;
}

bool TPositionManager::Rename(const TString& oldName, const TString& requested, TString* newName) {
  TString name = requested;
  if (CompareNoCase(oldName.Text(), requested.Text()) != 0) {
    name = SanitizeName(requested);
    // A request that comes to the old name once sanitised is no new name:
    // numbering it would rename the row away from the name it asked for.
    if (CompareNoCase(oldName.Text(), name.Text()) != 0) name = UniqueName(folder_, name);
  }
  if (name == oldName) {
    *newName = oldName;
    return true;
  }
  if (!RenameEntry(folder_, oldName, name)) return false;
  PositionsChanged();
  int32_t position = 0;
  const bool had = positions_.Get(oldName, &position);
  positions_.Remove(oldName);
  if (had) positions_.Put(name, position);
  Save();
  *newName = name;
  return true;
}

void TPositionManager::Remove(const TString& name) {
  PositionsChanged();
  positions_.Remove(name);
  Save();
}

bool TPositionManager::Save() {
  std::vector<Entry> entries;
  positions_.ForEachEntry([&](const TString& key, uintptr_t word) {
    entries.push_back(Entry{PositionOf(word), key});
  });
  SaveOrder(entries);
  return true;
}

void TPositionManager::SaveOrder(const std::vector<Entry>& entries) {
  TReversePositionMap reverse;
  for (const Entry& entry : entries) {
    // Positions are distinct; the name after the padded position only
    // keeps two rows apart should they ever share one.
    const std::string key = PaddedPosition(entry.position) + "\t" + entry.name.Text();
    TString* name = new (std::nothrow) TString(entry.name);
    if (name && !reverse.Set(key.c_str(), reinterpret_cast<uintptr_t>(name))) delete name;
  }
  std::vector<TString> names;
  names.reserve(static_cast<size_t>(reverse.Count()));
  PositionsChanged();
  positions_.Clear();
  int32_t next = 0;
  reverse.ForEachEntry([&](const TString&, uintptr_t word) {
    const TString& name = *reinterpret_cast<const TString*>(word);
    positions_.Put(name, ++next);
    names.push_back(name);
  });
  WriteFile(names);
}

void TPositionManager::WriteFile(const std::vector<TString>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += kWrittenSeparator;
    text += names[i].Text();
  }
  text += "\n";
  RewriteFile(FilePath(), text);
}

}  // namespace vk
