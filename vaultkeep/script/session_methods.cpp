/*
 * Carries out the script calls that begin, drive and end a playback session. BeginSession stores a
 * TSession in the module's map under its movie index, and the later calls find it again by that
 * id. Work on the host's title machine goes through WithSessionMovie, which borrows the movie for
 * the length of one call. EndSession needs the session alive while it records the play and
 * finishes a title update, so it takes the session out of the map last.
 */
#include "vaultkeep/script/session_methods.h"

#include <cstdio>
#include <memory>
#include <string>

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/saving/title_update.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/movie_statements.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// The plays whose address and length are kept.
constexpr int32_t kRecordedPlays = 25;

// Runs `work` with the session's movie, when the player has it.
template <typename Work>
void WithSessionMovie(const TSession& session, Work work) {
  TKemInterfaces* interfaces = Module().interfaces;
  if (!interfaces || !interfaces->player || !interfaces->titleMachine) return;
  IKemMovie* movie = nullptr;
  if (interfaces->player->GetMovieAt(session.MovieIndex(), &movie) != kKemOk || !movie) return;
  work(interfaces->titleMachine, movie);
  // Gives back the reference GetMovieAt handed out, so `work` must not keep the plain pointer
  // beyond its own call.
  movie->Release();
}

// Probes movie1, movie2 and so on and fills the first key that does not exist yet. With movie1 to
// movie3 present, n = 4 creates movie4 and returns; once all 25 exist the loop runs out and the
// play is not recorded.
void RecordFirstPlays(const TSession& session) {
  const RegKey movies = CreateSubkey(OpenPlayerKey(), "zontrixmovies");
  if (movies.IsNone()) return;
  for (int32_t n = 1; n <= kRecordedPlays; ++n) {
    const std::string name = "movie" + std::to_string(n);
    if (!OpenSubkey(movies, name.c_str()).IsNone()) continue;
    TString url;
    TIdentifyingUrlKind kind = kIdentifyingMovieUrl;
    if (const TTitleCore* title = session.Title()) title->GetIdentifyingUrl(&url, &kind);
    const RegKey play = CreateSubkey(movies, name.c_str());
    CreateSubkeyWithText(play, "url", url.Text());
    CreateSubkeyWithText(play, "duration", std::to_string(session.ElapsedSeconds()).c_str());
    return;
  }
}

}  // namespace

// The average uses the total that CountStatistic hands back: 7 plays over 2 titles write "3.50",
// where the cast keeps the division from truncating to 3. When counting fails the average is left
// alone, but the play is still offered to RecordFirstPlays.
void RecordPlayStatistics(const TSession& session, int32_t titleCount) {
  int32_t plays = 0;
  if (CountStatistic("zontrixtotalplays", &plays)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", titleCount > 0 ? static_cast<double>(plays) / titleCount : 0.0);
    CreateSubkeyWithText(CreateSubkey(OpenPlayerKey(), "statistics"), "zontrixaverageplays", text);
  }
  RecordFirstPlays(session);
}

void BeginSession(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  std::unique_ptr<TDataValueMap> title(types.ArgMap(*call, 1));
  LogCall("BeginSession");
  LogMapArgument(*title);
  TMachineDatabase* database = Module().database;
  TMap* sessions = Module().sessions;
  if (!database || !sessions) return;
  TDiskTitle* diskTitle = nullptr;
  TTitleCore* core = database->FindTitle(*title, &diskTitle);
  if (!core) return;

  if (TFavoritesManager* favorites = database->GetFavorites()) favorites->AddRecent(*title);
  TKemInterfaces* interfaces = Module().interfaces;
  auto* session = new TSession(core, diskTitle, ActiveMovieIndex(), interfaces ? interfaces->handles : nullptr,
                               database, *title);
  const int32_t id = session->MovieIndex();
  // A session that cannot be stored is no session: it gives no id.
  if (!sessions->Set(SessionKey(id), reinterpret_cast<uintptr_t>(session))) {
    // The map takes ownership only when Set succeeds, so the session still belongs to this
    // function here.
    delete session;
    return;
  }
  // Set before the switches below, so the script gets its id even when the player does not have
  // the movie.
  types.MakeIntegerValue(id, &call->result);
  WithSessionMovie(*session, [](IKemTitleMachine* titleMachine, IKemMovie* movie) {
    titleMachine->SessionSwitchTwo(movie, 1);
    titleMachine->SessionSwitchOne(movie, 1);
  });
}

void SetTempoScaleFactor(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const int32_t id = types.ArgInteger(*call, 1);
  // A factor of 2.0 gives 128, 0.5 gives 512 and 1.5 gives 170; this scale, not the factor, is
  // what gets logged.
  const uint16_t scale = TempoScaleFor(types.ArgDouble(*call, 2));
  LogCall("SetTempoScaleFactor");
  LogIntegerArgument(id);
  LogIntegerArgument(scale);
  if (TSession* session = FindSession(id)) ApplyTempo(*session, scale);
  SendSpriteMessage("ChangeTempo");
}

void Transport(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const int32_t id = types.ArgInteger(*call, 1);
  // Symbol names come in lower case.
  const TString state = types.ArgSymbolName(*call, 2);
  const TString transition = types.ArgSymbolName(*call, 3);
  LogCall("Transport");
  LogIntegerArgument(id);
  LogStringArgument(state.Text());
  LogStringArgument(transition.Text());
  if (TSession* session = FindSession(id)) {
    WithSessionMovie(*session, [&](IKemTitleMachine* titleMachine, IKemMovie* movie) {
      titleMachine->Transport(movie, state.Text(), transition.Text());
    });
    // The host's transport call may have ended the session.
    session = FindSession(id);
    if (session && transition == "rewind") session->ResetForRewind();
  }
  // The transition alone decides the result, while `state` picks the sprite message: "play" from
  // paused, "restart" from rewound, none from another state. An unknown transition still reaches
  // the host but leaves the result untouched.
  if (transition == "play") {
    types.MakeSymbolValue("playing", &call->result);
    if (state == "paused") {
      SendSpriteMessage("play");
    } else if (state == "rewound") {
      SendSpriteMessage("restart");
    }
  } else if (transition == "pause") {
    types.MakeSymbolValue("paused", &call->result);
    SendSpriteMessage(transition.Text());
  } else if (transition == "rewind") {
    types.MakeSymbolValue("rewound", &call->result);
  }
}

void EndSession(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const int32_t id = types.ArgInteger(*call, 1);
  LogCall("EndSession");
  LogIntegerArgument(id);
  TSession* session = FindSession(id);
  if (!session) return;
  TMachineDatabase* database = Module().database;
  // Without a database the title count is 0, which makes the average "0.00".
  RecordPlayStatistics(*session, database ? database->CountTitles() : 0);
  FinishTitleUpdate(*session);
  // The map is known to exist, since FindSession gives null without one. Its destroyer deletes the
  // session, so `session` is dangling after this line.
  Module().sessions->Remove(SessionKey(id));
}

}  // namespace vk
