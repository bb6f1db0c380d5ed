// The in-memory content of one title: its "misc" values and values set in
// memory (the data map), its embedding parameters, its movie URLs (the
// first is the title's own movie, its base address) and its folder.
// Sessions, the play menu and saving reach a title through its core.
#ifndef VAULTKEEP_DATABASE_TITLE_CORE_H
#define VAULTKEEP_DATABASE_TITLE_CORE_H

#include <cstdint>

#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/database_environment.h"

namespace vk {

// The kinds of address GetIdentifyingUrl gives.
enum TIdentifyingUrlKind : int32_t {
  kIdentifyingPageUrl = 0,  // the data value "pageurl"
  kIdentifyingMovieUrl = 1,  // the first URL
  kIdentifyingSendUrl = 2,  // the remote attribute "kpsendurl"
};

// Whether a field names an embedding parameter: it begins with "param" in
// any case. The parameter's name is the rest of the field's name.
bool IsParameterField(const TString& field);
TString ParameterNameOf(const TString& field);

class TTitleCore {
 public:
  // The picture icon's file in the media folder, and the media folder's
  // name in the title folder.
  static constexpr const char kPiconFileName[] = "__zontrix_picon__.bmp";
  static constexpr const char kMediaFolderName[] = "zkpmedia\\";

  TTitleCore() = default;
  TTitleCore(const TTitleCore&) = delete;
  TTitleCore& operator=(const TTitleCore&) = delete;
  virtual ~TTitleCore() = default;

  // The core's own answer for `field`:
  // 1. a name beginning "param" (any case) whose rest the parameter map
  //    holds gives that parameter;
  // 2. a name the data map holds gives that value;
  // 3. "movietype" sets *out to the first URL's type but answers false, so
  //    that a caller goes on asking (and the other levels leave *out);
  // 4. anything else: false.
  virtual bool GetValue(const TString& field, TDataValue* out);

  // The first URL; false when there is none.
  bool GetFirstUrl(TString* url) const;
  // Up to three characters after the last "." of the first URL ("" without
  // a URL or a dot; a dot inside a query counts).
  TString GetMovieType() const;
  const TString& GetFolder() const { return folder_; }
  void SetFolder(const TString& folder) { folder_ = folder; }
  // The title folder + "zkpmedia\".
  TString GetMediaFolder() const { return folder_ + TString(kMediaFolderName); }
  // The parameter's text (a number in decimal); "" when there is none.
  TString GetParameterText(const TString& name) const;
  // The attribute's value inside the parameter "kpremote"; "" when there
  // is none.
  TString GetRemoteAttribute(const TString& name) const;
  // The title's address on the web: the remote attribute "kpsendurl" when
  // it is not empty, else the data value "pageurl" when it is a non-empty
  // text, else the first URL ("" without one).
  void GetIdentifyingUrl(TString* url, TIdentifyingUrlKind* kind) const;
  // The old URL list moves into *oldUrls (whose earlier contents are
  // destroyed); the core takes copies of `urls`.
  void ReplaceUrls(const TPtrGroup<TString>& urls, TPtrGroup<TString>* oldUrls);

  TDataValueMap& Data() { return data_; }
  const TDataValueMap& Data() const { return data_; }
  TDataValueMap& Parameters() { return parameters_; }
  const TDataValueMap& Parameters() const { return parameters_; }
  TPtrGroup<TString>& Urls() { return urls_; }
  const TPtrGroup<TString>& Urls() const { return urls_; }

 private:
  TDataValueMap data_;
  TDataValueMap parameters_;
  TPtrGroup<TString> urls_;
  TString folder_;
};

// The core of a title on disk: "noads" and "allowzooming" are filled into
// the data map the first time they are asked for.
class TDiskTitleCore : public TTitleCore {
 public:
  // `environment` (not owned) outlives the core and answers for the host.
  explicit TDiskTitleCore(TDatabaseEnvironment& environment = DetachedEnvironment()) : environment_(&environment) {}

  // Before the answer of TTitleCore::GetValue, when the data map lacks it:
  // - "noads": the remote attribute "noads", stored as a text when not
  //   empty;
  // - "allowzooming": the number 1; for a movie of type "zcr" or "zir"
  //   (any case) the host's movie-file information decides, 1 when its
  //   flag comes back nonzero and 0 otherwise.
  bool GetValue(const TString& field, TDataValue* out) override;

 private:
  TDatabaseEnvironment* environment_;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_TITLE_CORE_H
