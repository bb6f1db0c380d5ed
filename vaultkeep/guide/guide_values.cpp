/*
 * Reads and writes the guide's named texts in the registry and offers typed reads on top of them.
 * GetGuideValue and SetGuideValue open the path anew for each call and nothing is cached, so a
 * read sees what was last stored.
 */
#include "vaultkeep/guide/guide_values.h"

#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace {

constexpr char kGuideKey[] = "guide";
constexpr int32_t kDefaultGuideWidth = 770;
constexpr int32_t kDefaultGuideHeight = 360;

int32_t StoredNumber(const char* name, int32_t fallback) {
  // A stored 0 cannot be told from a missing number, so both give the fallback: a width of 0 reads
  // as 770.
  const int32_t number = GetGuideValue(name).NumberValue();
  return number == 0 ? fallback : number;
}

}  // namespace

TString GetGuideValue(const char* name) {
  TString text;
  GetText(OpenSubkey(OpenSubkey(OpenSiteKey(), kGuideKey), name), &text);
  return text;
}

void SetGuideValue(const char* name, const TString& text) {
  CreateSubkeyWithText(CreateSubkey(OpenSiteKey(), kGuideKey), name, text.Text());
}

void SetGuideValueIfNotEmpty(const char* name, const TString& text) {
  if (text.Length() > 0) SetGuideValue(name, text);
}

bool GuideQaMode() { return !OpenSubkey(OpenSiteKey(), "qamode").IsNone(); }

bool GetMachineGuideUrl(TString* url) {
  *url = GetGuideValue("machineguideurl");
  return url->Length() > 0;
}

bool GetAdUrl(TString* url) {
  *url = GetGuideValue("adurl");
  return url->Length() > 0;
}

bool GetGuideSize(int32_t* width, int32_t* height) {
  *width = StoredNumber("width", kDefaultGuideWidth);
  *height = StoredNumber("height", kDefaultGuideHeight);
  return true;
}

}  // namespace vk
