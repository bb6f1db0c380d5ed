// TMap: an ordered map from text keys to word values (uintptr_t: pointers
// or numbers).
//
// Order: keys are sorted without regard to case; among keys equal without
// case, a later insertion comes after the earlier ones. Identity: a key is
// found only by an exact, case-sensitive match, so "Foo" and "foo" are two
// entries and "FOO" finds neither. Every lookup searches the whole run of
// keys equal without case for the exact one.
//
// A map may own its values: the destroyer given at construction receives
// every non-zero value the map gives up (replaced, removed, cleared or left
// at destruction); Take hands the value back instead.
//
// One iteration cursor: BeginIteration, then Next until false. Adding a key,
// Remove and Take clear the cursor (Next gives false until BeginIteration).
#ifndef VAULTKEEP_CORE_TMAP_H
#define VAULTKEEP_CORE_TMAP_H

#include <cstdint>
#include <map>

#include "vaultkeep/core/tstring.h"

class TMap {
 public:
  using Destroyer = void (*)(uintptr_t value);

  explicit TMap(Destroyer destroyer = nullptr);
  TMap(const TMap&) = delete;
  TMap& operator=(const TMap&) = delete;
  virtual ~TMap();

  // A new exact key adds an entry (and clears the cursor). An existing one
  // keeps its place: its old value, if not 0, goes to the destroyer (even
  // when it is `value` itself), then `value` is stored. False, with nothing
  // changed, when `key` is the invalid string or memory runs out.
  bool Set(const TString& key, uintptr_t value);
  // The same; the key text is copied only when it is new.
  bool Set(const char* key, uintptr_t value);

  // The value of the exact key, or 0.
  uintptr_t Find(const char* key) const;
  uintptr_t Find(const TString& key) const { return Find(key.Text()); }
  // Whether the exact key is present; its value goes to *value (if given).
  bool Lookup(const char* key, uintptr_t* value) const;
  bool Lookup(const TString& key, uintptr_t* value) const { return Lookup(key.Text(), value); }
  // Drops the exact key's entry and hands its value (if not 0) to the
  // destroyer. An absent key changes nothing.
  void Remove(const char* key);
  void Remove(const TString& key) { Remove(key.Text()); }
  // As Remove, but the value is handed back (0 when absent), not destroyed.
  uintptr_t Take(const char* key);
  uintptr_t Take(const TString& key) { return Take(key.Text()); }
  // Drops every entry, handing every non-zero value to the destroyer.
  void Clear();

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  // A number that changes whenever an entry is added, removed or given a
  // value, so that what is made from the entries can tell it is stale.
  uint64_t Generation() const { return generation_; }
  // Whoever changes the object an entry's value points to, in place, says
  // so here, so that the generation changes as for a new value.
  void ValueChanged() { ++generation_; }

  // Puts the cursor on the first entry in key order.
  void BeginIteration();
  // Gives the cursor's key and value (either pointer may be null) and moves
  // on; false when the cursor is cleared or past the last entry.
  bool Next(TString* key, uintptr_t* value);

  // Calls visit(const TString& key, uintptr_t value) for every entry in key
  // order, leaving the cursor alone (so it works on a const map). `visit`
  // must not change this map.
  template <typename Visit>
  void ForEachEntry(Visit visit) const {
    for (const auto& entry : entries_) visit(entry.first, entry.second);
  }

 private:
  struct NoCaseLess {
    using is_transparent = void;
    bool operator()(const TString& a, const TString& b) const { return CompareNoCase(a.Text(), b.Text()) < 0; }
    bool operator()(const TString& a, const char* b) const { return CompareNoCase(a.Text(), b) < 0; }
    bool operator()(const char* a, const TString& b) const { return CompareNoCase(a, b.Text()) < 0; }
  };
  using Entries = std::multimap<TString, uintptr_t, NoCaseLess>;

  Entries::iterator FindExact(const char* key);
  Entries::const_iterator FindExact(const char* key) const;
  // Stores `value` under the exact key `text` (made from `key` when new).
  template <typename Key>
  bool SetEntry(const char* text, const Key& key, uintptr_t value);
  void Destroy(uintptr_t value) const {
    if (value != 0 && destroyer_) destroyer_(value);
  }

  Destroyer destroyer_;
  Entries entries_;
  Entries::iterator cursor_;
  bool iterating_;
  uint64_t generation_ = 0;
};

#endif  // VAULTKEEP_CORE_TMAP_H
