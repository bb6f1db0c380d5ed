// The user's order of the rows of one folder, kept in the positions file
// "metadata.txt" directly in that folder: the row names in order,
// separated by "/ " and ended by "\n" (a text file). A file that separates
// its names by commas is read too. Row names never hold "/".
//
// The positions file is replaced whole (platform::FileReplacement: a
// temporary file of the writer's own, flushed and renamed over the old
// one), so neither a crash nor a second writer leaves a truncated or mixed
// list.
#ifndef VAULTKEEP_DATABASE_POSITION_MANAGER_H
#define VAULTKEEP_DATABASE_POSITION_MANAGER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

// Row name to position (the 32-bit position held in the word).
class TPositionMap : public TMap {
 public:
  TPositionMap() : TMap(nullptr) {}
  // Whether the exact name is there; its position into *position.
  bool Get(const TString& name, int32_t* position) const;
  bool Put(const TString& name, int32_t position);
};

// Padded position text to row name (owning the name copies); built only
// while saving.
class TReversePositionMap : public TMap {
 public:
  TReversePositionMap() : TMap(&DeleteName) {}

 private:
  static void DeleteName(uintptr_t name);
};

// The row names a positions file's text lists, in file order: the text
// split at "/" when it holds one, else at ","; each piece trimmed of tab,
// line feed, carriage return and blank and cut at a zero byte; empty
// pieces dropped.
std::vector<std::string> ListedRowNames(const char* text, int32_t length);

class TFileBytes;

class TPositionManager {
 public:
  // Hears, during a rescan of a folder whose rows need "metadata.txt", of
  // each row as it is found, with what its "metadata.txt" held.
  class TRowVisitor {
   public:
    // The name the row of the subfolder `entry` goes by, text for text:
    // the visitor may give one it holds already.
    virtual TString RowName(const std::string& entry) { return TString(entry.c_str()); }
    // The subfolder `name` is a row; `metadata` holds the text of its
    // "metadata.txt", or is null when that file could not be read.
    virtual void RowFound(const TString& name, const TFileBytes* metadata) = 0;

   protected:
    ~TRowVisitor() = default;
  };

  static constexpr const char kFileName[] = "metadata.txt";
  // The position of the first row the positions file does not list.
  static constexpr int32_t kFirstUnlisted = 0x3FFFFFFF;

  // `folder` ends in a backslash. With `rowsNeedMetadata`, only subfolders
  // holding a file "metadata.txt" are rows.
  TPositionManager(const TString& folder, bool rowsNeedMetadata);
  TPositionManager(const TPositionManager&) = delete;
  TPositionManager& operator=(const TPositionManager&) = delete;
  virtual ~TPositionManager() = default;

  // Rebuilds the map from the folder: every subfolder (each, without
  // "metadata.txt" when rows need one, skipped) in the file system's order
  // gets a provisional position after all listed ones; the names the
  // positions file lists then get 1, 2, 3, ... in file order. The file is
  // rewritten when it lists a name twice or one with no subfolder, or
  // misses one; a file that lists exactly the subfolders stays untouched.
  // When rows need metadata, reading a subfolder's "metadata.txt" is what
  // tells whether it is a row, and `visitor` (may be null) hears of each
  // row with what was read, before the positions file is read.
  void Rescan(TRowVisitor* visitor = nullptr);

  // The row's position; 0 when the map does not hold the name. Asking for
  // the rows in name order costs a constant time per row.
  int32_t GetPosition(const TString& name) const;
  bool HasName(const TString& name) const { return positions_.Lookup(name, nullptr); }
  // Puts the named row (added when absent) just before the row holding
  // position p (after all rows when p is beyond the last, first when p is
  // 0 or negative), then saves.
  bool SetPosition(const TString& name, int32_t position);
  // Renames the folder entry `oldName` for the requested name. A request
  // that differs from the old name other than in case is sanitised and
  // made unique in the folder (a request that sanitises to the old name
  // itself keeps it); a change of case alone is taken as it is. On
  // success the position moves to the new name, the file is saved and
  // *newName holds the name used. False, changing nothing, when the file
  // system refuses.
  bool Rename(const TString& oldName, const TString& requested, TString* newName);
  // Drops the name and saves.
  void Remove(const TString& name);
  // Renumbers the rows 1, 2, 3, ... in the order of their positions and
  // writes the positions file (a file that cannot be written leaves the
  // order renumbered in memory, and the failure is logged). Always true.
  bool Save();

  const TString& Folder() const { return folder_; }
  // The folder, after the table's folder was renamed or moved.
  void SetFolder(const TString& folder) { folder_ = folder; }
  bool RowsNeedMetadata() const { return rowsNeedMetadata_ != 0; }
  const TPositionMap& Positions() const { return positions_; }
  TString FilePath() const { return folder_ + TString(kFileName); }

 private:
  struct Entry {
    int64_t position;
    TString name;
  };
  // Renumbers `entries` by position and writes the file.
  void SaveOrder(const std::vector<Entry>& entries);
  void WriteFile(const std::vector<TString>& names);
  // The position map changed: the index is made again when next asked.
  void PositionsChanged() { indexValid_ = false; }

  uint8_t rowsNeedMetadata_;
  TString folder_;
  TPositionMap positions_;
  // The position map's entries in its order, for GetPosition, and the
  // index of the last one found there: a walk in name order finds each
  // next row right after it.
  mutable std::vector<std::pair<TString, int32_t>> index_;
  mutable bool indexValid_ = false;
  mutable size_t lastFound_ = 0;
  // What the last rescan that saved nothing was a function of: the keyed
  // hash and size of its rows and positions file, and the map's change
  // count after it.
  struct LastRescan {
    uint64_t tag = 0;
    size_t size = 0;
    uint64_t generation = 0;
    bool valid = false;
  };
  LastRescan last_;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_POSITION_MANAGER_H
