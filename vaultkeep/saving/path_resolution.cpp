/*
 * Answers the host's path requests by trying a fixed series of mappings and writing the first one
 * that works back into the request. ResolvePath takes a snapshot of the asked path in a
 * TResolveContext, then a TResolver runs the chain and may swap a web answer for its local copy.
 * Steps that answer with a media or machine-folder file first check that it exists, while those
 * that answer with an address do not. The final path is read back from the request to decide which
 * address the session records as pending.
 */
#include "vaultkeep/saving/path_resolution.h"

#include <cstring>
#include <string>

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/database/url_utils.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/saving/glue.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

constexpr char kGuidePath[] = "##GUIDE_PATH";

// One request text as the glue gives it; empty when it gives nothing.
TString RequestText(void* request, int32_t kind) {
  char buffer[kRequestTextSize];
  // Terminated before the call so an untouched buffer reads as empty, and after it so a text that
  // fills the buffer still ends.
  buffer[0] = '\0';
  GlueGetRequestText(request, kind, buffer, sizeof buffer);
  buffer[sizeof buffer - 1] = '\0';
  return TString(buffer);
}

std::string Std(const TString& text) { return std::string(text.Text(), static_cast<size_t>(text.Length())); }

TString Replaced(const TString& text, char from, char to) {
  std::string result = Std(text);
  for (char& c : result) {
    if (c == from) c = to;
  }
  return TString(result.c_str());
}

// The stored guide value "machineguideurl".
TString MachineGuideUrl() {
  TString url;
  GetText(OpenSubkey(OpenSubkey(OpenSiteKey(), "guide"), "machineguideurl"), &url);
  return url;
}

class TResolver {
 public:
  explicit TResolver(TResolveContext& context) : c_(context) {
    // A non-null title_ implies a non-null c_.session, and hasFirst_ implies title_. The steps
    // rely on this when they use the session after testing only the title.
    title_ = c_.session ? c_.session->Title() : nullptr;
    hasFirst_ = title_ && title_->GetFirstUrl(&first_);
    if (title_) media_ = title_->GetMediaFolder();
  }

  // The chain; true when a step succeeded.
  bool Run() {
    if (GuidePath()) return true;
    if (UrlToLocal(c_.requestedPath)) return Logged("UrlToLocalResolve", false);
    if (MachineFolder()) return true;
    if (Standard()) return Logged("StandardResolve", false);
    if (PrimaryMovieRelative()) return Logged("PrimaryMovieRelativeResolve", false);
    if (PrimaryMovieRelativeLegacy()) return Logged("PrimaryMovieRelativeResolve_Legacy", false);
    if (PathnameOperator()) return Logged("VerbolPathnameOperatorResolve", false);
    if (RemoveLeadingSlash()) return Logged("RemoveLeadingSlashResolve", false);
    if (PrimaryUrl()) return Logged("PrimaryUrlResolve", true);
    // Last because it checks no file: with a title and some base it succeeds, so a step placed
    // after it would hardly be reached.
    if (MissingLocalToUrl()) return Logged("MissingLocalToUrlResolve", true);
    Log("FAILED TO RESOLVE", false);
    return false;
  }

  // After a success: a web address whose local copy exists goes to it.
  void Remap() {
    // Looks at the current answer, not the asked path: PrimaryUrl, for one, leaves a web address
    // that may itself have a local copy.
    if (UrlToLocal(Now())) Log("***REMAP UrlToLocalResolve", false);
  }

  // The request's path as it stands now: read from the host once after
  // each change the chain made.
  const TString& Now() {
    if (!nowRead_) {
      now_ = RequestText(c_.request, kGlueRequestPath);
      nowRead_ = true;
    }
    return now_;
  }

 private:
  void Set(const char* path) {
    GlueSetRequestPath(c_.request, path);
    // The cache is dropped rather than filled with `path`, so Now() reports what the request
    // really holds.
    nowRead_ = false;
  }

  bool SetIfExists(const TString& candidate) {
    if (!PathExists(candidate)) return false;
    Set(candidate.Text());
    return true;
  }

  bool Try(const char* candidate) {
    uint8_t resolved = 0;
    GlueTryRequestPath(c_.request, candidate, &resolved);
    // Cleared even when the try fails, so whatever the call left in the request is read afresh.
    nowRead_ = false;
    return resolved != 0;
  }

  // The title's local copy of `url`, inside the media folder (an empty
  // name is the folder itself).
  bool MediaCopy(const TString& url, TString* path) const {
    const TString local = LocalName(first_, url);
    if (local.Length() > 0 && !StaysInsideFolder(local)) return false;
    *path = media_ + local;
    return true;
  }

  // A path relative to the media folder, inside it.
  bool MediaRelative(const TString& relative, TString* path) const {
    if (relative.Length() > 0 && !StaysInsideFolder(relative)) return false;
    *path = media_ + relative;
    return true;
  }

