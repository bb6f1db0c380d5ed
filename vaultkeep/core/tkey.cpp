/*
 * Holds a key as its own heap copy, remade on assignment and released with std::free.
 */
#include "vaultkeep/core/tkey.h"

#include <cstdlib>

#include "vaultkeep/core/tstring.h"

TKey::TKey(const char* text) : text_(DuplicateText(text ? text : "")) {}

TKey::TKey(const TKey& other) : text_(DuplicateText(other.Text())) {}

TKey::~TKey() { std::free(text_); }

// Reads through Text(), so a source whose copy failed counts as empty.
TKey& TKey::operator=(const TKey& other) { return *this = other.Text(); }

TKey& TKey::operator=(const char* text) {
  // Copy first: `text` may be this key's own.
  char* copy = DuplicateText(text ? text : "");
  std::free(text_);
  text_ = copy;
  return *this;
}
