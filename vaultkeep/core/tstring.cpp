#include "vaultkeep/core/tstring.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vaultkeep/core/core_alloc.h"

namespace {

// The invalid string: one static representation every failed allocation
// falls back to. Its cached length is not valid, so Length() asks and gets
// 0; nothing ever writes its text.
struct InvalidBlock {
  TStringRep rep;
  char block[16];
};
static_assert(offsetof(InvalidBlock, block) == sizeof(TStringRep), "text must follow the header");
static_assert(offsetof(TStaticString<1>, block) == sizeof(TStringRep), "text must follow the header");

InvalidBlock g_invalid = {{1, 16, 16, 0, 0, TStringRep::kInvalid}, "\016Invalid String"};

TStaticString<1> g_emptyText("");

// A representation may be written in place only when this string is its
// one holder and it lives on the heap.
inline bool IsOwn(const TStringRep* rep) { return rep->refs == 1 && rep->kind == TStringRep::kHeap; }

inline void SetLength(TStringRep* rep, uint32_t length) {
  rep->length = length;
  rep->lengthValid = 1;
  rep->Block()[0] = length < 256 ? static_cast<char>(length) : 0;
}

// Records the length of a text just written: known exactly when the bytes
// held no NUL, else measured on demand.
inline void NoteLength(TStringRep* rep, uint32_t length, bool noNul) {
  if (noNul) {
    SetLength(rep, length);
  } else {
    rep->lengthValid = 0;
  }
}

// The decimal digits of `number` at the end of `buffer` (12 bytes); gives
// where they start.
char* FormatNumber(int32_t number, char* buffer, uint32_t* length) {
  char* end = buffer + 11;
  char* p = end;
  *p = '\0';
  uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) *--p = '-';
  *length = static_cast<uint32_t>(end - p);
  return p;
}