  bool GuidePath() {
    if (CompareNoCase(c_.requestedPath.Text(), kGuidePath) != 0) return false;
    const TString url = MachineGuideUrl();
    // Without a stored value the request stays as it is and the chain goes on.
    if (url.Length() == 0) return false;
    Set(url.Text());
    return true;
  }

  bool UrlToLocal(const TString& text) {
    if (!title_ || !hasFirst_) return false;
    const TString folded = RemoveDotDot(text);
    TString candidate;
    // The order of the tests matters: a local name is derived only for a web address, and the
    // request changes only when that file exists, so a miss leaves it untouched for the next step.
    return IsUrl(folded) && MediaCopy(folded, &candidate) && SetIfExists(candidate);
  }

  bool MachineFolder() {
    const TString& root = Module().rootFolder;
    // With an empty root the candidate would be the bare relative path, tied to no folder.
    if (root.Length() == 0) return false;
    TString relative = c_.relativePath;
    // Replaced before the containment test, so the text tested is the text used: "a%25b.gif"
    // becomes "a#b.gif". An empty relative path resolves to the root folder itself.
    relative.ReplaceAll(TString("%25"), TString("#"));
    // Only what lies below the machine folder.
    return (relative.Length() == 0 || StaysInsideFolder(relative)) && SetIfExists(root + relative);
  }

  bool Standard() { return Try(nullptr); }

  bool PrimaryMovieRelative() {
    TString candidate;
    // A relative path of "art/ship.gif" is looked for as "art\ship.gif" below the media folder;
    // the legacy step looks for "http__\art\ship.gif" there.
    return title_ && MediaRelative(Replaced(c_.relativePath, '/', '\\'), &candidate) && SetIfExists(candidate);
  }

  bool PrimaryMovieRelativeLegacy() {
    TString candidate;
    return title_ && MediaRelative(TString("http__\\") + Replaced(c_.relativePath, '/', '\\'), &candidate) &&
           SetIfExists(candidate);
  }

  bool PathnameOperator() {
    const std::string text = Std(c_.requestedPath);
    if (text.empty() || text[0] != '@' || !title_) return false;
    TString movieUrl;
    // The playing movie's file is turned back into its address first, because the separators after
    // "@" climb levels of the address, not of the local folders.
    if (!c_.session->FindUrlOfLocalFile(TTypeUtils(Module().interfaces).ActiveMoviePath(), false, &movieUrl)) {
      return false;
    }
    std::string url = Std(movieUrl);
    // Each leading separator cuts one level off the movie's address. For a movie at
    // site/a/b/movie.x, "@:pic.gif" gives site/a/b/pic.gif and "@::pic.gif" gives site/a/pic.gif;
    // without a separator nothing is cut, and the rest is added after movie.x.
    size_t at = 1;
    for (; at < text.size() && (text[at] == '/' || text[at] == '\\' || text[at] == ':'); ++at) {
      const size_t slash = url.rfind('/');
      // More separators than the address has levels: nothing to name.
      if (slash == std::string::npos) return false;
      url.erase(slash);
    }
    std::string rest = text.substr(at);
    for (char& ch : rest) {
      if (ch == '\\' || ch == ':') ch = '/';
    }
    url += "/" + rest;
    TString candidate;
    return hasFirst_ && MediaCopy(TString(url.c_str()), &candidate) && SetIfExists(candidate);
  }

  bool RemoveLeadingSlash() {
    const char* text = c_.requestedPath.Text();
    // Drops one slash only: "/pic.gif" is tried as "pic.gif", "//pic.gif" as "/pic.gif".
    return text[0] == '/' && Try(text + 1);
  }

  bool PrimaryUrl() {
    if (!title_ || !hasFirst_) return false;
    const TString asked = Module().rootFolder + c_.requestedPath;
    const TString own = media_ + LocalName(first_, first_);
    // Only names are compared, so the title's own first file is recognised even when it is absent
    // from the disk.
    if (CompareNoCase(asked.Text(), own.Text()) != 0) return false;
    Set(first_.Text());
    return true;
  }

  bool MissingLocalToUrl() {
    if (!title_) return false;
    TString base;
    // The requesting movie's address is the preferred base; the title's first URL stands in when
    // that movie's file has no known address.
    if (!c_.session->FindUrlOfLocalFile(RequestText(c_.request, kGlueRequestMoviePath), false, &base)) {
      if (!hasFirst_) return false;
      base = first_;
    }
    const bool web = IsUrl(base);
    const std::string baseText = Std(base);
    // The base is cut after its last separator, which stays on the folder; without a separator the
    // folder is empty. For a web base ending in games/play.x, "art\ship.gif" becomes
    // games/art/ship.gif on that site, while "/art/ship.gif" is joined to the site's root.
    const size_t cut = baseText.rfind(web ? '/' : '\\');
    const std::string folder = cut == std::string::npos ? std::string() : baseText.substr(0, cut + 1);
    std::string relative = Std(c_.relativePath);
    // Converted before the test for a leading slash below, so "\art" also counts as starting at
    // the root of a web base.
    if (IsUrl(TString(folder.c_str()))) {
      for (char& ch : relative) {
        if (ch == '\\' || ch == ':') ch = '/';
      }
    }
    const std::string path =
        !relative.empty() && relative[0] == '/' ? Std(UrlRoot(TString(folder.c_str()))) + relative : folder + relative;
    Set(path.c_str());
    return true;
  }

