/*
 * Answers a title's fields from three stores in memory: a data map, a parameter map and a list of
 * URLs. GetValue tries the parameters, then the data, then what the first URL tells, so a stored
 * value wins over a derived one. The order of the URLs matters, since type and movie file come
 * from entry 0. The disk core first fills two missing values into the data map, then lets the base
 * lookup find them.
 */
#include "vaultkeep/database/title_core.h"

#include <new>

#include "vaultkeep/database/data_set.h"
#include "vaultkeep/database/parameter_text.h"
#include "vaultkeep/database/url_utils.h"

namespace vk {
namespace {

constexpr int32_t kMovieTypeLength = 3;

constexpr char kParameterPrefix[] = "param";
constexpr int32_t kParameterPrefixLength = 5;

// A key the map lacks reads as the number 0, so the number test turns away a missing value too.
bool IsNonEmptyText(const TDataValue& value) { return !value.IsNumber() && value.TextValue().Length() > 0; }



}  // namespace

// "param" alone passes as well, with an empty parameter name, so a caller that stores must test
// the name's length.
bool IsParameterField(const TString& field) {
  return field.Length() >= kParameterPrefixLength &&
         CompareNoCase(field.Substring(0, kParameterPrefixLength).Text(), kParameterPrefix) == 0;
}

TString ParameterNameOf(const TString& field) {
  return IsParameterField(field) ? TString(field.Text() + kParameterPrefixLength) : TString();
}

bool TTitleCore::GetValue(const TString& field, TDataValue* out) {
  if (IsParameterField(field)) {
    const TString rest = ParameterNameOf(field);
    uintptr_t word = 0;
    bool held = parameters_.Lookup(rest, &word);
    // Names compare without regard to case; the exact spelling is only the
    // quick way there.
    if (!held) {
      parameters_.ForEachEntry([&](const TString& name, uintptr_t value) {
        // The walk goes on after a match; testing held keeps the first one when several names
        // differ only in case.
        if (!held && CompareNoCase(name.Text(), rest.Text()) == 0) held = true, word = value;
      });
    }
    // A zero word means the key is held without a value object: it still counts as found and gives
    // a default value.
    if (held) {
      *out = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
      return true;
    }
  }
  uintptr_t word = 0;
  if (data_.Lookup(field, &word)) {
    *out = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
    return true;
  }
  if (IsField(field, "movietype")) {
    *out = TDataValue::Text(GetMovieType());
    return false;
  }
  return false;
}

bool TTitleCore::GetFirstUrl(TString* url) const {
  const TString* first = urls_.At(0);
  if (!first) return false;
  *url = *first;
  return true;
}

TString TTitleCore::GetMovieType() const {
  const TString* first = urls_.At(0);
  if (!first) return TString();
  const char* text = first->Text();
  int32_t dot = -1;
  for (int32_t i = 0; text[i]; ++i) {
    if (text[i] == '.') dot = i;
  }
  if (dot < 0) return TString();
  return first->Substring(dot + 1, dot + 1 + kMovieTypeLength);
}

TString TTitleCore::GetParameterText(const TString& name) const {
  uintptr_t word = 0;
  if (!parameters_.Lookup(name, &word) || !word) return TString();
  return NameOf(*reinterpret_cast<const TDataValue*>(word));
}

TString TTitleCore::GetRemoteAttribute(const TString& name) const {
  TString value;
  if (!GetParameter(GetParameterText(TString("kpremote")), name, &value)) return TString();
  return value;
}

void TTitleCore::GetIdentifyingUrl(TString* url, TIdentifyingUrlKind* kind) const {
  const TString sendUrl = GetRemoteAttribute(TString("kpsendurl"));
  if (sendUrl.Length() > 0) {
    *url = sendUrl;
    *kind = kIdentifyingSendUrl;
    return;
  }
  const TDataValue pageUrl = data_.GetValue("pageurl");
  if (IsNonEmptyText(pageUrl)) {
    *url = pageUrl.TextValue();
    *kind = kIdentifyingPageUrl;
    return;
  }
  *kind = kIdentifyingMovieUrl;
  if (!GetFirstUrl(url)) *url = TString();
}

void TTitleCore::ReplaceUrls(const TPtrGroup<TString>& urls, TPtrGroup<TString>* oldUrls) {
  oldUrls->Clear();
  // The old list is copied out before Clear destroys it. `urls` must not be the core's own list,
  // which is empty by the second loop.
  for (int32_t i = 0; i < urls_.Count(); ++i) {
    if (TString* moved = new (std::nothrow) TString(*urls_.At(i))) oldUrls->Append(moved);
  }
  urls_.Clear();
  for (int32_t i = 0; i < urls.Count(); ++i) {
    if (!urls.At(i)) continue;
    if (TString* copy = new (std::nothrow) TString(*urls.At(i))) urls_.Append(copy);
  }
}

bool TDiskTitleCore::GetValue(const TString& field, TDataValue* out) {
  TDataValueMap& data = Data();
  if (IsField(field, "noads") && !data.Lookup("noads", nullptr)) {
    const TString noAds = GetRemoteAttribute(TString("noads"));
    // An empty attribute is not stored, so the next request looks for it again. "allowzooming"
    // below is stored whatever the result, so the host is not asked again while that entry stays.
    if (noAds.Length() > 0) data.SetValue(TString("noads"), TDataValue::Text(noAds));
  } else if (IsField(field, "allowzooming") && !data.Lookup("allowzooming", nullptr)) {
    int32_t allow = 1;
    const TString type = GetMovieType();
    TString first;
    if ((CompareNoCase(type.Text(), "zcr") == 0 || CompareNoCase(type.Text(), "zir") == 0) && GetFirstUrl(&first)) {
      const TString local = LocalName(first, first);
      // A name that climbs out of the media folder names no movie file of
      // this title: the host is not asked about it.
      if (StaysInsideFolder(local)) allow = environment_->MovieFileZoomFlag(GetMediaFolder() + local) != 0 ? 1 : 0;
    }
    data.SetValue(TString("allowzooming"), TDataValue::Number(allow));
  }
  return TTitleCore::GetValue(field, out);
}

}  // namespace vk
