// Path resolution: the host asks the machine to resolve each path a playing
// title requests. A fixed chain of resolvers maps the request to a file of
// the title's local copy, to a file under the machine folder, or back to
// the web, and each step that succeeds says so in the machine log.
#ifndef VAULTKEEP_SAVING_PATH_RESOLUTION_H
#define VAULTKEEP_SAVING_PATH_RESOLUTION_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"

namespace vk {

class TSession;

// The longest request text read, with its terminator.
constexpr uint32_t kRequestTextSize = 4096;

// One path request: the session it is resolved for (or none), the path
// asked for, that path relative to the requesting movie's folder, and the
// host's request handle. Texts the glue does not give are empty.
class TResolveContext {
 public:
  TResolveContext(void* request, TSession* session);
  virtual ~TResolveContext() = default;

  TSession* session;
  TString requestedPath;
  TString relativePath;
  void* request;
};

// The relative path of `requested` against the base folder `baseFolder`:
// the separator is "\" when the base holds one, else ":", and is added to
// a base that does not end with it; what is left of `requested` after the
// longest common prefix (case matters) of the two.
TString RelativeRequestPath(const TString& requested, const TString& baseFolder);

// Resolves the host's request through the chain and records, for the
// current session, the address of a stream the answer is a local copy of.
// The answer travels in the request; nothing is returned.
void ResolvePath(void* request);

// With a current session whose title keeps a file at the local path in
// `buffer` (NUL-terminated within `size`): the file's address written over
// it (at most size - 1 characters, always terminated) and 1; else 0.
int32_t LocalPathToUrl(char* buffer, uint32_t size);

// Appends a copy of `address` to the current session's fetched URLs: their
// new count, or 0 without a current session.
int32_t AddFetchedUrl(const char* address);

}  // namespace vk

#endif  // VAULTKEEP_SAVING_PATH_RESOLUTION_H
