// TKey: one heap copy of a NUL-terminated key text.
#ifndef VAULTKEEP_CORE_TKEY_H
#define VAULTKEEP_CORE_TKEY_H

class TKey {
 public:
  // A copy of `text` (null counts as empty).
  explicit TKey(const char* text = "");
  TKey(const TKey& other);
  virtual ~TKey();

  // Frees the old copy and makes a new one (safe when `other` is this key).
  TKey& operator=(const TKey& other);
  TKey& operator=(const char* text);

  // The key's text; empty when its copy could not be allocated.
  const char* Text() const { return text_ ? text_ : ""; }

 private:
  char* text_;
};

#endif  // VAULTKEEP_CORE_TKEY_H