// The C locale's tolower, which is the one in force in this module (it
// never changes the locale): A-Z to a-z, every other byte as it is. Fixed
// in a table, so that no later locale change can reorder a sorted map.
struct LowerTable {
  unsigned char map[256];
  constexpr LowerTable() : map{} {
    for (int c = 0; c < 256; ++c) map[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
};
constexpr LowerTable kLower;

inline int LowerByte(unsigned char c) { return kLower.map[c]; }

}  // namespace

// The one shared empty string. Constant-initialized; its reference is the
// one the static text starts with.
const TString TString::kEmpty{&g_emptyText.rep, 0};

const TString& TString::Empty() { return kEmpty; }

TStringRep* TString::NewRep(uint32_t room) {
  auto* rep = static_cast<TStringRep*>(CoreAllocate(sizeof(TStringRep) + room));
  if (!rep) return nullptr;
  rep->refs = 1;
  rep->capacity = room;
  rep->room = room;
  rep->length = 0;
  rep->lengthValid = 0;
  rep->kind = TStringRep::kHeap;
  rep->Block()[0] = 0;
  rep->Text()[0] = '\0';
  return rep;
}

TStringRep* TString::TakeInvalid() {
  ++g_invalid.rep.refs;
  return &g_invalid.rep;
}

void TString::Free(TStringRep* rep) {
  if (rep->kind == TStringRep::kHeap) {
    std::free(rep);
  } else {
    // Static representations are never freed; the count restarts at 1.
    rep->refs = 1;
  }
}

void TString::BecomeInvalid() {
  TStringRep* old = rep_;
  rep_ = TakeInvalid();
  Release(old);
}

int32_t TString::MeasureLength() const {
  TStringRep* rep = rep_;
  if (rep->kind == TStringRep::kInvalid) return 0;
  SetLength(rep, static_cast<uint32_t>(std::strlen(rep->Text())));
  return static_cast<int32_t>(rep->length);
}

void TString::Init(const char* bytes, uint32_t count, bool noNul) {
  TStringRep* rep = NewRep(count + 2);
  if (!rep) {
    rep_ = TakeInvalid();
    return;
  }
  std::memcpy(rep->Text(), bytes, count);
  rep->Text()[count] = '\0';
  NoteLength(rep, count, noNul);
  rep_ = rep;
}

TString::TString() { Init("", 0, true); }

TString::TString(const char* text) {
  if (!text) text = "";
  Init(text, static_cast<uint32_t>(std::strlen(text)), true);
}

TString::TString(int32_t number) {
  char buffer[12];
  uint32_t length;
  const char* digits = FormatNumber(number, buffer, &length);
  Init(digits, length, true);
}

TString::TString(char c) { Init(&c, 1, c != '\0'); }

TString::TString(const char* bytes, uint32_t count, bool noNul) { Init(bytes, count, noNul); }

// Replaces the text by `count` bytes. In place when the representation is
// this string's own and its block has room; else a fresh block of exactly
// count + 2 bytes, filled before the old one is dropped (so `bytes` may
// point into the old text).
void TString::AssignBytes(const char* bytes, uint32_t count, bool noNul) {
  TStringRep* rep = rep_;
  if (rep->kind == TStringRep::kInvalid) return;
  uint32_t need = count + 2;
  if (IsOwn(rep) && need <= rep->room) {
    char* text = rep->Text();
    std::memmove(text, bytes, count);
    text[count] = '\0';
    if (need > rep->capacity) rep->capacity = need;
    NoteLength(rep, count, noNul);
    return;
  }
  TStringRep* fresh = NewRep(need);
  if (!fresh) {
    BecomeInvalid();
    return;
  }
  std::memcpy(fresh->Text(), bytes, count);
  fresh->Text()[count] = '\0';
  NoteLength(fresh, count, noNul);
  rep_ = fresh;
  Release(rep);
}

// Adds `count` bytes at the end. A representation shared with others is
// left to them and replaced by a fresh exact one; an own block that is too
// small grows by half again (at least to fit), so that appending byte by
// byte stays linear.
void TString::AppendBytes(const char* bytes, uint32_t count, bool noNul) {
  TStringRep* rep = rep_;
  if (rep->kind == TStringRep::kInvalid) return;
  uint32_t length = static_cast<uint32_t>(Length());
  uint32_t total = length + count;
  uint32_t need = total + 2;
  bool own = IsOwn(rep);
  if (own && need <= rep->room) {
    char* text = rep->Text();
    std::memmove(text + length, bytes, count);
    text[total] = '\0';
    if (need > rep->capacity) rep->capacity = need;
    NoteLength(rep, total, noNul);
    return;
  }
  uint32_t room = need;
  if (own) {
    uint64_t grown = static_cast<uint64_t>(rep->room) + rep->room / 2;
    if (grown > room && grown < 0x7FFFFFFFu) room = static_cast<uint32_t>(grown);
  }
  TStringRep* fresh = NewRep(room);
  if (!fresh) {
    BecomeInvalid();
    return;
  }
  fresh->capacity = need;
  char* text = fresh->Text();
  std::memcpy(text, rep->Text(), length);
  std::memcpy(text + length, bytes, count);
  text[total] = '\0';
  NoteLength(fresh, total, noNul);
  rep_ = fresh;
  Release(rep);
}

TString& TString::operator=(const char* text) {
  if (!text) text = "";
  AssignBytes(text, static_cast<uint32_t>(std::strlen(text)), true);
  return *this;
}

TString& TString::operator=(int32_t number) {
  char buffer[12];
  uint32_t length;
  const char* digits = FormatNumber(number, buffer, &length);
  AssignBytes(digits, length, true);
  return *this;
}

TString& TString::Assign(const char* bytes, int32_t count) {
  if (!bytes || count < 0) count = 0;
  AssignBytes(count ? bytes : "", static_cast<uint32_t>(count), false);
  return *this;
}

TString& TString::Append(const TString& other) {
  if (!other.IsValid()) return *this;
  int32_t count = other.Length();
  if (count == 0) return *this;
  // other may be this string: AppendBytes reads the old text before
  // dropping it and copies with memmove in place.
  AppendBytes(other.Text(), static_cast<uint32_t>(count), true);
  return *this;
}

TString& TString::Append(char c) {
  TStringRep* rep = rep_;
  // The common case of building a text byte by byte: room at hand.
  if (c != '\0' && rep->lengthValid && IsOwn(rep) && rep->length + 3 <= rep->room) {
    uint32_t length = rep->length;
    char* text = rep->Text();
    text[length] = c;
    text[length + 1] = '\0';
    if (length + 3 > rep->capacity) rep->capacity = length + 3;
    SetLength(rep, length + 1);
    return *this;
  }
  AppendBytes(&c, 1, c != '\0');
  return *this;
}

TString operator+(const TString& a, const TString& b) {
  TString result(a);
  result.Append(b);
  return result;
}

TString operator+(const TString& a, char c) {
  TString result(a);
  result.Append(c);
  return result;
}

int32_t TString::Find(const TString& part, int32_t start) const {
  if (!IsValid() || !part.IsValid()) return -1;
  if (start < 0) start = 0;
  if (start >= Length()) return -1;
  const char* text = Text();
  const char* hit = std::strstr(text + start, part.Text());
  return hit ? static_cast<int32_t>(hit - text) : -1;
}

TString TString::Substring(int32_t from, int32_t to) const {
  if (!IsValid()) return kEmpty;
  int32_t length = Length();
  if (from < 1) from = 0;
  if (from > length) from = length;
  if (to < 1) to = 0;
  if (to > length) to = length;
  if (to <= from) return kEmpty;
  return TString(Text() + from, static_cast<uint32_t>(to - from), true);
}

TString& TString::ReplaceAll(const TString& search, const TString& replacement) {
  if (!IsValid() || !search.IsValid() || !replacement.IsValid()) return *this;
  const char* s = search.Text();
  size_t searchLength = static_cast<size_t>(search.Length());
  if (searchLength == 0) return *this;
  const char* text = Text();
  const char* hit = std::strstr(text, s);
  if (!hit) return *this;

  // Searching the new text from just after the inserted replacement is
  // searching the old text from just after the hit: one pass over the old
  // text, counted first so the new text is allocated once.
  const char* r = replacement.Text();
  size_t replacementLength = static_cast<size_t>(replacement.Length());
  size_t length = static_cast<size_t>(Length());
  size_t hits = 0;
  for (const char* p = hit; p; p = std::strstr(p + searchLength, s)) ++hits;
  uint64_t total = static_cast<uint64_t>(length) - hits * searchLength + hits * replacementLength;
  if (total > 0x7FFFFFF0u) {
    BecomeInvalid();
    return *this;
  }
  TStringRep* fresh = NewRep(static_cast<uint32_t>(total) + 2);
  if (!fresh) {
    BecomeInvalid();
    return *this;
  }
  char* out = fresh->Text();
  const char* from = text;
  for (const char* p = hit; p; p = std::strstr(from, s)) {
    size_t before = static_cast<size_t>(p - from);
    std::memcpy(out, from, before);
    out += before;
    std::memcpy(out, r, replacementLength);
    out += replacementLength;
    from = p + searchLength;
  }
  size_t rest = length - static_cast<size_t>(from - text);
  std::memcpy(out, from, rest + 1);
  SetLength(fresh, static_cast<uint32_t>(total));
  // search or replacement may share the old representation: it goes last.
  TStringRep* old = rep_;
  rep_ = fresh;
  Release(old);
  return *this;
}

int32_t TString::NumberValue() const {
  // strtol with a 64-bit long would wrap where a 32-bit one saturates:
  // read wide, then saturate at the 32-bit limits.
  long long value = std::strtoll(Text(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

char* TString::GetBuffer(int32_t length) {
  if (length < 0) length = 0;
  TStringRep* rep = rep_;
  if (rep->kind != TStringRep::kInvalid && static_cast<uint32_t>(length) < rep->capacity) {
    if (!IsOwn(rep)) {
      // Same capacity, so the length still fits.
      TStringRep* fresh = NewRep(rep->capacity);
      if (fresh) {
        std::memcpy(fresh->Text(), rep->Text(), static_cast<size_t>(Length()) + 1);
        rep_ = fresh;
        Release(rep);
      } else {
        BecomeInvalid();
      }
    }
    if (IsValid()) {
      rep_->lengthValid = 0;
      return rep_->Text();
    }
  }
  size_t size = length > 0 ? static_cast<size_t>(length) : 1;
  auto* copy = static_cast<char*>(CoreAllocate(size));
  if (!copy) return nullptr;
  size_t kept = 0;
  if (length > 0) {
    kept = static_cast<size_t>(Length());
    if (kept > size - 1) kept = size - 1;
    std::memcpy(copy, Text(), kept);
  }
  copy[kept] = '\0';
  return copy;
}

void TString::ReleaseBuffer(char* buffer) {
  if (!buffer) return;
  if (buffer == rep_->Text()) {
    rep_->lengthValid = 0;
    return;
  }
  *this = static_cast<const char*>(buffer);
  std::free(buffer);
}

bool operator==(const TString& a, const TString& b) {
  if (a.rep_ == b.rep_) return true;
  // Cached lengths that differ settle it (the invalid string never has one).
  if (a.rep_->lengthValid && b.rep_->lengthValid && a.rep_->length != b.rep_->length) return false;
  return std::strcmp(a.Text(), b.Text()) == 0;
}

bool operator==(const TString& a, const char* b) { return std::strcmp(a.Text(), b ? b : "") == 0; }

TString LowerCase(const char* text) {
  if (!text) text = "";
  TString result(text);
  if (!result.IsValid()) return result;
  for (char* p = result.rep_->Text(); *p; ++p) {
    *p = static_cast<char>(LowerByte(static_cast<unsigned char>(*p)));
  }
  return result;
}

const char* FindNoCase(const char* text, const char* part) {
  if (!text || !part) return nullptr;
  // tolower maps byte to byte, so matching the lower-cased bytes in place
  // finds the same offset as searching lower-cased copies.
  if (*part == '\0') return text;
  int first = LowerByte(static_cast<unsigned char>(*part));
  for (const char* start = text; *start; ++start) {
    if (LowerByte(static_cast<unsigned char>(*start)) != first) continue;
    const char* t = start + 1;
    const char* p = part + 1;
    while (*p && *t &&
           (*t == *p || LowerByte(static_cast<unsigned char>(*t)) == LowerByte(static_cast<unsigned char>(*p)))) {
      ++t;
      ++p;
    }
    if (*p == '\0') return start;
    if (*t == '\0') return nullptr;
  }
  return nullptr;
}

int CompareNoCase(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++p, ++q) {
    unsigned char x = *p;
    unsigned char y = *q;
    if (x == y) {
      if (x == 0) return 0;
      continue;
    }
    int lx = LowerByte(x);
    int ly = LowerByte(y);
    if (lx != ly) return lx - ly;
  }
}

char* DuplicateText(const char* text) {
  if (!text) return nullptr;
  size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}
