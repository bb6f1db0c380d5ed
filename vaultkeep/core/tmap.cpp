#include "vaultkeep/core/tmap.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// Where the exact key `key` is, searched through the whole run of keys equal
// to it without case (balancing may put any of them first). Gives whether
// it was found; *at is the entry, or else the end of the run: the place a
// new key equal without case to those goes, after them.
template <typename Map, typename Iterator>
bool LocateExact(Map& entries, const char* key, Iterator* at) {
  auto end = entries.end();
  auto it = entries.lower_bound(key);
  for (; it != end; ++it) {
    const char* text = it->first.Text();
    if (std::strcmp(text, key) == 0) {
      *at = it;
      return true;
    }
    if (CompareNoCase(text, key) != 0) break;
  }
  *at = it;
  return false;
}

}  // namespace

TMap::TMap(Destroyer destroyer) : destroyer_(destroyer), cursor_(entries_.end()), iterating_(false) {}

TMap::~TMap() { Clear(); }

TMap::Entries::iterator TMap::FindExact(const char* key) {
  Entries::iterator it;
  return LocateExact(entries_, key ? key : "", &it) ? it : entries_.end();
}

TMap::Entries::const_iterator TMap::FindExact(const char* key) const {
  Entries::const_iterator it;
  return LocateExact(entries_, key ? key : "", &it) ? it : entries_.end();
}

template <typename Key>
bool TMap::SetEntry(const char* text, const Key& key, uintptr_t value) {
  Entries::iterator it;
  ++generation_;
  if (LocateExact(entries_, text, &it)) {
    uintptr_t old = it->second;
    it->second = value;
    Destroy(old);
    return true;
  }
  TString stored(key);  // shares a TString key, copies a text
  if (!stored.IsValid()) return false;
  try {
    // Just before the end of the run of equal keys: after the earlier ones.
    entries_.emplace_hint(it, stored, value);
  } catch (const std::bad_alloc&) {
    return false;
  }
  iterating_ = false;
  return true;
}

bool TMap::Set(const TString& key, uintptr_t value) {
  if (!key.IsValid()) return false;
  return SetEntry(key.Text(), key, value);
}

bool TMap::Set(const char* key, uintptr_t value) {
  if (!key) key = "";
  return SetEntry(key, key, value);
}

uintptr_t TMap::Find(const char* key) const {
  auto it = FindExact(key);
  return it != entries_.end() ? it->second : 0;
}

bool TMap::Lookup(const char* key, uintptr_t* value) const {
  auto it = FindExact(key);
  if (it == entries_.end()) return false;
  if (value) *value = it->second;
  return true;
}

void TMap::Remove(const char* key) {
  auto it = FindExact(key);
  if (it == entries_.end()) return;
  uintptr_t value = it->second;
  entries_.erase(it);
  ++generation_;
  iterating_ = false;
  Destroy(value);
}

uintptr_t TMap::Take(const char* key) {
  auto it = FindExact(key);
  if (it == entries_.end()) return 0;
  uintptr_t value = it->second;
  entries_.erase(it);
  ++generation_;
  iterating_ = false;
  return value;
}

void TMap::Clear() {
  // Emptied first, so a destroyer that looks at this map sees it empty.
  Entries gone;
  gone.swap(entries_);
  ++generation_;
  iterating_ = false;
  cursor_ = entries_.end();
  for (const auto& entry : gone) Destroy(entry.second);
}

void TMap::BeginIteration() {
  cursor_ = entries_.begin();
  iterating_ = true;
}

bool TMap::Next(TString* key, uintptr_t* value) {
  if (!iterating_ || cursor_ == entries_.end()) return false;
  if (key) *key = cursor_->first;
  if (value) *value = cursor_->second;
  ++cursor_;
  return true;
}
