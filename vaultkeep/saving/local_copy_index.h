// The local-copy match of a title: which of the title's URLs has its local
// copy (the media folder + the URL's local name against the first URL) at
// a given path, compared without regard to case; the last matching URL
// wins. The index is built from the title's URL list once and rebuilt
// whenever the list, its first URL or the title's folder changed, so each
// lookup costs a hash of the path rather than a walk over every URL.
#ifndef VAULTKEEP_SAVING_LOCAL_COPY_INDEX_H
#define VAULTKEEP_SAVING_LOCAL_COPY_INDEX_H

#include <cstdint>
#include <string>
#include <unordered_map>

#include "vaultkeep/core/tstring.h"

namespace vk {

class TTitleCore;

class TLocalCopyIndex {
 public:
  // The last URL of `title` whose local copy is `localPath`; with
  // `folderMode`, the last URL whose folder's copy is the path's folder.
  // A URL whose local name would leave the media folder has no copy.
  // False without a first URL or a match.
  bool Find(const TTitleCore& title, const TString& localPath, bool folderMode, TString* url);

 private:
  struct Table {
    bool built = false;
    const TTitleCore* title = nullptr;
    uint32_t changes = 0;
    std::string first;
    // The media folder as the title gave it, and in lower case.
    std::string mediaAsGiven;
    std::string media;
    // Lower-case local names to the index of the last URL with that name.
    std::unordered_map<std::string, int32_t> last;
  };

  static void Build(const TTitleCore& title, const TString& first, bool folderMode, Table* table);

  Table files_;
  Table folders_;
  std::string key_;
};

}  // namespace vk

#endif  // VAULTKEEP_SAVING_LOCAL_COPY_INDEX_H
