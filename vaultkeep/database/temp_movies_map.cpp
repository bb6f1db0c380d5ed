/*
 * Lets the shared row functions select and update titles held in memory, answering the row key for
 * "moviename" and refusing any field change made through the map itself.
 */
#include "vaultkeep/database/temp_movies_map.h"

#include "vaultkeep/database/table.h"

namespace vk {

bool TTempMoviesMap::GetField(const TString& rowKey, const TString& field, TDataValue* out, TSupplement*) {
  if (!IsField(field, "moviename")) return false;
  *out = TDataValue::Text(rowKey);
  return true;
}

bool TTempMoviesMap::SetField(TString&, const TString&, TDataValue&, TSupplement*) { return false; }

bool TTempMoviesMap::Select(const TPtrGroup<TString>& fields, const TDataValueMap& where, const TString& orderBy,
                            TResults* results, TSupplement* supplement) {
  // Nothing comes back from SelectRows here, so true does not mean that a row matched.
  SelectRows(this, fields, where, orderBy, results, supplement);
  return true;
}

bool TTempMoviesMap::Update(const TDataValueMap& what, const TDataValueMap& where, TSupplement* supplement) {
  UpdateRows(this, what, where, supplement);
  return true;
}

}  // namespace vk
