/*
 * Provides a stand-alone environment with fixed answers, held in one static object that is made on
 * the first call and shared by its callers.
 */
#include "vaultkeep/database/database_environment.h"

namespace vk {
namespace {

class TDetachedEnvironment : public TDatabaseEnvironment {
 public:
  void FireCallback(const char*, const TDataValueMap&) override {}
  int32_t MovieFileZoomFlag(const TString&) override { return 1; }
  bool CategoriesOnly() const override { return false; }
};

}  // namespace

TDatabaseEnvironment& DetachedEnvironment() {
  static TDetachedEnvironment environment;
  return environment;
}

}  // namespace vk
