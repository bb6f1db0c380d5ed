// The title update: files the host fetched while a saved title played are
// copied from the browser cache into the title's media folder, their URLs
// added to the title, and the title's "metadata.txt" rewritten. It runs as a
// quiet pass at the end of every session of a saved title (only what is
// missing is added), and as an explicit update between the machine
// commands "beginupdate" and "endupdate", which may move the title's URLs
// to a new root on the web and replaces local copies fetched again.
// A session without a disk title (a temporary title) is never updated.
#ifndef VAULTKEEP_SAVING_TITLE_UPDATE_H
#define VAULTKEEP_SAVING_TITLE_UPDATE_H

#include "vaultkeep/core/tstring.h"

namespace vk {

class TSession;

// A root mapping: URLs under the old root move under the new one.
struct TRootMapping {
  TString oldRoot;
  TString newRoot;
};

// The new root followed by the rest of `url` when it begins, byte for byte,
// with the old root; otherwise `url` unchanged.
TString MapRoot(const TRootMapping& mapping, const TString& url);

// "beginupdate": the session keeps the title's URL list and the title has
// none while the update runs, so what it asks for by web address is
// fetched. False without a disk title. A begin while an update already
// runs changes nothing (the list kept stays the title's).
bool BeginTitleUpdate(TSession& session);

// "endupdate": the title gets its URL list back, then the update pass
// runs with the mapping from the folder of the title's first URL (as it
// was at the begin) to `newRoot`, replacing local copies. False without a
// disk title, and when no begin in this session kept a list: then nothing
// changes.
bool EndTitleUpdate(TSession& session, const TString& newRoot);

// The end of a session: an update still running gets the title's URL list
// back first; then the quiet pass (no mapping, no replacing).
void FinishTitleUpdate(TSession& session);

// The pass the three share: the title's URLs (mapped when a mapping is
// given), then each fetched address (without `replace` only savable media)
// that the browser cache holds is copied to the media folder under its
// local name against the new first URL (an existing copy is skipped, or
// with `replace` deleted first) and its URL added; the title's URL list is
// replaced and "metadata.txt" rewritten whole. False without a disk title
// or a first URL.
bool UpdateTitleFiles(TSession& session, const TRootMapping* mapping, bool replace);

}  // namespace vk

#endif  // VAULTKEEP_SAVING_TITLE_UPDATE_H
