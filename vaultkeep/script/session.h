// Playback sessions: while the machine plays a saved title in one of the
// host's movies, a TSession ties that movie to the title in the database.
// It holds the title's parameter block for the host, the addresses of
// streams to report as complete, the files the host fetched, and the
// playback tempo. The module keeps its sessions in one map, keyed by the
// decimal text of the movie index.
#ifndef VAULTKEEP_SCRIPT_SESSION_H
#define VAULTKEEP_SCRIPT_SESSION_H

#include <cstdint>

#include "frame/kem_player.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/saving/local_copy_index.h"

namespace vk {

class TDiskTitle;
class TMachineDatabase;
class TTitleCore;

// The tempo scale of normal speed.
constexpr uint16_t kNormalTempoScale = 256;

// The text of a parameter block before it goes to the host: for every
// parameter in key order, the name, a backquote, the value (a number in
// decimal), a backquote. In the block every backquote, those inside names
// and values included, becomes a NUL byte, and a NUL closes the block.
TString ParameterBlockText(const TDataValueMap& parameters);

// The tempo scale for a speed factor: 256 / factor truncated toward zero,
// its low 16 bits. A quotient no 32-bit integer holds (a factor of 0
// among them) gives 0.
uint16_t TempoScaleFor(double factor);

class TSession {
 public:
  // A session of `title` (not owned) played in movie `movieIndex` (-1 when
  // the movie was not found), beginning now. `diskTitle` (not owned) is
  // none for a temporary title. The parameter block goes into a handle of
  // `handles`, which must outlive the session; without the service, or
  // when the handle cannot be had, the session has no block.
  TSession(TTitleCore* title, TDiskTitle* diskTitle, int32_t movieIndex, IKemHandleServices* handles);
  // The same for a title that `database` (which must outlive the session)
  // holds under `keys` (its "categoryname" and "moviename"): the session
  // uses the title only while the database still holds it.
  TSession(TTitleCore* title, TDiskTitle* diskTitle, int32_t movieIndex, IKemHandleServices* handles,
           TMachineDatabase* database, const TDataValueMap& keys);
  // Frees the parameter handle and the strings of the session.
  virtual ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // The title, or null from the moment the database no longer holds it
  // (deleted); a title renamed in its category is found again.
  // Every operation below that needs the title does nothing without it.
  TTitleCore* Title() const;
  TDiskTitle* DiskTitle() const { return Title() ? diskTitle_ : nullptr; }
  // The movie index, which is also the session's id.
  int32_t MovieIndex() const { return movieIndex_; }
  void* ParameterHandle() const { return parameterHandle_; }
  uint32_t ParameterSize() const { return parameterSize_; }
  // Calendar seconds since the session began.
  int64_t ElapsedSeconds() const;

  uint16_t TempoScale() const { return tempoScale_; }
  void SetTempoScale(uint16_t scale) { tempoScale_ = scale; }
  // Gives the first-use flag as it was and sets it.
  bool TestAndSetFirstUse();

  // Appends a copy of `address` to the fetched addresses; gives their
  // new count.
  int32_t AddFetchedUrl(const TString& address);
  const TPtrGroup<TString>& FetchedUrls() const { return fetched_; }
  // Where an explicit title update keeps the title's URL list: filled at
  // "beginupdate", kept until the next one.
  TPtrGroup<TString>& UpdateNames() { return updateNames_; }
  // Whether a title update saved the URL list in this session, and whether
  // one is begun and not yet ended.
  bool HasSavedUpdateNames() const { return updateSaved_; }
  bool IsUpdating() const { return updating_; }
  void SetUpdating(bool updating) {
    updating_ = updating;
    if (updating) updateSaved_ = true;
  }

  // Appends `address` to the pending names unless it was reported already
  // (an address still pending may be appended again).
  void RecordPending(const TString& address);
  const TPtrGroup<TString>& PendingNames() const { return pending_; }
  // Marks `address` reported.
  void MarkReported(const TString& address);
  bool WasReported(const TString& address) const;
  // Empties the pending names.
  void ClearPending();
  // Rewinding plays the title from its start: nothing counts as reported,
  // and the title's own movie (its first URL) is pending again.
  void ResetForRewind();

  // The title's local copy of `url`: the media folder + the URL's local
  // name against the first URL. False without a first URL, and for a
  // local name that would leave the media folder.
  bool MediaCopyOf(const TString& url, TString* path) const;
  // The title's local copy of `address` (a web address, "/../" folded):
  // the media folder + its local name against the first URL. False without
  // a first URL, for an address that is no web address, and for a local
  // name that would leave the media folder.
  bool LocalPathOf(const TString& address, TString* path) const;
  // The address of which `localPath` is the title's local copy: the last
  // of the title's URLs whose copy is that path (compared without regard
  // to case). With `folderMode` the path's folder is compared with each
  // URL's folder. False without a first URL or a match. An index kept in
  // step with the title's URL list answers, not a walk over the list.
  bool FindUrlOfLocalFile(const TString& localPath, bool folderMode, TString* address) const;

 private:
  void MakeParameterBlock();

  // Cleared once the database no longer holds the title.
  mutable TTitleCore* title_;
  TMachineDatabase* database_ = nullptr;
  // Where the database holds the title; followed when it is renamed.
  mutable TDataValueMap keys_;
  int64_t startTime_;
  int32_t movieIndex_;
  IKemHandleServices* handles_;
  void* parameterHandle_ = nullptr;
  uint32_t parameterSize_ = 0;
  TPtrGroup<TString> fetched_;
  TPtrGroup<TString> pending_;
  // Addresses already reported; the map holds no values.
  TMap reported_;
  mutable TDiskTitle* diskTitle_;
  TPtrGroup<TString> updateNames_;
  mutable TLocalCopyIndex copyIndex_;
  bool updateSaved_ = false;
  bool updating_ = false;
  bool firstUse_ = false;
  uint16_t tempoScale_ = kNormalTempoScale;
};

// The sessions map of the module: a TMap whose destroyer deletes the
// TSession it gives up.
TMap* NewSessionsMap();

// The decimal text of a session id, its key in the sessions map.
TString SessionKey(int32_t id);

// The session with that id, or null (also without a sessions map).
TSession* FindSession(int32_t id);

// The session of the active movie, else the session of movie 1, else null.
TSession* CurrentSession();

// Applies `scale` to the session: the host's title machine sets it as the
// tempo of the session's movie (when the movie is there), and the session
// keeps it.
void ApplyTempo(TSession& session, uint16_t scale);

// Reports the session's pending streams as complete to its movie and
// remembers them as reported. Only a movie whose glue object says stream
// status mode 1 is told, with a "streamStatus" statement per stream
// giving the size of the stream's local copy; a stream without a local
// copy inside the media folder is not told. The pending names are empty
// afterwards.
void ReplayStreamStatus(TSession& session);

// ReplayStreamStatus for every session, in key order.
void ReplayAllStreamStatus();

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_SESSION_H
