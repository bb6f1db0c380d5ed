/*
 * Keeps settings as text in the default values of registry subkeys, with RegKey owning each open
 * handle. The open and create functions give a none key on failure, and the functions that take a
 * key test for none, so calls can be chained without checks between them. Numbers travel through
 * the same text pair, SetText and GetText. The statistics hang below the player's key and the
 * machine folder below the site's key, whose name comes from SiteName.
 */
#include "vaultkeep/desktop/reg_store.h"

#include <cstdio>
#include <string>

#include "vaultkeep/desktop/settings.h"

namespace vk {
namespace {

constexpr const char kMachineFolderName[] = "zontrixviviruzay";
// Subkey names that need this many bytes or more end an enumeration.

platform::RegHandle Duplicate(platform::RegHandle handle) {
  platform::RegHandle copy = 0;
  // Each RegKey closes its own handle, so a copy needs a second one; sharing the number would
  // close it twice. If the reopening fails, the copy is none.
  if (handle == 0 || !platform::RegOpenKey(handle, "", &copy)) return 0;
  return copy;
}

}  // namespace

RegKey::RegKey(const RegKey& other) : handle_(Duplicate(other.handle_)) {}

RegKey& RegKey::operator=(const RegKey& other) {
  if (this != &other) {
    const platform::RegHandle copy = Duplicate(other.handle_);
    Close();
    // When the duplication failed this is 0, so the key becomes none and does not keep its former
    // handle.
    handle_ = copy;
  }
  return *this;
}

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    // The source gives up the handle, or its destructor would close the one just taken over.
    other.handle_ = 0;
  }
  return *this;
}

RegKey::~RegKey() { Close(); }

void RegKey::Close() {
  if (handle_ != 0) platform::RegCloseKey(handle_);
  // Zero marks the key as none, so a later Close, such as the destructor's, does nothing.
  handle_ = 0;
}

RegKey OpenRootKey(const char* path) {
  platform::RegHandle handle = 0;
  if (!platform::RegCreateKey(platform::kHkeyCurrentUser, path, &handle)) return RegKey();
  return RegKey(handle);
}

RegKey CreateSubkey(const RegKey& parent, const char* name) {
  platform::RegHandle handle = 0;
  if (parent.IsNone() || !platform::RegCreateKey(parent.handle(), name, &handle)) return RegKey();
  return RegKey(handle);
}

RegKey OpenSubkey(const RegKey& parent, const char* name) {
  platform::RegHandle handle = 0;
  if (parent.IsNone() || !platform::RegOpenKey(parent.handle(), name, &handle)) return RegKey();
  return RegKey(handle);
}

RegKey CreateSubkeyWithText(const RegKey& parent, const char* name, const char* text) {
  RegKey key = CreateSubkey(parent, name);
  // The outcome of the write is not passed on: a key that is not none shows that the subkey
  // exists, not that the text was stored.
  SetText(key, text);
  return key;
}

void DeleteSubkeyTree(const RegKey& parent, const char* name) {
  RegKey key = OpenSubkey(parent, name);
  if (key.IsNone()) return;
  // Children go first, because Win32's RegDeleteKey refuses a key that still has subkeys. The
  // recursion empties each child before deleting it.
  SubkeyEnumerator children(key);
  TString child;
  while (children.Next(&child)) DeleteSubkeyTree(key, child.Text());
  key = RegKey();
  platform::RegDeleteKey(parent.handle(), name);
}

bool SetText(const RegKey& key, const char* text) {
  return !key.IsNone() && platform::RegSetDefaultText(key.handle(), text);
}

bool GetText(const RegKey& key, TString* text) {
  std::string value;
  if (key.IsNone() || !platform::RegGetDefaultText(key.handle(), &value)) return false;
  *text = value.c_str();
  return true;
}

bool SetNumber(const RegKey& key, int32_t n) {
  // The longest number, "-2147483648", takes 11 characters and the terminator, well within 32
  // bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(n));
  return SetText(key, text);
}

bool GetNumber(const RegKey& key, int32_t* n) {
  TString text;
  if (!GetText(key, &text)) return false;
  // strtol's long is 64 bits wide natively: a number beyond the 32-bit
  // limits would wrap there and saturate on Win32.
  *n = text.NumberValue();
  return true;
}

// The walk runs on the enumerator's own copy of the key, so the caller may close its key
// meanwhile. key_ must stay declared before walk_, since members are initialised in that order.
SubkeyEnumerator::SubkeyEnumerator(const RegKey& key) : key_(key), walk_(key_.IsNone() ? 0 : key_.handle()) {}

bool SubkeyEnumerator::Next(TString* name) {
  std::string next;
  if (!walk_.Next(&next)) return false;
  *name = next.c_str();
  return true;
}

RegKey OpenSiteKey() {
  const std::string path = std::string("Software\\") + SiteName().Text();
  return OpenRootKey(path.c_str());
}

RegKey OpenPlayerKey() { return OpenRootKey("Software\\Orvalis\\Corvane 8"); }

bool CountStatistic(const char* name, int32_t* count) {
  const RegKey statistics = CreateSubkey(OpenPlayerKey(), "statistics");
  RegKey counter = OpenSubkey(statistics, name);
  TString text;
  // Creating also opens a subkey that is already there, so a counter that merely lacks its value
  // gets "0" in place.
  if (counter.IsNone() || !GetText(counter, &text)) counter = CreateSubkeyWithText(statistics, name, "0");
  int32_t n = 0;
  // Fails when the counter could not be opened or made, since reading a none key answers false.
  // Otherwise a stored "41" gives n = 41 and "42" is written.
  if (!GetNumber(counter, &n)) return false;
  SetNumber(counter, n + 1);
  if (count) *count = n + 1;
  return true;
}

void SetMachineFolder(const char* path) { CreateSubkeyWithText(OpenSiteKey(), kMachineFolderName, path); }

bool GetMachineFolder(TString* path) {
  // The machine log reads this for every line it writes: the key and its
  // value are read in one step.
  const std::string key = std::string("Software\\") + SiteName().Text() + "\\" + kMachineFolderName;
  std::string text;
  if (!platform::RegGetDefaultTextAt(platform::kHkeyCurrentUser, key.c_str(), &text)) {
    // The site key is made on a miss, as opening it always did.
    OpenSiteKey();
    return false;
  }
  // An empty value counts as no folder, and `path` is left untouched.
  if (text.empty()) return false;
  *path = text.c_str();
  return true;
}

}  // namespace vk
