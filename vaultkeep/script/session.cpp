#include "vaultkeep/script/session.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "vaultkeep/database/category_data.h"
#include "vaultkeep/database/category_table.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/database/url_utils.h"
#include "vaultkeep/saving/glue.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/movie_statements.h"

namespace vk {
namespace {

// A movie whose glue object says this is told of completed streams.
constexpr int32_t kStreamStatusReported = 1;
// The mode of a movie the glue has no object for.
constexpr int32_t kStreamStatusNoObject = 2;

constexpr char kParameterSeparator = '`';

constexpr char kCategoryKey[] = "categoryname";
constexpr char kTitleKey[] = "moviename";

void DeleteSession(uintptr_t word) { delete reinterpret_cast<TSession*>(word); }

// Looks for `title` among the titles of every category; when it is there,
// *keys gets its category and name.
bool FindKeysOf(TMachineDatabase& database, const TTitleCore* title, TDataValueMap* keys) {
  bool found = false;
  database.Categories()->ForEachEntry([&](const TString& category, uintptr_t word) {
    const auto* data = reinterpret_cast<const TCategoryData*>(word);
    if (found || !data || !data->Titles()) return;
    data->Titles()->ForEachEntry([&](const TString& name, uintptr_t) {
      if (found) return;
      TDataValueMap candidate;
      candidate.SetValue(TString(kCategoryKey), TDataValue::Text(category));
      candidate.SetValue(TString(kTitleKey), TDataValue::Text(name));
      if (database.FindTitle(candidate, nullptr) != title) return;
      keys->SetValue(TString(kCategoryKey), TDataValue::Text(category));
      keys->SetValue(TString(kTitleKey), TDataValue::Text(name));
      found = true;
    });
  });
  return found;
}

// The title's local copy of `url`: the media folder + its local name
// against the first URL; false when that name would leave the folder. An
// empty name (the first URL's own folder) is the media folder itself.
bool LocalCopy(const TTitleCore& title, const TString& first, const TString& url, TString* path) {
  const TString local = LocalName(first, url);
  if (local.Length() > 0 && !StaysInsideFolder(local)) return false;
  *path = title.GetMediaFolder() + local;
  return true;
}

}  // namespace

TString ParameterBlockText(const TDataValueMap& parameters) {
  TString text;
  parameters.ForEachEntry([&](const TString& name, uintptr_t word) {
    const TDataValue value = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
    text.Append(name);
    text.Append(kParameterSeparator);
    text.Append(value.IsNumber() ? TString(value.NumberValue()) : value.TextValue());
    text.Append(kParameterSeparator);
  });
  return text;
}

uint16_t TempoScaleFor(double factor) {
  // The quotient is rounded to a double before it is truncated, in every
  // build: x87 arithmetic would otherwise truncate its wider result, and
  // 256 / 0.001 would give 255999 where a double holds 256000.
  const volatile double rounded = 256.0 / factor;
  const double quotient = rounded;
  // Truncation of a value outside the 32-bit range gives the integer
  // indefinite 0x80000000, whose low 16 bits are 0.
  if (!(std::fabs(quotient) < 2147483648.0)) return 0;
  const auto scale = static_cast<int32_t>(quotient);
  return static_cast<uint16_t>(static_cast<uint32_t>(scale) & 0xFFFFu);
}

TSession::TSession(TTitleCore* title, TDiskTitle* diskTitle, int32_t movieIndex, IKemHandleServices* handles)
    : title_(title),
      startTime_(platform::CalendarTime()),
      movieIndex_(movieIndex),
      handles_(handles),
      reported_(nullptr),
      diskTitle_(diskTitle) {
  MakeParameterBlock();
}

TSession::TSession(TTitleCore* title, TDiskTitle* diskTitle, int32_t movieIndex, IKemHandleServices* handles,
                   TMachineDatabase* database, const TDataValueMap& keys)
    : TSession(title, diskTitle, movieIndex, handles) {
  database_ = database;
  keys_.SetValue(TString(kCategoryKey), keys.GetValue(kCategoryKey));
  keys_.SetValue(TString(kTitleKey), keys.GetValue(kTitleKey));
}

TTitleCore* TSession::Title() const {
  if (!database_ || !title_) return title_;
  if (database_->FindTitle(keys_, nullptr) == title_) return title_;
  // Renamed in place: the same core under another name of a category.
  if (FindKeysOf(*database_, title_, &keys_)) return title_;
  // Gone for good: a title made later at the same address is another one.
  title_ = nullptr;
  diskTitle_ = nullptr;
  return nullptr;
}

TSession::~TSession() {
  if (parameterHandle_ && handles_) handles_->FreeHandle(parameterHandle_);
}

void TSession::MakeParameterBlock() {
  if (!handles_ || !title_) return;
  const TString text = ParameterBlockText(title_->Parameters());
  const uint32_t size = static_cast<uint32_t>(text.Length()) + 1;
  void* handle = nullptr;
  if (handles_->NewHandle(size, &handle) != kKemOk || !handle) return;
  void* address = nullptr;
  if (handles_->LockHandle(handle, &address) != kKemOk || !address) {
    handles_->FreeHandle(handle);
    return;
  }
  auto* bytes = static_cast<char*>(address);
  std::memcpy(bytes, text.Text(), size);
  for (uint32_t i = 0; i < size; ++i) {
    if (bytes[i] == kParameterSeparator) bytes[i] = '\0';
  }
  handles_->UnlockHandle(handle);
  parameterHandle_ = handle;
  parameterSize_ = size;
}

int64_t TSession::ElapsedSeconds() const { return platform::CalendarTime() - startTime_; }

bool TSession::TestAndSetFirstUse() {
  const bool was = firstUse_;
  firstUse_ = true;
  return was;
}

int32_t TSession::AddFetchedUrl(const TString& address) {
  fetched_.Append(new TString(address));
  return fetched_.Count();
}

void TSession::RecordPending(const TString& address) {
  if (WasReported(address)) return;
  pending_.Append(new TString(address));
}

void TSession::MarkReported(const TString& address) { reported_.Set(address, 1); }

bool TSession::WasReported(const TString& address) const {
  uintptr_t word = 0;
  return reported_.Lookup(address, &word);
}

void TSession::ClearPending() { pending_.Clear(); }

void TSession::ResetForRewind() {
  reported_.Clear();
  const TTitleCore* title = Title();
  if (!title) return;
  TString first;
  title->GetFirstUrl(&first);
  pending_.Append(new TString(first));
}

bool TSession::MediaCopyOf(const TString& url, TString* path) const {
  const TTitleCore* title = Title();
  TString first;
  if (!title || !title->GetFirstUrl(&first)) return false;
  return LocalCopy(*title, first, url, path);
}

bool TSession::LocalPathOf(const TString& address, TString* path) const {
  const TString folded = RemoveDotDot(address);
  return IsUrl(folded) && MediaCopyOf(folded, path);
}

bool TSession::FindUrlOfLocalFile(const TString& localPath, bool folderMode, TString* address) const {
  const TTitleCore* title = Title();
  return title && copyIndex_.Find(*title, localPath, folderMode, address);
}

TMap* NewSessionsMap() { return new TMap(&DeleteSession); }

TString SessionKey(int32_t id) { return TString(id); }

TSession* FindSession(int32_t id) {
  TMap* sessions = Module().sessions;
  return sessions ? reinterpret_cast<TSession*>(sessions->Find(SessionKey(id))) : nullptr;
}

TSession* CurrentSession() {
  if (!Module().sessions) return nullptr;
  if (TSession* session = FindSession(ActiveMovieIndex())) return session;
  return FindSession(1);
}

void ApplyTempo(TSession& session, uint16_t scale) {
  TKemInterfaces* interfaces = Module().interfaces;
  if (interfaces && interfaces->player && interfaces->titleMachine) {
    IKemMovie* movie = nullptr;
    if (interfaces->player->GetMovieAt(session.MovieIndex(), &movie) == kKemOk && movie) {
      interfaces->titleMachine->SetTempo(movie, scale);
      movie->Release();
    }
  }
  session.SetTempoScale(scale);
}

void ReplayStreamStatus(TSession& session) {
  if (session.PendingNames().Count() == 0) return;
  TKemInterfaces* interfaces = Module().interfaces;
  int32_t mode = kStreamStatusNoObject;
  if (interfaces) {
    if (IKemGlueMovie* glue = GlueGetMovieObject(interfaces->player, interfaces->types, session.MovieIndex())) {
      if (glue->GetStreamStatusMode(&mode) != kKemOk) mode = kStreamStatusNoObject;
      glue->Release();
    }
  }
  // The statements run once the session is done with its names: a movie
  // handler they start may call the machine again, even end the session.
  TPtrGroup<TString> statements;
  const TPtrGroup<TString>& pending = session.PendingNames();
  for (int32_t i = 0; i < pending.Count(); ++i) {
    const TString* name = pending.At(i);
    if (!name) continue;
    TString path;
    if (mode == kStreamStatusReported && session.MediaCopyOf(*name, &path)) {
      const std::string size = std::to_string(FileSize(path));
      const std::string rest = "\", \"Complete\", " + size + ", " + size + ", 0";
      auto* statement = new TString("streamStatus \"");
      statement->Append(LiteralSafe(*name));
      statement->Append(TString(rest.c_str()));
      statements.Append(statement);
    }
    session.MarkReported(*name);
  }
  session.ClearPending();
  const int32_t movieIndex = session.MovieIndex();
  for (int32_t i = 0; i < statements.Count(); ++i) RunStatement(movieIndex, *statements.At(i));
}

void ReplayAllStreamStatus() {
  TMap* sessions = Module().sessions;
  if (!sessions) return;
  // By id, looked up again each time: a replay may end another session.
  std::vector<int32_t> ids;
  sessions->ForEachEntry([&](const TString&, uintptr_t word) {
    if (auto* session = reinterpret_cast<TSession*>(word)) ids.push_back(session->MovieIndex());
  });
  for (const int32_t id : ids) {
    if (TSession* session = FindSession(id)) ReplayStreamStatus(*session);
  }
}

}  // namespace vk
