/*
 * Takes URL and path texts apart by plain byte searches and builds new ones from the pieces.
 * ResolveUrl joins a relative text to the base's folder and passes the result through
 * RemoveDotDot, which cuts with UrlFolder. LocalName turns a URL into a backslashed relative path
 * but does not judge it, so a caller must ask StaysInsideFolder before using the result on disk.
 * UrlRoot rests on UrlDomain, which in turn accepts only what IsUrl accepts.
 */
#include "vaultkeep/database/url_utils.h"

#include <cstring>
#include <string>

#include "vaultkeep/database/file_utils.h"

namespace vk {

namespace {

// The offset of the last `c` in the text, or -1.
int32_t LastIndexOf(const TString& text, char c) {
  const char* found = std::strrchr(text.Text(), c);
  return found ? static_cast<int32_t>(found - text.Text()) : -1;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the `length` bytes at `text` begin with `prefix` (given in lower
// case) without regard to case.
bool StartsWithNoCase(const char* text, int32_t length, const char* prefix) {
  for (int32_t i = 0; prefix[i]; ++i) {
    // The length is tested before the byte is read, so a text shorter than the prefix answers
    // false without a read past its end.
    if (i >= length || LowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

// LocalName's normal form: the text before its last "?", with every ":"
// and "\" turned into "/".
std::string NormalisedUrl(const TString& text) {
  int32_t query = LastIndexOf(text, '?');
  std::string normal(text.Text(), static_cast<size_t>(query >= 0 ? query : text.Length()));
  for (char& c : normal) {
    if (c == ':' || c == '\\') c = '/';
  }
  return normal;
}

// A segment Windows would read as the parent folder: dots and blanks
// only, with at least two dots (trailing dots and blanks of a name are
// dropped, so ".. " and "..." come to "..").
bool ClimbsUp(const char* segment, size_t length) {
  size_t dots = 0;
  for (size_t i = 0; i < length; ++i) {
    if (segment[i] == '.') {
      ++dots;
    } else if (segment[i] != ' ') {
      return false;
    }
  }
  // A single "." stays in the same folder and passes, as does an empty segment; ". ." holds two
  // dots and counts as climbing.
  return dots >= 2;
}

const char* const kSavableExtensions[] = {
    ".aif", ".aiff", ".au",  ".cct", ".cst", ".zcr", ".zir", ".gif", ".htm", ".html",
    ".jpeg", ".jpg", ".mov", ".qt",  ".rmf", ".kpa", ".kpf", ".kpt", ".wav", ".txt",
};

}  // namespace

bool IsUrl(const TString& text) { return IsUrl(text.Text(), text.Length()); }

bool IsUrl(const char* text, int32_t length) {
  return StartsWithNoCase(text, length, "http:") || StartsWithNoCase(text, length, "file:") ||
         StartsWithNoCase(text, length, "ftp:") || StartsWithNoCase(text, length, "https:");
}

// Without a "/" the index is -1, so the cut length is 0 and the result is empty.
TString UrlFolder(const TString& url) { return url.Substring(0, LastIndexOf(url, '/') + 1); }

TString RemoveDotDot(const TString& url) {
  static const TString kStep("/../");
  TString text = url;
  // Each round removes at least three bytes, so this ends.
  for (int32_t at = text.Find(kStep); at >= 0; at = text.Find(kStep)) {
    // For "a/b/../c" the step is found at 3: "a/b" is cut to "a/", the text from 7 on is "c", and
    // the round gives "a/c".
    text = UrlFolder(text.Substring(0, at)) + text.Substring(at + 4, text.Length());
  }
  return text;
}

TString ResolveUrl(const TString& base, const TString& relative) {
  if (IsUrl(relative) || PathExists(relative)) return relative;
  int32_t cut = LastIndexOf(base, '/');
  if (cut < 0) cut = LastIndexOf(base, '\\');
  // A base with neither separator leaves cut at -1, so nothing of it is kept and the relative text
  // stands alone.
  return RemoveDotDot(base.Substring(0, cut + 1) + relative);
}

TString LocalName(const TString& base, const TString& url) {
  const std::string normalBase = NormalisedUrl(base);
  std::string rest = NormalisedUrl(url);
  const size_t folderLength = normalBase.rfind('/') == std::string::npos ? 0 : normalBase.rfind('/') + 1;
  // A URL shorter than the folder compares unequal and stays whole, so the erase never runs past
  // its end.
  if (rest.compare(0, folderLength, normalBase, 0, folderLength) == 0) rest.erase(0, folderLength);
  std::string local(rest);
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '/') local[i] = i + 1 < rest.size() && rest[i + 1] == '/' ? '_' : '\\';
  }
  return TString(local.c_str());
}

bool StaysInsideFolder(const TString& relativePath) {
  const char* text = relativePath.Text();
  if (!relativePath.IsValid() || *text == '\0') return false;
  if (*text == '\\' || *text == '/') return false;
  if (std::strchr(text, ':')) return false;
  for (const char* segment = text;;) {
    size_t length = std::strcspn(segment, "\\/");
    if (ClimbsUp(segment, length)) return false;
    // A trailing separator leads to one last empty segment, which ends here as inside.
    if (segment[length] == '\0') return true;
    segment += length + 1;
  }
}

TString UrlDomain(const TString& url) {
  if (!IsUrl(url)) return TString::Empty();
  // IsUrl has matched a prefix that ends in ":", so the search cannot come back null.
  const char* p = std::strchr(url.Text(), ':') + 1;
  while (*p == '/') ++p;
  const char* dot = std::strchr(p, '.');
  if (!dot) return TString::Empty();
  const char* start = dot + 1;
  const char* slash = std::strchr(start, '/');
  if (!slash) return TString::Empty();
  TString domain;
  domain.Assign(start, static_cast<int32_t>(slash - start));
  return domain;
}

TString UrlRoot(const TString& url) {
  const TString domain = UrlDomain(url);
  if (domain.Length() == 0) return TString::Empty();
  return url.Substring(0, url.Find(domain) + domain.Length());
}

bool IsSavableMediaUrl(const TString& url) {
  const char* text = url.Text();
  if (std::strchr(text, '?')) return false;
  // The pointer includes the dot, as the table's entries do. A URL whose last dot is in its host
  // gives something like ".com/a", which matches no entry.
  const char* extension = std::strrchr(text, '.');
  if (!extension) return false;
  bool known = false;
  for (const char* savable : kSavableExtensions) {
    if (CompareNoCase(extension, savable) == 0) known = true;
  }
  if (!known) return false;
  return !FindNoCase(text, "/nosave/") && !FindNoCase(text, "\\nosave\\");
}

}  // namespace vk