  bool Logged(const char* name, bool withCopy) {
    Log(name, withCopy);
    return true;
  }

  // "path_resolve> <name> <asked> -> <now>", with the local copy of the
  // answer's address when asked for, as one line.
  void Log(const char* name, bool withCopy) {
    TMachineLogFile log;
    if (!log.IsOn()) return;
    // Read only once the log is known to be on, which spares a call to the host.
    const TString& now = Now();
    log.Write("path_resolve> ");
    log.Write(name);
    log.Write(" ");
    log.Write(c_.requestedPath.Text());
    log.Write(" -> ");
    log.Write(now.Text());
    if (withCopy && hasFirst_) {
      log.Write(" (");
      log.Write(media_.Text());
      log.Write(LocalName(first_, now).Text());
      log.Write(")");
    }
    log.Write("\n");
  }

  // Held by reference: the context must outlive the resolver.
  TResolveContext& c_;
  TTitleCore* title_ = nullptr;
  bool hasFirst_ = false;
  TString first_;
  TString media_;
  bool nowRead_ = false;
  TString now_;
};

}  // namespace

TString RelativeRequestPath(const TString& requested, const TString& baseFolder) {
  const std::string base = Std(baseFolder);
  // An empty base gets ":" as its folder, so a request that does not begin with ":" comes back
  // whole.
  const char separator = base.find('\\') != std::string::npos ? '\\' : ':';
  std::string folder = base;
  if (folder.empty() || folder.back() != separator) folder += separator;
  const char* a = requested.Text();
  const char* b = folder.c_str();
  // With base "C:\games", a request for "C:\games\art\a.gif" leaves "art\a.gif"; the added
  // separator keeps the result from starting with one. The match goes by characters, not whole
  // folder names, so "C:\gold\a.gif" leaves "old\a.gif".
  while (*a && *b && *a == *b) {
    ++a;
    ++b;
  }
  return TString(a);
}

TResolveContext::TResolveContext(void* requestHandle, TSession* currentSession)
    : session(currentSession), request(requestHandle) {
  requestedPath = RequestText(request, kGlueRequestPath);
  relativePath = RelativeRequestPath(requestedPath, RequestText(request, kGlueRequestMovieFolder));
}

void ResolvePath(void* request) {
  TSession* session = CurrentSession();
  TResolveContext context(request, session);
  TResolver resolver(context);
  if (resolver.Run()) resolver.Remap();
  // A local answer of the session's title is a stream to report.
  if (!session) return;
  // Reached after a failed chain too; the path is then whatever the request still holds.
  const TString& result = resolver.Now();
  if (IsUrl(result)) return;
  TString address;
  if (session->FindUrlOfLocalFile(result, false, &address)) {
    session->RecordPending(address);
  } else if (IsUrl(context.requestedPath)) {
    // The local answer maps to no known address, but the asked path was one, so that is recorded
    // instead.
    session->RecordPending(context.requestedPath);
  }
}

int32_t LocalPathToUrl(char* buffer, uint32_t size) {
  // A zero size must stop here, since size - 1 below would wrap around.
  if (!buffer || size == 0) return 0;
  TSession* session = CurrentSession();
  // The path ends at its NUL or at the end of the buffer.
  TString path;
  const auto* end = static_cast<const char*>(std::memchr(buffer, '\0', size));
  // Copied out before anything is written, because the buffer is both input and output; on a 0
  // result it is left unchanged.
  path.Assign(buffer, static_cast<int32_t>(end ? end - buffer : size));
  TString address;
  if (!session || !session->FindUrlOfLocalFile(path, false, &address)) return 0;
  const uint32_t length = static_cast<uint32_t>(address.Length());
  // A size of 8 and a 20-character address give 7 characters and the terminator. A cut address
  // still returns 1.
  const uint32_t n = length < size - 1 ? length : size - 1;
  std::memcpy(buffer, address.Text(), n);
  buffer[n] = '\0';
  buffer[size - 1] = '\0';
  return 1;
}

int32_t AddFetchedUrl(const char* address) {
  TSession* session = CurrentSession();
  // A null address is passed on as an empty text, not refused.
  return session ? session->AddFetchedUrl(TString(address ? address : "")) : 0;
}

}  // namespace vk
