// TString: the module's text type. A TString is one pointer to a shared,
// reference-counted representation; copies share it and a change first
// makes it the changing string's own (copy on change). Nothing here throws:
// when memory runs out the string becomes the invalid string, whose text is
// "Invalid String" and which ignores every change.
//
// Lengths and indices are 32-bit. A text is NUL-terminated; Length() is
// always the length up to the first NUL.
#ifndef VAULTKEEP_CORE_TSTRING_H
#define VAULTKEEP_CORE_TSTRING_H

#include <cstddef>
#include <cstdint>

// The shared representation. One block holds this header and, right after
// it, `room` bytes: byte 0 is the length when it is under 256 (else 0), the
// text starts at byte 1 and is NUL-terminated. `capacity` is the requested
// length + 2; `room` (at least `capacity`) is what the block really holds,
// so that appending grows the block geometrically while the capacity a
// caller sees stays the one asked for.
struct TStringRep {
  enum Kind : uint8_t { kHeap = 0, kStatic = 1, kInvalid = 2 };

  int32_t refs;
  uint32_t capacity;
  uint32_t room;
  uint32_t length;      // the cached length, when lengthValid
  uint8_t lengthValid;  // cleared by every change to the text
  uint8_t kind;         // static ones are never freed

  char* Block() { return reinterpret_cast<char*>(this + 1); }
  char* Text() { return Block() + 1; }
};

// A representation with static storage, so that fixed texts (the empty
// string, markers) are shared without allocating. Constant-initialized:
// usable from any static initializer. Starts with one reference of its own,
// so its count never reaches 0 and no string ever changes it in place.
template <size_t N>
struct TStaticString {
  TStringRep rep;
  char block[N + 1];

  constexpr explicit TStaticString(const char (&text)[N])
      : rep{1, N + 1, N + 1, N - 1, 1, TStringRep::kStatic}, block{} {
    block[0] = N - 1 < 256 ? static_cast<char>(N - 1) : 0;
    for (size_t i = 0; i < N; ++i) block[i + 1] = text[i];
  }
};

class TString {
 public:
  // The empty text.
  TString();
  // A copy of `text` (null counts as empty).
  TString(const char* text);  // implicit on purpose: texts pass as TStrings
  // The decimal text of `number`, e.g. "-42".
  explicit TString(int32_t number);
  // The one character `c` ('\0' gives the empty text).
  explicit TString(char c);
  // Shares `other`'s representation.
  TString(const TString& other) : rep_(other.rep_) { ++rep_->refs; }
  // Shares a static text.
  template <size_t N>
  explicit TString(TStaticString<N>& text) : rep_(&text.rep) {
    ++rep_->refs;
  }
  ~TString() { Release(rep_); }

  // The shared empty string, the default value of text fields.
  static const TString& Empty();

  // Shares `other`'s representation (a reference is taken before the old
  // one is dropped, so self-assignment is harmless). This also makes an
  // invalid string valid again.
  TString& operator=(const TString& other) {
    TStringRep* taken = other.rep_;
    ++taken->refs;
    Release(rep_);
    rep_ = taken;
    return *this;
  }
  // The text becomes a copy of `text` (null counts as empty); `text` may
  // point into this string's own text.
  TString& operator=(const char* text);
  // The text becomes the decimal text of `number`.
  TString& operator=(int32_t number);
  // Not a number, not a text: say which.
  TString& operator=(char) = delete;
  // The text becomes exactly `count` bytes from `bytes`, then a NUL (a NUL
  // among them ends the text there).
  TString& Assign(const char* bytes, int32_t count);

  // The text, NUL-terminated, valid until this string changes or goes.
  const char* Text() const { return rep_->Text(); }
  // Bytes before the NUL; 0 for the invalid string.
  int32_t Length() const {
    return rep_->lengthValid ? static_cast<int32_t>(rep_->length) : MeasureLength();
  }
  // False for the invalid string.
  bool IsValid() const { return rep_->kind != TStringRep::kInvalid; }
  // The byte at `index`, signed; no range check.
  int8_t operator[](int32_t index) const { return static_cast<int8_t>(Text()[index]); }
  int8_t At(int32_t index) const { return (*this)[index]; }

