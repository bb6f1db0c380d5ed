// The temporary titles: titles that play but are not saved, kept in memory
// by the database under their "moviename". They have no folder, no
// positions and no table name; the category "tempmovies" reaches them.
#ifndef VAULTKEEP_DATABASE_TEMP_MOVIES_MAP_H
#define VAULTKEEP_DATABASE_TEMP_MOVIES_MAP_H

#include "vaultkeep/database/data_set.h"
#include "vaultkeep/database/results.h"
#include "vaultkeep/database/title_data.h"

namespace vk {

class TTempMoviesMap : public TDataSetMap {
 public:
  TTempMoviesMap() = default;
  ~TTempMoviesMap() override = default;

  // "moviename" gives the row key; nothing else is answered.
  bool GetField(const TString& rowKey, const TString& field, TDataValue* out, TSupplement* supplement) override;
  // Nothing is accepted: a temporary title keeps the name it was inserted
  // under.
  bool SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement* supplement) override;
  TString GetKeyFieldName() const override { return TString("moviename"); }

  // The selection and update every row map shares (no table name test).
  bool Select(const TPtrGroup<TString>& fields, const TDataValueMap& where, const TString& orderBy,
              TResults* results, TSupplement* supplement);
  bool Update(const TDataValueMap& what, const TDataValueMap& where, TSupplement* supplement);

  TTempTitleData* Title(const TString& name) const { return static_cast<TTempTitleData*>(Row(name)); }
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_TEMP_MOVIES_MAP_H
