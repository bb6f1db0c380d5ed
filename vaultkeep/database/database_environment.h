// What the database needs of the machine around it: the movies' callbacks,
// the host's answer about a movie file, and the categories-only mode. The
// scripting layer implements it and hands it to the database when it makes
// it; the database holds it (not owned) and never reaches past it.
#ifndef VAULTKEEP_DATABASE_DATABASE_ENVIRONMENT_H
#define VAULTKEEP_DATABASE_DATABASE_ENVIRONMENT_H

#include <cstdint>

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TDatabaseEnvironment {
 public:
  virtual ~TDatabaseEnvironment() = default;

  // Calls the movies' callback `name` (lower case) with `data`; nothing
  // when no movie registered one.
  virtual void FireCallback(const char* name, const TDataValueMap& data) = 0;
  // The host's flag for the movie file at `path`, for "allowzooming": 1
  // when the host does not answer.
  virtual int32_t MovieFileZoomFlag(const TString& path) = 0;
  // Categories-only mode: category rows without title tables, rescans
  // without favorites. Asked each time, since the mode may start while a
  // database is open.
  virtual bool CategoriesOnly() const = 0;
  // The preferences were changed through SetInfo (the guide takes its
  // ping switch from them again). Nothing by default.
  virtual void PreferencesChanged(const TDataValueMap& preferences) { (void)preferences; }
};

// An environment of nothing, for a database on its own (tests, tools): no
// movie hears anything, every movie file may zoom, the mode is off.
TDatabaseEnvironment& DetachedEnvironment();

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_DATABASE_ENVIRONMENT_H