  // Adds `other`'s text at the end (an invalid `other` adds nothing).
  TString& Append(const TString& other);
  TString& Append(char c);

  // The byte offset of the first occurrence of `part` at or after `start`
  // (a negative start counts as 0); -1 when either string is invalid, when
  // `start` is at or past the end, or when there is none.
  int32_t Find(const TString& part, int32_t start = 0) const;
  // Bytes [from, to): a bound below 1 counts as 0, one past the length as
  // the length; empty when to <= from. The empty string when this one is
  // invalid.
  TString Substring(int32_t from, int32_t to) const;
  // Replaces every occurrence of `search` by `replacement`, left to right;
  // the search goes on after the inserted replacement, so it never sees its
  // own output. Does nothing when any of the three is invalid or `search`
  // is empty.
  TString& ReplaceAll(const TString& search, const TString& replacement);
  // The leading decimal number, by strtol's rules for a 32-bit long (spaces,
  // a sign, digits; saturates at the 32-bit limits; 0 when there is none).
  int32_t NumberValue() const;

  // A buffer of `length` bytes to write a new text into. When `length` fits
  // this string's own text (capacity - 1 bytes: room for length - 1 bytes
  // and the NUL), that text is made this string's own and given out;
  // otherwise a separate heap block, holding the text cut to length - 1
  // bytes. Null when a separate block cannot be had. Hand it back with
  // ReleaseBuffer.
  char* GetBuffer(int32_t length);
  // Ends GetBuffer: for the own text the length is measured again; a
  // separate block becomes the text and is freed.
  void ReleaseBuffer(char* buffer);

  // How many strings share this representation (for tests).
  int32_t ShareCount() const { return rep_->refs; }

  friend bool operator==(const TString& a, const TString& b);
  friend TString LowerCase(const char* text);

 private:
  constexpr explicit TString(TStringRep* rep, int) : rep_(rep) {}
  TString(const char* bytes, uint32_t count, bool noNul);

  static TStringRep* NewRep(uint32_t room);
  static TStringRep* TakeInvalid();
  static void Release(TStringRep* rep) {
    if (--rep->refs == 0) Free(rep);
  }
  static void Free(TStringRep* rep);

  int32_t MeasureLength() const;
  void Init(const char* bytes, uint32_t count, bool noNul);
  void AssignBytes(const char* bytes, uint32_t count, bool noNul);
  void AppendBytes(const char* bytes, uint32_t count, bool noNul);
  void BecomeInvalid();

  static const TString kEmpty;

  TStringRep* rep_;
};

bool operator==(const TString& a, const TString& b);
bool operator==(const TString& a, const char* b);
inline bool operator==(const char* a, const TString& b) { return b == a; }
inline bool operator!=(const TString& a, const TString& b) { return !(a == b); }
inline bool operator!=(const TString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const TString& b) { return !(b == a); }

// A new string: `a`'s text followed by `b`'s (or by `c`).
TString operator+(const TString& a, const TString& b);
TString operator+(const TString& a, char c);

// Case-insensitive here means: bytes compared after the C locale's tolower
// (A-Z to a-z; every other byte, including those above 127, as it is).

// `text` with every byte through tolower.
TString LowerCase(const char* text);
// The first place in `text` where `part` matches without regard to case
// (a pointer into `text` itself), or null.
const char* FindNoCase(const char* text, const char* part);
// Compares byte by byte after tolower: <0, 0 or >0. Null counts as empty.
int CompareNoCase(const char* a, const char* b);
// A heap copy of `text` (std::malloc; the caller frees it), or null.
char* DuplicateText(const char* text);

#endif  // VAULTKEEP_CORE_TSTRING_H
