// The query context: while a table operation walks rows, the supplement
// holds one level per enclosing row (the row map and the row's key), from
// the outermost (level 1, a category) to the innermost (a title). A row
// that does not answer a field asks the supplement, which asks each
// level's map from the innermost out; so a title answers "categoryname"
// through the category level below it.
#ifndef VAULTKEEP_DATABASE_SUPPLEMENT_H
#define VAULTKEEP_DATABASE_SUPPLEMENT_H

#include <cstdint>
#include <vector>

#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TDataSetMap;
class TFavoritesManager;

class TSupplement {
 public:
  // `favorites` (not owned, may be null) is what the operations that keep
  // the favorites in step reach through GetFavorites.
  explicit TSupplement(TFavoritesManager* favorites);
  TSupplement(const TSupplement&) = delete;
  TSupplement& operator=(const TSupplement&) = delete;
  virtual ~TSupplement() = default;

  // Adds the innermost level: `table` (not owned) and the row key.
  void Push(TDataSetMap* table, const TString& rowKey);
  // Drops the innermost level (nothing when there is none).
  void Pop();
  int32_t Depth() const { return depth_; }

  // Asks each level's map, from the innermost out, for `field` of that
  // level's row; the first that answers ends the search with true. None
  // answering gives false and leaves *out as it was.
  bool GetValue(const TString& field, TDataValue* out);
  // Offers `value` as `field` to each level's map, from the innermost out;
  // the first that accepts ends with true. A map that renames its row
  // changes the key this level holds.
  bool SetValue(const TString& field, const TDataValue& value);
  // For every level from the innermost out: the level map's key field name
  // mapped to the level's row key (for a title: "moviename" and
  // "categoryname").
  void GetKeyContext(TDataValueMap* out) const;
  // The level's row key ("" for a level that is not there), counted from 1.
  TString KeyAt(int32_t level) const;

  TFavoritesManager* GetFavorites() const { return favorites_; }

 private:
  // One level: its map (not owned) and its row key.
  struct Level {
    TDataSetMap* table;
    TString key;
  };

  // Level n (from 1) at index n - 1, so the vector is the map from level
  // number to table and row key, and its size the depth.
  std::vector<Level> levels_;
  int32_t depth_;
  TFavoritesManager* favorites_;
};

// Holds one level for as long as it lives: Push when made, Pop when
// destroyed, so every path out of a walk drops the level it added. A null
// supplement does nothing.
class TSupplementContext {
 public:
  TSupplementContext(TSupplement* supplement, TDataSetMap* table, const TString& rowKey)
      : supplement_(supplement) {
    if (supplement_) supplement_->Push(table, rowKey);
  }
  TSupplementContext(const TSupplementContext&) = delete;
  TSupplementContext& operator=(const TSupplementContext&) = delete;
  ~TSupplementContext() {
    if (supplement_) supplement_->Pop();
  }

 private:
  TSupplement* supplement_;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_SUPPLEMENT_H
