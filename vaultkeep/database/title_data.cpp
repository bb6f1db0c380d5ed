/*
 * Joins a title's core to the tables around it, with TDataSet as the last resort for a field
 * neither the row nor its core answers. A disk title takes its place fields straight from the
 * enclosing tables, while a temporary title asks its core first and so lets stored values win.
 * Across a reload the picture member is taken from the data map and put back, since the metadata
 * writer leaves it out.
 */
#include "vaultkeep/database/title_data.h"

#include <cstring>
#include <new>

#include "vaultkeep/database/url_utils.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace {

constexpr char kPiconMember[] = "piconmember";

// The fields the enclosing tables own.
bool IsPlaceField(const TString& field) {
  return IsField(field, "categoryname") || IsField(field, "moviename") || IsField(field, "position") ||
         IsField(field, "favorite") || IsField(field, "favoritenumber");
}

}  // namespace

TString RelativeToMachineFolder(const TString& path) {
  TString machineFolder;
  GetMachineFolder(&machineFolder);
  return LocalName(machineFolder, path);
}

void TTitleData::SaveTransient(TDataValueMap* map) { map->SetValue(TString(kPiconMember), TransientPicture()); }

void TTitleData::RestoreTransient(const TDataValueMap& map) { RestorePicture(map.GetValue(kPiconMember)); }

TDataValue TTitleData::TransientPicture() { return GetTitleCore()->Data().GetValue(kPiconMember); }

void TTitleData::RestorePicture(const TDataValue& value) {
  TDataValueMap& data = GetTitleCore()->Data();
  // The number 0 is what a title without a picture member carries: it
  // answers the same without an entry, so none is made for it (every
  // rescan would otherwise give every title one).
  if (value == TDataValue::Number(0) && !data.Lookup(kPiconMember, nullptr)) return;
  // The number 0 gets here too when an entry exists, so it overwrites an old picture instead of
  // leaving it in place.
  data.SetValue(TString(kPiconMember), value);
}

void TDiskTitleData::ReloadRead(const TString& tableFolder, const TString& name, const TFileBytes* metadata,
                                bool keepTransient) {
  // The bytes are the title's own only when its folder is the one they
  // were read below.
  const TString& folder = title_.Folder();
  const int32_t parent = tableFolder.Length();
  const int32_t own = name.Length();
  // With the table folder "C:\m\cat\" (9) and the name "zuma" (4), the folder must be
  // "C:\m\cat\zuma\", 9 + 4 + 1 = 14 characters. The length is tested first, which keeps both
  // compares inside the text. They compare bytes, so a difference in case alone also takes the
  // slower way.
  if (folder.Length() != parent + own + 1 || std::memcmp(folder.Text(), tableFolder.Text(), parent) != 0 ||
      std::memcmp(folder.Text() + parent, name.Text(), own) != 0 || folder.Text()[parent + own] != '\\') {
    TTitleData::ReloadRead(tableFolder, name, metadata, keepTransient);
    return;
  }
  // The picture member is carried as RestoreTransient carries it.
  title_.LoadMetadataRead(metadata, keepTransient ? kPiconMember : nullptr);
}

bool TDiskTitleData::GetValue(TSupplement* supplement, const TString& field, TDataValue* out) {
  if (IsPlaceField(field)) return TDataSet::GetValue(supplement, field, out);
  TDiskTitleCore& core = title_.Core();
  TString first;
  if (IsField(field, "moviepathname") && core.GetFirstUrl(&first)) {
    const TString local = LocalName(first, first);
    // A file name that would climb out of the media folder names no file
    // of this title.
    if (StaysInsideFolder(local)) {
      TString relative = RelativeToMachineFolder(core.GetMediaFolder() + local);
      relative.ReplaceAll(TString("#"), TString("%25"));
      *out = TDataValue::Text(relative);
      return true;
    }
  } else if (IsField(field, "piconpathname")) {
    *out = TDataValue::Text(RelativeToMachineFolder(core.GetMediaFolder() + TString(TTitleCore::kPiconFileName)));
    return true;
  }
  // For "movietype" the core fills *out yet answers false, so *out must not be reset before the
  // supplement is asked.
  if (core.GetValue(field, out)) return true;
  return TDataSet::GetValue(supplement, field, out);
}

bool TDiskTitleData::SetValue(TSupplement* supplement, const TString& field, const TDataValue& value) {
  if (IsField(field, kPiconMember)) {
    // Stored under the fixed lower-case name, however the caller spelt it, because the transient
    // methods look it up by that name.
    title_.Core().Data().SetValue(TString(kPiconMember), value);
    return true;
  }
  return TDataSet::SetValue(supplement, field, value);
}

bool TTempTitleData::GetValue(TSupplement* supplement, const TString& field, TDataValue* out) {
  // Values set by SetValue for "piconmember", "piconpathname" and the parameters come back from
  // here. A data value named "categoryname" or "moviepathname" would hide the answers below.
  if (core_.GetValue(field, out)) return true;
  TString first;
  if (IsField(field, "moviepathname") && core_.GetFirstUrl(&first)) {
    *out = TDataValue::Text(first);
    return true;
  }
  if (IsField(field, "categoryname")) {
    *out = TDataValue::Text(TString(kTempMoviesCategory));
    return true;
  }
  return TDataSet::GetValue(supplement, field, out);
}

bool TTempTitleData::SetValue(TSupplement* supplement, const TString& field, const TDataValue& value) {
  if (IsField(field, kPiconMember) || IsField(field, "piconpathname")) {
    core_.Data().SetValue(LowerCase(field.Text()), value);
    return true;
  }
  if (IsField(field, "moviepathname")) {
    const TString url = NameOf(value);
    TPtrGroup<TString> urls;
    TPtrGroup<TString> old;
    if (TString* copy = new (std::nothrow) TString(url)) urls.Append(copy);
    core_.ReplaceUrls(urls, &old);
    core_.SetFolder(UrlFolder(url));
    return true;
  }
  // A bare "param" has no name to store under and goes on to the supplement. Otherwise the name
  // keeps its spelling: "paramKpWidth" is stored as "KpWidth", and the core still finds it in any
  // case.
  if (IsParameterField(field) && ParameterNameOf(field).Length() > 0) {
    core_.Parameters().SetValue(ParameterNameOf(field), value);
    return true;
  }
  return TDataSet::SetValue(supplement, field, value);
}

}  // namespace vk
