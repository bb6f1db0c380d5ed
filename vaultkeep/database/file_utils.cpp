#include "vaultkeep/database/file_utils.h"

#include <string>
#include <vector>

#include "platform/files.h"

namespace vk {

namespace {

// DirEntry's one cached search. The entry it stands on (name and
// attributes) is the search's current entry.
struct WalkCache {
  std::string pattern;  // folder + "*.*"; empty when no search is cached
  int32_t index = -1;   // the index of the current entry
  platform::FolderSearch search;

  void Reset() {
    search.Close();
    pattern.clear();
    index = -1;
  }
};

WalkCache& Cache() {
  static WalkCache cache;
  return cache;
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

bool EndsWithBackslash(const TString& text) {
  int32_t length = text.Length();
  return length > 0 && text[length - 1] == '\\';
}

// The text with one trailing backslash dropped.
TString WithoutTrailingBackslash(const TString& text) {
  return EndsWithBackslash(text) ? text.Substring(0, text.Length() - 1) : text;
}

// The text made to end in a backslash.
TString WithTrailingBackslash(const TString& text) {
  return EndsWithBackslash(text) ? text : text + '\\';
}

// The search pattern of a folder given with or without its backslash.
std::string PatternFor(const TString& folder) {
  std::string pattern(folder.Text());
  if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
  pattern += "*.*";
  return pattern;
}

// Moves the search to the next entry that is not "." or "..".
bool NextCounted(platform::FolderSearch& search) {
  do {
    if (!search.Next()) return false;
  } while (IsDotEntry(search.name()));
  return true;
}

struct Entry {
  TString name;
  bool folder;
};

// Every entry of `folder`, in walk order. The walk runs to its end, which
// also closes the cached search, before the caller touches any entry.
std::vector<Entry> ListEntries(const TString& folder) {
  std::vector<Entry> entries;
  TString name;
  for (int32_t index = 0;; ++index) {
    uint32_t found = DirEntry(folder, index, &name);
    if (found == 0) break;
    entries.push_back(Entry{name, (found & kDirEntryFolder) != 0});
  }
  return entries;
}

enum class TreeMode { kCopy, kMove, kDelete };

// Paths hold at most this many characters. A copy or move makes no entry
// it could not walk and remove again: a folder must leave room for its
// search pattern, a file must fit. (Under Wine a file copy can create a
// file past the limit that no other call reaches afterwards, so a failed
// MoveFolder could not clean it up.)
constexpr int32_t kMaxPathLength = 260;
constexpr int32_t kPatternLength = 4;  // "\*.*"

bool FolderFits(const TString& folder) { return folder.Length() + kPatternLength <= kMaxPathLength; }
bool FileFits(const TString& file) { return file.Length() <= kMaxPathLength; }

// The tree routine: `source` and `target` are full paths without a
// trailing backslash (`target` unused when deleting).
bool WalkTree(TreeMode mode, const TString& source, const TString& target) {
  if (!source.IsValid() || !target.IsValid()) return false;
  if (!PathExists(source)) return false;
  if (mode != TreeMode::kDelete && (!FolderFits(target) || !platform::CreateFolder(target.Text()))) return false;

  const std::vector<Entry> entries = ListEntries(source);
  for (const Entry& entry : entries) {
    if (!entry.folder) continue;
    TString targetChild = mode == TreeMode::kDelete ? TString::Empty() : target + '\\' + entry.name;
    if (!WalkTree(mode, source + '\\' + entry.name, targetChild)) return false;
  }
  for (const Entry& entry : entries) {
    if (entry.folder) continue;
    const TString sourceFile = source + '\\' + entry.name;
    if (!sourceFile.IsValid()) return false;
    bool done = false;
    if (mode == TreeMode::kDelete) {
      done = platform::DeleteFile(sourceFile.Text());
    } else {
      const TString targetFile = target + '\\' + entry.name;
      if (!targetFile.IsValid() || !FileFits(targetFile)) return false;
      done = mode == TreeMode::kCopy ? platform::CopyNewFile(sourceFile.Text(), targetFile.Text())
                                     : platform::MoveEntry(sourceFile.Text(), targetFile.Text());
    }
    if (!done) return false;
  }
  if (mode == TreeMode::kCopy) return true;
  return platform::RemoveFolder(source.Text());
}

// folder + name as the tree routine takes it: the folder ends in a
// backslash, the name has none.
TString TreePath(const TString& folder, const TString& name) {
  return WithTrailingBackslash(folder) + WithoutTrailingBackslash(name);
}

}  // namespace

uint32_t DirEntry(const TString& folder, int32_t index, TString* name) {
  if (name) *name = TString::Empty();
  if (index < 0) return 0;
  WalkCache& cache = Cache();
  std::string pattern = PatternFor(folder);
  if (!(cache.index >= 0 && index > cache.index && pattern == cache.pattern)) {
    cache.Reset();
    if (!cache.search.First(pattern.c_str())) return 0;
    cache.pattern.swap(pattern);
    if (IsDotEntry(cache.search.name()) && !NextCounted(cache.search)) {
      cache.Reset();
      return 0;
    }
    cache.index = 0;
  }
  while (cache.index < index) {
    if (!NextCounted(cache.search)) {
      cache.Reset();
      return 0;
    }
    ++cache.index;
  }
  uint32_t result = kDirEntryFound;
  if (cache.search.isHidden()) result |= kDirEntryHidden;
  if (cache.search.isFolder()) result |= kDirEntryFolder;
  if (name) *name = cache.search.name().c_str();
  return result;
}

void EndDirWalk() { Cache().Reset(); }

bool PathExists(const TString& path, bool* isFolder) {
  if (isFolder) *isFolder = false;
  TString stripped = WithoutTrailingBackslash(path);
  // "C:" alone names the current folder of drive C, not its root.
  if (stripped.Length() == 2 && stripped[1] == ':' && EndsWithBackslash(path)) stripped = path;
  uint32_t attributes = 0;
  if (!stripped.IsValid() || !platform::GetAttributes(stripped.Text(), &attributes)) return false;
  if (isFolder) *isFolder = (attributes & platform::kAttrFolder) != 0;
  return true;
}

uint64_t FileSize(const TString& path) {
  uint64_t size = 0;
  if (!platform::GetFileSize(path.Text(), &size)) return 0;
  return size;
}

bool MakeFolders(const TString& path) {
  bool isFolder = false;
  if (PathExists(path, &isFolder) && isFolder) return true;
  const TString parent = ParentFolder(path);
  if (parent.Length() == 0) return true;
  if (!MakeFolders(parent)) return false;
  const TString folder = WithoutTrailingBackslash(path);
  if (!folder.IsValid()) return false;
  if (platform::CreateFolder(folder.Text())) return true;
  // Someone else may have made it meanwhile: what counts is that it is a
  // folder now.
  return PathExists(path, &isFolder) && isFolder;
}

TString ParentFolder(const TString& path) {
  const char* text = path.Text();
  int32_t end = path.Length();
  if (end > 0 && text[end - 1] == '\\') --end;
  while (end > 0 && text[end - 1] != '\\') --end;
  return path.Substring(0, end);
}

bool EnsureParentFolders(const TString& path) { return MakeFolders(ParentFolder(path)); }

bool RenameEntry(const TString& folder, const TString& oldName, const TString& newName) {
  const TString from = folder + oldName;
  const TString to = folder + newName;
  if (!from.IsValid() || !to.IsValid()) return false;
  return platform::MoveEntry(from.Text(), to.Text());
}

bool CopyTree(const TString& folder, const TString& name, const TString& targetFolder,
              const TString& targetName) {
  return WalkTree(TreeMode::kCopy, TreePath(folder, name), TreePath(targetFolder, targetName));
}

bool MoveTree(const TString& folder, const TString& name, const TString& targetFolder,
              const TString& targetName) {
  return WalkTree(TreeMode::kMove, TreePath(folder, name), TreePath(targetFolder, targetName));
}

bool DeleteTree(const TString& folder, const TString& name) {
  return WalkTree(TreeMode::kDelete, TreePath(folder, name), TString::Empty());
}

bool MoveFolder(const TString& folder, const TString& name, const TString& targetFolder,
                const TString& targetName) {
  if (!PathExists(targetFolder)) return false;
  if (PathExists(TreePath(targetFolder, targetName))) return false;
  if (!CopyTree(folder, name, targetFolder, targetName)) {
    DeleteTree(targetFolder, targetName);
    return false;
  }
  DeleteTree(folder, name);
  return true;
}

uint64_t TreeSize(const TString& folder) {
  const TString base = WithTrailingBackslash(folder);
  uint64_t total = 0;
  for (const Entry& entry : ListEntries(base)) {
    const TString path = base + entry.name;
    total += entry.folder ? TreeSize(path) : FileSize(path);
  }
  return total;
}

}  // namespace vk
