// URL texts: telling an absolute URL, taking it apart, resolving relative
// ones, and the local relative path under which a URL's file is stored.
// These work on the text alone (ResolveUrl also asks whether a relative
// text exists as a local path); "?" queries and "%" escapes are never
// decoded.
#ifndef VAULTKEEP_DATABASE_URL_UTILS_H
#define VAULTKEEP_DATABASE_URL_UTILS_H

#include "vaultkeep/core/tstring.h"

namespace vk {

// Whether the text begins with "http:", "https:", "ftp:" or "file:",
// without regard to case.
bool IsUrl(const TString& text);
// The same for the `length` bytes at `text`.
bool IsUrl(const char* text, int32_t length);

// The text up to and including its last "/"; "" when it has none.
TString UrlFolder(const TString& url);

// The URL with every "/../" step folded into the step before it: while the
// text holds "/../", the text before it is cut to its UrlFolder and the
// text after it appended ("a/b/../c" gives "a/c"). A ".." with nothing
// before it to fold stays ("a/../../b" gives "../b"); "..\" and a
// trailing "/.." are not steps and stay as they are.
TString RemoveDotDot(const TString& url);

// An absolute URL or path for `relative`: an absolute URL, or a text that
// exists as a local path, comes back unchanged. Otherwise the base up to
// and including its last "/" (when it has none, its last backslash) is
// put before it and the result goes through RemoveDotDot.
TString ResolveUrl(const TString& base, const TString& relative);

// The local relative path under which the file of `url` is stored, given
// the URL (or folder) it is relative to. Both texts are cut at their last
// "?" and have every ":" and "\" turned into "/"; when the URL then begins
// with the base's UrlFolder, byte for byte, only the rest is kept. Every
// "/" then becomes "\", except one directly followed by another "/", which
// becomes "_". With base and URL equal the result is the URL's file name.
// The result may still climb out of a folder: check it with
// StaysInsideFolder before joining it to one.
TString LocalName(const TString& base, const TString& url);

// Whether a relative local path (as LocalName gives it), joined to any
// folder, names something inside that folder. False when it is empty,
// begins with a backslash (or "/"), names a drive (holds a ":"), or has a
// ".." segment between separators or at either end. A segment of dots and
// blanks holding two or more dots ("...", ".. ") counts as "..", since
// Windows drops trailing dots and blanks from names. "%2e%2e" is a plain
// name: nothing here decodes escapes.
bool StaysInsideFolder(const TString& relativePath);

// The site part of an absolute URL: after the first ":" and the "/" that
// follow it, the text after the first "." up to the next "/"
// ("http://www.site.com/a" gives "site.com"). "" when no "/" follows, or
// when the text is not an absolute URL.
TString UrlDomain(const TString& url);

// The URL cut right after the first occurrence of its UrlDomain; "" when
// it has none.
TString UrlRoot(const TString& url);

// Whether a URL names a media file that a title update may store: it holds
// no "?", its extension (from the last ".") is one of the media, text and
// page extensions (without regard to case), and it holds no folder named
// "nosave" between two slashes or two backslashes (without regard to
// case).
bool IsSavableMediaUrl(const TString& url);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_URL_UTILS_H
