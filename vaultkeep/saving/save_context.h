// The machine-save context: the save source of a title that plays in a
// session. A save module gets MachineSaveSource() with the context's
// address and asks through it for the title's address, its parameters, its
// fetched files and their cached copies.
#ifndef VAULTKEEP_SAVING_SAVE_CONTEXT_H
#define VAULTKEEP_SAVING_SAVE_CONTEXT_H

#include "frame/kem_save_source.h"
#include "vaultkeep/saving/cache_sniffer.h"

namespace vk {

class TSession;

class TMachineSaveContext {
 public:
  // A context for `session` (not owned; it outlives the context), with a
  // cache finder for the session's movie.
  explicit TMachineSaveContext(TSession* session);
  virtual ~TMachineSaveContext();
  TMachineSaveContext(const TMachineSaveContext&) = delete;
  TMachineSaveContext& operator=(const TMachineSaveContext&) = delete;

  TSession* Session() const { return session_; }
  // Whether the session had fetched at least one URL when the context was
  // made.
  bool HasFiles() const { return hasFiles_; }
  TCacheSniffer& Cache() { return *cache_; }

 private:
  TSession* session_;
  bool hasFiles_;
  TCacheSniffer* cache_;
};

// The table of the machine-save context (entries answer for the
// TMachineSaveContext whose address they get):
// 1 GetSendUrl: the title's identifying URL, 1 (0 without a title);
// 2 GetParameterBlock: min(size, block length) bytes of the session's
//   parameter block, 1;
// 3 QueryMovie: the byte the glue's QueryMovieState gives for the stage
//   of the session's movie, 0 when any step fails;
// 4 CopyCachedFile: the cached file of the URL copied to the destination,
//   never over an existing file: 1 on success, else 0;
// 5-7: 0;
// 8 GetFileCount: the number of fetched URLs;
// 9 GetFileUrl: the fetched URL at the index (from 0), 1; 0 out of range.
const SaveSourceFuncs* MachineSaveSource();

}  // namespace vk

#endif  // VAULTKEEP_SAVING_SAVE_CONTEXT_H
