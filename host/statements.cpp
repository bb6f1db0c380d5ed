/*
 * Turns a script keyword into an action on the Host. FindStatement hands out the table entry of a
 * keyword, and IsBareWord tells whether a word is in that entry's list of bare words. The entry's
 * handler reads its arguments by position, refuses bad ones by throwing ScriptError, and then
 * changes host.world or passes the work to the stage, the services, the modules, the glue, the
 * site or the processes. Handlers keep nothing themselves, so one statement affects a later one
 * through the Host: `movie N` has to run before `close movie N` or `moviedo N`, and a site server
 * before `siteload`.
 */
#include "host/statements.h"

#include "host/cast_script.h"
#include "host/host.h"
#include "host/network.h"
#include "host/script_error.h"
#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "platform/host_support.h"

namespace kemhost {
namespace {

// How long `wait` waits for a spawned kemhost before it is a script error.
constexpr uint32_t kLongestWaitMs = 60000;

// Looks a movie up without making one: find, unlike operator[], leaves no empty slot behind for a
// mistaken number. `what` opens the error text, so callers pass the statement's name. A closed
// movie is still found, because closing just sets a flag on the object.
MovieObject& MovieNumbered(Host& host, int32_t number, const std::string& what) {
  auto found = host.world.movies.find(number);
  if (found == host.world.movies.end()) throw ScriptError(what + ": there is no movie " + std::to_string(number));
  return *found->second;
}

// The reference companions kemhost can install, by the name a script uses.
const char* CompanionFile(const std::string& what) {
  // Lowercased, so a script may write "GlueLibrary" or "gluelibrary". A null result is the answer
  // for an unknown name, and Install turns it into the script error.
  const std::string name = Lower(what);
  if (name == "reminder") return "ZxReminder.exe";
  if (name == "gluelibrary") return "ZxGlue.dll";
  if (name == "savemodule") return "ZxSave.dll";
  return nullptr;
}

// install "what" "path"
void Install(Host& host, const std::string& name, const Args& args, bool) {
  const std::string& what = StringArg(args, 0, name);
  const std::string& path = StringArg(args, 1, name);
  const char* file = CompanionFile(what);
  if (!file) throw ScriptError("install: no companion \"" + what + "\" (reminder, gluelibrary, savemodule)");
  const std::string parent = ParentFolderOf(path);
  // Folders are made only when the path names one. An empty parent means a bare file name, and a
  // parent of two characters ending in a colon, such as "C:", is a drive, which cannot be created.
  if (!parent.empty() && !(parent.size() == 2 && parent[1] == ':') && !MakeFolderTree(parent)) {
    throw ScriptError("install: cannot make the folder of \"" + path + "\"");
  }
  // The module folders are tried in order and the first that yields the companion ends the
  // statement. Folder and file name are joined with nothing between them, so an entry of folders()
  // has to end in its own separator.
  for (const std::string& folder : host.modules.folders()) {
    if (platform::InstallCompanion(folder + file, path.c_str())) return;
  }
  // Reached when each folder failed, and also when there are no folders at all.
  throw ScriptError("install: cannot install " + std::string(file) + " at \"" + path + "\"");
}

// answer dialog ID action...: click CTL, type CTL "text", select CTL N
// (from 1), wait MS, look.
void AnswerDialog(Host& host, const Args& args) {
  const std::string name = "answer dialog";
  // Argument 0 is the word `dialog`, argument 1 the dialog's id; the actions start at argument 2.
  DialogAnswer answer{IntegerArg(args, 1, name), {}};
  // The loop head does not advance i; each branch adds the number of arguments it used. `answer
  // dialog 12 click 3 look` has five arguments: i is 2 at click, 4 at look and 5 at the end. A new
  // action must advance i too, or the loop does not finish.
  for (size_t i = 2; i < args.size();) {
    const std::string word = WordArg(args, i);
    // The preset is a look, so that branch has nothing to fill in and just steps on.
    DialogAction action{DialogAction::kLook, 0, 0, std::string()};
    if (word == "look") {
      i += 1;
    } else if (word == "click") {
      action = DialogAction{DialogAction::kClick, IntegerArg(args, i + 1, name), 0, std::string()};
      i += 2;
    } else if (word == "wait") {
      action = DialogAction{DialogAction::kWait, IntegerArg(args, i + 1, name), 0, std::string()};
      // A wait keeps its milliseconds in the control field, so this tests the time and not a
      // control id.
      if (action.control < 0) throw ScriptError("answer dialog: a wait is not negative");
      i += 2;
    } else if (word == "type") {
      action = DialogAction{DialogAction::kType, IntegerArg(args, i + 1, name), 0, StringArg(args, i + 2, name)};
      i += 3;
    } else if (word == "select") {
      action = DialogAction{DialogAction::kSelect, IntegerArg(args, i + 1, name), IntegerArg(args, i + 2, name), std::string()};
      if (action.entry < 1) throw ScriptError("answer dialog: list entries count from 1");
      i += 3;
    } else {
      // Arguments are reported counting from 1, with the word `dialog` as the first: a bad word at
      // i = 2 is called argument 3.
      throw ScriptError("answer dialog: argument " + std::to_string(i + 1) + " is no action (click, type, select, wait, look)");
    }
    answer.actions.push_back(std::move(action));
  }
  // Queued after the whole statement has been read, so a mistake in a late action leaves the queue
  // as it was. With no actions given, an answer with an empty action list is queued.
  host.services.dialogs.answers.push_back(std::move(answer));
}

// cache "url" "bytes", cache "url" file "path", cache "url" notcached,
// cache "url" state N
void SetCache(Host& host, const std::string& name, const Args& args, bool) {
  Network& network = *host.world.network;
  const char* usage = "cache: a URL, then its bytes, file \"path\", notcached or state N";
  const std::string& url = StringArg(args, 0, name);
  const std::string word = WordArg(args, 1);
  // An empty word means the second argument is no bare word, and it is then read as the bytes.
  // That is how the quoted text "notcached" becomes file contents while the bare word notcached
  // sets a state.
  if (word.empty() && args.size() == 2) {
    if (!network.PutBytes(url, StringArg(args, 1, name))) throw ScriptError("cache: cannot write the file of \"" + url + "\"");
  } else if (word == "file" && args.size() == 3) {
    const std::string& path = StringArg(args, 2, name);
    if (!network.PutFile(url, path)) throw ScriptError("cache: cannot copy \"" + path + "\" into the cache");
  } else if (word == "notcached" && args.size() == 2) {
    network.SetState(url, kKemCacheStateNotCached);
  } else if (word == "state" && args.size() == 3) {
    const int32_t state = IntegerArg(args, 2, name);
    // The cached state is refused here because it would claim a cached file without saying what is
    // in it; the first two forms supply that.
    if (state == kKemCacheStateCached) throw ScriptError("cache: a cached URL is given its bytes or a file");
    network.SetState(url, state);
  } else {
    throw ScriptError(usage);
  }
}

// site start "folder", site stop, site answer "text", site delay MS,
// site status N
void Site(Host& host, const std::string& name, const Args& args, bool) {
  // Each branch tests the word together with the argument count, so a known word with too many or
  // too few arguments, such as `site stop 5`, ends in the same usage error as an unknown word.
  const std::string word = WordArg(args, 0);
  if (word == "start" && args.size() == 2) {
    host.site.Start(host.modules.folders(), StringArg(args, 1, name));
  } else if (word == "stop" && args.size() == 1) {
    host.site.Stop();
  } else if (word == "answer" && args.size() == 2) {
    host.site.SetAnswer(StringArg(args, 1, name));
  } else if (word == "delay" && args.size() == 2) {
    host.site.SetDelay(IntegerArg(args, 1, name));
  } else if (word == "status" && args.size() == 2) {
    host.site.SetStatus(IntegerArg(args, 1, name));
  } else {
    throw ScriptError("site: start \"folder\", stop, answer \"text\", delay MS or status N");
  }
}

// movie N "path"
void MakeMovie(Host& host, const std::string& name, const Args& args, bool) {
  World& world = host.world;
  const int32_t number = IntegerArg(args, 0, name);
  const std::string& path = StringArg(args, 1, name);
  // Tested before the map is touched, since operator[] below would otherwise leave an empty slot
  // under the refused number.
  if (number < 1) throw ScriptError("movie numbers count from 1");
  // A new number gets an empty slot and then an object. A known number keeps its object, so
  // references to it stay good; it gets the new path and is open again if it had been closed.
  auto& slot = world.movies[number];
  if (!slot) slot = std::make_unique<MovieObject>(world, number);
  slot->path = path;
  slot->closed = false;
  // Just the first movie made becomes the active one by itself. After `movie 2 "a"` and `movie 1
  // "b"` movie 2 is still active, until an `active` statement says otherwise.
  if (!world.anyMovieMade) world.activeMovie = number;
  world.anyMovieMade = true;
}

// clock "2001-06-01T12:00:00Z" / clock +SECONDS
void SetClock(Host& host, const std::string& name, const Args& args, bool relative) {
  World& world = host.world;
  // The relative form adds its seconds to the present calendar time; the other form overwrites
  // this start value with the parsed time.
  int64_t target = world.calendarSeconds;
  if (relative) {
    target += IntegerArg(args, 0, name);
  } else {
    const std::string& text = StringArg(args, 0, name);
    if (!ParseCalendarTime(text, &target)) throw ScriptError("clock: \"" + text + "\" is no time like \"2001-06-01T12:00:00Z\"");
  }
  // The tick count moves along with the calendar, in milliseconds: `clock +90` adds 90000. The
  // difference has to be taken before calendarSeconds is replaced on the next line, or it would be
  // 0. The multiplication is done in 64 bits and cut to 32 afterwards.
  world.tickCount += static_cast<uint32_t>((target - world.calendarSeconds) * 1000);
  world.calendarSeconds = target;
}

// mixer speaker|waveout VOLUME, mixer speaker|waveout mute true|false,
// mixer waveout none, mixer none.
void SetMixer(Host& host, const std::string& name, const Args& args, bool) {
  World& world = host.world;
  const char* usage = "mixer: speaker or waveout with a volume 0 to 65535 or mute true/false; waveout none; none";
  const std::string line = WordArg(args, 0);
  if (line == "none" && args.size() == 1) {
    world.mixerPresent = false;
    return;
  }
  if (line != "speaker" && line != "waveout") throw ScriptError(usage);
  World::MixerLine& target = line == "speaker" ? world.speaker : world.waveOut;
  // A copy of the line as it was, while target refers to the line itself. The comparison at the
  // end needs both.
  const World::MixerLine before = target;
  // Worked out before the presence flags are set further down, because it records whether a line
  // was there to be seen before this statement. The waveout line has a flag of its own; the
  // speaker is there whenever the mixer is.
  const bool wasThere = world.mixerPresent && (line == "speaker" || world.waveOutPresent);
  if (WordArg(args, 1) == "none" && args.size() == 2) {
    // The speaker cannot be taken away alone. Taking away waveout keeps its volume and mute
    // setting, and returns without notifying.
    if (line != "waveout") throw ScriptError("mixer: only the waveout source can be missing; mixer none removes the mixer");
    world.waveOutPresent = false;
    return;
  }
  if (WordArg(args, 1) == "mute" && args.size() == 3) {
    const int32_t on = IntegerArg(args, 2, name);
    // The mute setting is read as an integer, and anything but 0 and 1 is refused before the line
    // is changed.
    if (on != 0 && on != 1) throw ScriptError(usage);
    target.muted = on != 0;
  } else if (args.size() == 2 && args[1].kind() == Kind::kInteger) {
    const int32_t volume = args[1].integer();
    if (volume < 0 || volume > 65535) throw ScriptError(usage);
    target.volume = static_cast<uint32_t>(volume);
  } else {
    throw ScriptError(usage);
  }
  // Setting a line gives the machine a mixer with that line.
  world.mixerPresent = true;
  // `mixer speaker ...` brings the mixer back but leaves a missing waveout source missing.
  if (line == "waveout") world.waveOutPresent = true;
  // Notifies when the line has just appeared or when its volume or mute setting differs. Setting a
  // present speaker from 100 to 100 is therefore silent, while the same statement after `mixer
  // none` notifies.
  if (!wasThere || before.volume != target.volume || before.muted != target.muted) {
    host.services.desktopAgent.NotifyMixerChange();
    // Follows the notification directly, so that an error left pending by it is raised while this
    // statement is still the one running.
    host.modules.RaisePendingError();
  }
}

// monitors rect(...) ... / monitors none
void SetMonitors(Host& host, const std::string& name, const Args& args, bool) {
  World& world = host.world;
  if (WordArg(args, 0) == "none" && args.size() == 1) {
    // Clears the flag alone; the list of monitors stays as it was and is replaced by the next
    // `monitors rect(...)`.
    world.monitorEnumeration = false;
    return;
  }
  std::vector<KemRect> monitors;
  // The rectangles are gathered in a local list first, so an argument that is no rectangle throws
  // before the world's monitors have changed.
  for (size_t i = 0; i < args.size(); ++i) monitors.push_back(RectArg(args, i, name));
  world.monitors = monitors;
  world.monitorEnumeration = true;
}

// Gives -1 for a word that names no edge; SetAutoHide tests for a negative result, so the edge
// constants must not be negative.
int32_t EdgeNamed(const std::string& word) {
  if (word == "left") return kKemEdgeLeft;
  if (word == "top") return kKemEdgeTop;
  if (word == "right") return kKemEdgeRight;
  if (word == "bottom") return kKemEdgeBottom;
  return -1;
}

// autohide bottom top ... / autohide none
void SetAutoHide(Host& host, const std::string&, const Args& args, bool) {
  std::vector<int32_t> edges;
  // `none` counts as such when it stands alone and leaves the list empty. Beside other words it
  // goes through the loop and is refused as no edge.
  if (!(WordArg(args, 0) == "none" && args.size() == 1)) {
    for (size_t i = 0; i < args.size(); ++i) {
      const int32_t edge = EdgeNamed(WordArg(args, i));
      if (edge < 0) throw ScriptError("autohide: the edges are bottom, top, left and right, or none");
      edges.push_back(edge);
    }
  }
  // The new list replaces the old one as a whole: `autohide top` after `autohide bottom` leaves
  // the top edge alone in it. An edge named twice is stored twice.
  host.world.autoHideEdges = edges;
}

// A count that cannot be negative: notify, failalloc.
int32_t CountArg(const Args& args, size_t i, const std::string& name) {
  // The sign is tested here because `failalloc` turns its count into an unsigned number, where -1
  // would become 4294967295.
  const int32_t count = IntegerArg(args, i, name);
  if (count < 0) throw ScriptError(name + ": a count cannot be negative");
  return count;
}

// sprite N "Module" rect(l, t, r, b) [ownerless] / sprite N "Module" X Y [ownerless]
void PlaceSprite(Host& host, const std::string& name, const Args& args, bool) {
  const int32_t number = IntegerArg(args, 0, name);
  const std::string& module = StringArg(args, 1, name);
  // The number of arguments without a closing `ownerless`. The total alone would not tell the two
  // forms apart: a rect with `ownerless` and a point x y without it both have four arguments, but
  // rest is 3 for the first and 4 for the second.
  size_t rest = args.size();
  const bool owned = WordArg(args, rest - 1) != "ownerless";
  if (!owned) --rest;
  // Three arguments are enough only if the third is a rectangle; a lone x falls through to the
  // usage error.
  if (rest == 3 && args[2].kind() == Kind::kRect) {
    const KemRect rect = RectArg(args, 2, name);
    // The point 0, 0 is a filler, as the rectangle places the sprite. The other form passes a null
    // rectangle instead, which makes Place work from the point.
    host.stage.Place(number, module, &rect, 0, 0, owned);
  } else if (rest == 4) {
    host.stage.Place(number, module, nullptr, IntegerArg(args, 2, name), IntegerArg(args, 3, name), owned);
  } else {
    throw ScriptError("sprite: a number, a module, then a rect or a registration point x y, and maybe ownerless");
  }
}

// The mouse messages a script's click makes, by the word that names them.
struct MouseWord {
  const char* word;
  uint32_t message;
};
// Click takes message 0 to mean that no word matched, so an entry must not use 0. One `click`
// statement sends one message: a script that wants a press and its release writes `left` and then
// `leftup`.
const MouseWord kMouseWords[] = {
    {"left", 0x0201},       {"leftup", 0x0202},   {"leftdouble", 0x0203},   {"right", 0x0204},
    {"rightup", 0x0205},    {"rightdouble", 0x0206}, {"middle", 0x0207},    {"middleup", 0x0208},
    {"middledouble", 0x0209}, {"move", 0x0200},
};

// click X Y [left|right|middle|leftdouble|...|leftup|...|move]
void Click(Host& host, const std::string& name, const Args& args, bool) {
  // Without a third argument the click is the same as `left`.
  uint32_t message = 0x0201;
  if (args.size() == 3) {
    const std::string word = WordArg(args, 2);
    // Cleared before the search, so that an unknown word is reported and not sent as the default
    // left press.
    message = 0;
    for (const MouseWord& m : kMouseWords) {
      if (word == m.word) message = m.message;
    }
    if (!message) throw ScriptError("click: the buttons are left, right, middle (and ...up, ...double) or move");
  }
  host.stage.Click(IntegerArg(args, 0, name), IntegerArg(args, 1, name), message);
}

// The statements, by keyword.
const StatementForm kStatements[] = {
    // Modules.
    {"load", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.modules.Load(StringArg(args, 0, name)); }},
    {"unload", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.modules.Unload(StringArg(args, 0, name)); }},
    {"release", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.modules.Release(StringArg(args, 0, name)); }},
    {"failalloc", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       host.world.failAllocations = static_cast<uint32_t>(CountArg(args, 0, name));
     }},
    {"listfault", nullptr, 1, 2, false, "new append",
     [](Host& host, const std::string& name, const Args& args, bool) {
       // listfault new / listfault append N
       const std::string word = WordArg(args, 0);
       // The word and the argument count must fit together: `listfault new 3` and `listfault
       // append` are both refused.
       if (word == "new" && args.size() == 1) host.services.lists.failNextNewList = true;
       else if (word == "append" && args.size() == 2) host.services.lists.appendsBeforeFault = CountArg(args, 1, name);
       else throw ScriptError("listfault: new, or append N");
     }},
    {"hold", nullptr, 2, 2, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       Module& module = host.modules.Require(StringArg(args, 0, name));
       host.modules.Hold(module, GuidArg(args, 1, name));
     }},
    {"unhold", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       host.modules.Unhold(host.modules.Require(StringArg(args, 0, name)));
     }},
    {"install", nullptr, 2, 2, false, nullptr, Install},

    // The player and its movies.
    {"author", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.world.author = IntegerArg(args, 0, name) != 0; }},
    {"online", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.world.online = IntegerArg(args, 0, name) != 0; }},
    {"safeplayer", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.world.safePlayer = IntegerArg(args, 0, name); }},
    {"movieinfo", nullptr, 2, 2, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       // The flags are kept under the lowercased name, and no movie of that name has to exist yet.
       // A second `movieinfo` for the same name replaces the first.
       host.world.movieFileFlags[Lower(StringArg(args, 0, name))] = IntegerArg(args, 1, name);
     }},
    {"movie", nullptr, 2, 2, false, nullptr, MakeMovie},
    {"active", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       const int32_t number = IntegerArg(args, 0, name);
       // Called for its check alone: it throws if the movie does not exist. Number 0 skips the
       // check, and since movies count from 1 it leaves none of them active.
       if (number != 0) MovieNumbered(host, number, name);
       host.world.activeMovie = number;
     }},
    {"close", "movie", 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       // The movie is marked and stays in the map, so later statements can still name it and
       // `movie N` can open it again.
       MovieNumbered(host, IntegerArg(args, 0, name), name).closed = true;
     }},
    {"notify", nullptr, 0, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       // Without an argument the count is 1; an explicit 0 is accepted.
       host.services.notifications.DeliverPeriodic(args.empty() ? 1 : CountArg(args, 0, name));
     }},

    // The clock and the person at the machine.
    {"clock", nullptr, 1, 1, true, nullptr, SetClock},
    {"tick", nullptr, 1, 1, true, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       // Moves the tick count and leaves the calendar where it is, unlike `clock`, which moves
       // both. The last handler argument is ignored, so the number is an amount to add in either
       // form.
       const int32_t ms = IntegerArg(args, 0, name);
       if (ms < 0) throw ScriptError("tick: the tick count only moves forward");
       host.world.tickCount += static_cast<uint32_t>(ms);
     }},
    {"answer", nullptr, 2, 128, false, "messagebox dialog click type select wait look openfile cancel",
     [](Host& host, const std::string&, const Args& args, bool) {
       // Dialogs, open-file dialogs and message boxes each have a queue of their own. An answer is
       // added at the end, so a script can line up several of one kind.
       const std::string what = WordArg(args, 0);
       if (what == "dialog") return AnswerDialog(host, args);
       if (what == "openfile") {
         if (args.size() > 1 && WordArg(args, 1) == "click") {
           NeedCount(args, 3, "answer openfile click");
           const int32_t control = IntegerArg(args, 2, "answer openfile click");
           // Control 0 is refused because a queued 0 marks an answer that clicks nothing. `click
           // 5` is queued as an empty path with 5, `"a.txt"` as that path with 0.
           if (control == 0) throw ScriptError("answer openfile click: a control id");
           host.services.dialogs.openFileAnswers.push_back({std::string(), control});
           return;
         }
         NeedCount(args, 2, "answer openfile");
         const std::string path = WordArg(args, 1) == "cancel" ? std::string() : StringArg(args, 1, "answer openfile");
         // A cancel is queued as an empty path with control 0. An empty quoted path would look
         // just the same, so it is an error and a script has to write `cancel`.
         if (WordArg(args, 1) != "cancel" && path.empty()) throw ScriptError("answer openfile: a path, click CTL, or cancel");
         host.services.dialogs.openFileAnswers.push_back({path, 0});
         return;
       }
       if (what != "messagebox") throw ScriptError("answer: messagebox, dialog or openfile");
       NeedCount(args, 2, "answer messagebox");
       const std::string& answer = StringArg(args, 1, "answer messagebox");
       // Checked before queuing, so that a misspelt button is reported at the statement that holds
       // it.
       if (!DesktopAgent::IsButtonName(answer)) {
         throw ScriptError("answer messagebox: \"" + answer + "\" is no button (OK, Cancel, Yes, No, Abort, Retry, Ignore)");
       }
       host.world.messageBoxAnswers.push_back(answer);
     }},

    // The desktop.
    {"mixer", nullptr, 1, 3, false, "speaker waveout mute none", SetMixer},
    {"monitors", nullptr, 1, 64, false, "none", SetMonitors},
    {"workarea", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       host.world.workArea = RectArg(args, 0, name);
       // No statement in this table clears the flag again; a later `workarea` just replaces the
       // rectangle.
       host.world.workAreaSet = true;
     }},
    {"autohide", nullptr, 1, 4, false, "bottom top left right none", SetAutoHide},
    {"foreground", nullptr, 1, 1, false, "other own",
     [](Host& host, const std::string&, const Args& args, bool) {
       const std::string word = WordArg(args, 0);
       // The next line stores a mere yes or no, so without this check a misspelt `other` would
       // silently count as `own`.
       if (word != "other" && word != "own") throw ScriptError("foreground: other or own");
       host.world.foregroundIsOther = word == "other";
     }},
    {"internet", nullptr, 1, 1, false, "connects fails",
     [](Host& host, const std::string&, const Args& args, bool) {
       const std::string word = WordArg(args, 0);
       if (word != "connects" && word != "fails") throw ScriptError("internet: connects or fails");
       host.world.internetConnects = word == "connects";
     }},

    // The stage.
    {"sprite", nullptr, 3, 5, false, "ownerless", PlaceSprite},
    {"move", "sprite", 2, 2, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       host.stage.Move(IntegerArg(args, 0, name), RectArg(args, 1, name));
     }},
    {"remove", "sprite", 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.stage.Remove(IntegerArg(args, 0, name)); }},
    {"draw", nullptr, 0, 0, false, nullptr, [](Host& host, const std::string&, const Args&, bool) { host.stage.Draw(); }},
    {"idle", nullptr, 0, 0, false, nullptr,
     [](Host& host, const std::string&, const Args&, bool) { host.stage.SendToAll(0); }},
    {"click", nullptr, 2, 3, false,
     "left leftup leftdouble right rightup rightdouble middle middleup middledouble move", Click},
    {"browser", nullptr, 1, 1, false, "agent system",
     [](Host& host, const std::string&, const Args& args, bool) {
       const std::string word = WordArg(args, 0);
       if (word != "agent" && word != "system") throw ScriptError("browser: agent or system");
       // `system` stores false. The stage reads this choice when it decides whether clicks and
       // window listings concern the agent's windows or the system's.
       host.services.desktopAgent.windows.playsBrowser = word == "agent";
     }},
    {"eventservice", nullptr, 1, 1, false, "offered none nodispatcher",
     [](Host& host, const std::string&, const Args& args, bool) {
       const std::string word = WordArg(args, 0);
       if (word != "offered" && word != "none" && word != "nodispatcher") {
         throw ScriptError("eventservice: offered, none or nodispatcher");
       }
       // Three words set two flags: `offered` gives true and true, `none` false and false,
       // `nodispatcher` true and false. The last one leaves the service there to be found while
       // GetDispatcher fails.
       host.stage.eventService.offered = word != "none";
       host.stage.eventService.gives = word == "offered";
     }},

    // Files and the registry.
    {"file", nullptr, 2, 2, false, nullptr,
     [](Host&, const std::string& name, const Args& args, bool) {
       const std::string& path = StringArg(args, 0, name);
       if (!WriteWholeFile(path, StringArg(args, 1, name))) throw ScriptError("file: cannot write \"" + path + "\"");
     }},
    {"mkdir", nullptr, 1, 1, false, nullptr,
     [](Host&, const std::string& name, const Args& args, bool) {
       const std::string& path = StringArg(args, 0, name);
       if (!MakeFolderTree(path)) throw ScriptError("mkdir: cannot make \"" + path + "\"");
     }},
    {"delete", nullptr, 1, 1, false, nullptr,
     [](Host&, const std::string& name, const Args& args, bool) {
       const std::string& path = StringArg(args, 0, name);
       if (!DeleteTree(path)) throw ScriptError("delete: cannot delete \"" + path + "\"");
     }},
    {"shortcut", nullptr, 2, 2, false, nullptr,
     [](Host&, const std::string& name, const Args& args, bool) {
       // Asked first, so that a system without shortcut files gets its own message and not the one
       // for a link that could not be made.
       if (!platform::HasShortcuts()) throw ScriptError("shortcut: there are no shortcut files on this system");
       const std::string& link = StringArg(args, 0, name);
       if (!platform::MakeShortcut(link, StringArg(args, 1, name))) {
         throw ScriptError("shortcut: cannot make \"" + link + "\"");
       }
     }},
    {"regset", nullptr, 2, 2, false, nullptr,
     [](Host&, const std::string& name, const Args& args, bool) {
       const std::string& key = StringArg(args, 0, name);
       if (!RegistrySetDefault(key, StringArg(args, 1, name))) throw ScriptError("regset: cannot set \"" + key + "\"");
     }},
    {"regdelete", nullptr, 1, 1, false, nullptr,
     [](Host&, const std::string& name, const Args& args, bool) {
       const std::string& key = StringArg(args, 0, name);
       if (!RegistryDeleteTree(key)) throw ScriptError("regdelete: cannot delete \"" + key + "\"");
     }},

    // The glue companion.
    {"glue", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.glue.offered = IntegerArg(args, 0, name) != 0; }},
    {"basehook", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       const int32_t base = IntegerArg(args, 0, name);
       if (base != 0 && base != 1) throw ScriptError("basehook: 1 allows, 0 refuses");
       host.glue.baseHook = base;
     }},
    {"streammode", nullptr, 2, 2, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       // The glue keeps its own movie objects, apart from world.movies. The number is not checked
       // against the movies that `movie N` made.
       host.glue.MovieObject(IntegerArg(args, 0, name)).streamStatusMode = IntegerArg(args, 1, name);
     }},
    {"streamopening", nullptr, 2, 2, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       GlueMovie& movie = host.glue.MovieObject(IntegerArg(args, 0, name));
       const std::string& address = StringArg(args, 1, name);
       // Without a registered callback the statement does nothing and is no error. Pending errors
       // are raised afterwards in either case.
       if (movie.openStreamCallback) movie.openStreamCallback->StreamOpening(address.c_str());
       host.modules.RaisePendingError();
     }},
    {"request", nullptr, 4, 4, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       GlueRequest& request = host.glue.Request(IntegerArg(args, 0, name));
       request.moviePath = StringArg(args, 1, name);
       request.movieFolder = StringArg(args, 2, name);
       request.path = StringArg(args, 3, name);
     }},

    // The download cache and the movies' stages.
    {"cache", nullptr, 2, 3, false, "file notcached state", SetCache},
    {"site", nullptr, 1, 2, false, "start stop answer delay status", Site},
    // siteload N MS "target" "body": N clients load the running site server
    // for MS milliseconds in the background.
    {"siteload", nullptr, 4, 4, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       // Tested before the address below is built from the server's port. The clients go to the
       // loopback address, so the load stays on this machine.
       if (!host.site.running()) throw ScriptError("siteload: no site server runs");
       host.siteLoad.Start("http://127.0.0.1:" + std::to_string(host.site.port()), IntegerArg(args, 0, name),
                           IntegerArg(args, 1, name), StringArg(args, 2, name), StringArg(args, 3, name));
     }},
    {"fetch", nullptr, 1, 2, false, "none loopback all deadline",
     [](Host& host, const std::string& name, const Args& args, bool) {
       Network& network = *host.world.network;
       const std::string word = WordArg(args, 0);
       if (word == "deadline" && args.size() == 2) {
         const int32_t ms = IntegerArg(args, 1, name);
         // Zero and negative times are refused before the value becomes unsigned, where -1 would
         // turn into a deadline of 4294967295 milliseconds.
         if (ms < 1) throw ScriptError("fetch deadline: at least 1 millisecond");
         network.fetchDeadlineMs = static_cast<uint32_t>(ms);
       } else if (args.size() == 1 && (word == "none" || word == "loopback" || word == "all")) {
         // The condition above has let through just three words, so what is neither `none` nor
         // `all` here is `loopback`. A deadline set earlier is kept when the scope changes, and
         // the other way round.
         network.fetchScope = word == "none" ? FetchScope::kNone
                              : word == "all" ? FetchScope::kAll
                                              : FetchScope::kLoopback;
       } else {
         throw ScriptError("fetch: none, loopback, all or deadline MS");
       }
     }},
    {"moviedo", nullptr, 2, 2, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       MovieObject& movie = MovieNumbered(host, IntegerArg(args, 0, name), name);
       // Kept as a named local until the call is over, so that whatever `argument` borrows from it
       // still exists while the handler runs.
       const Value text = Value::String(StringArg(args, 1, name));
       const KemValue argument = text.Lend();
       movie.CallHandler(InternSymbol("do"), 1, &argument, nullptr);
     }},
    {"ddeserver", nullptr, 2, 2, false, "accepts refuses none",
     [](Host& host, const std::string& name, const Args& args, bool) {
       const std::string& service = StringArg(args, 0, name);
       const std::string word = WordArg(args, 1);
       if (word == "none") {
         // `none` removes the entry, which is a different state from `refuses`: that one keeps the
         // service in the map with the value false. Names are lowercased here and below, so both
         // statements reach the same entry however they are spelt.
         host.world.ddeServers.erase(Lower(service));
       } else if (word == "accepts" || word == "refuses") {
         host.world.ddeServers[Lower(service)] = word == "accepts";
       } else {
         throw ScriptError("ddeserver: a service name, then accepts, refuses or none");
       }
     }},
    {"moviestate", nullptr, 2, 2, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       const int32_t answer = IntegerArg(args, 1, name);
       // Tested before the value is narrowed to a byte, where 256 would become 0.
       if (answer < 0 || answer > 255) throw ScriptError("moviestate: the answer is a byte, 0 to 255");
       host.world.network->StageFor(IntegerArg(args, 0, name)).answer = static_cast<uint8_t>(answer);
     }},

    // Other processes and the queues.
    {"post", nullptr, 3, 3, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       host.processes.Post(StringArg(args, 0, name), static_cast<uint32_t>(IntegerArg(args, 1, name)),
                           StringArg(args, 2, name));
     }},
    {"wait", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) {
       // A negative result means the process was still running after kLongestWaitMs, that is 60000
       // milliseconds. Any other result counts as ended, and its value is dropped.
       if (host.processes.Wait(IntegerArg(args, 0, name), kLongestWaitMs) < 0) {
         throw ScriptError("wait: process " + std::to_string(IntegerArg(args, 0, name)) + " is still running");
       }
     }},
    {"kill", nullptr, 1, 1, false, nullptr,
     [](Host& host, const std::string& name, const Args& args, bool) { host.processes.Kill(IntegerArg(args, 0, name)); }},
    {"sleep", nullptr, 1, 1, false, nullptr,
     [](Host&, const std::string& name, const Args& args, bool) {
       const int32_t ms = IntegerArg(args, 0, name);
       if (ms < 0) throw ScriptError("sleep: a time cannot be negative");
       // This spends real time and leaves the world's tick count and calendar alone; `tick` and
       // `clock` do the opposite.
       platform::SleepMilliseconds(static_cast<uint32_t>(ms));
     }},

    // The cast (cast_script.cpp).
    {"castlib", nullptr, 2, 3, false, nullptr, CastLibStatement},
    {"bitmap", nullptr, 2, 7, false, "solid gradient", BitmapStatement},
    {"pixel", nullptr, 4, 4, false, nullptr, PixelStatement},
    {"field", nullptr, 2, 2, false, nullptr, FieldStatement},
    {"textmember", nullptr, 2, 2, false, nullptr, TextMemberStatement},
    {"palette", nullptr, 2, 2, false, nullptr, PaletteStatement},
    {"setmember", nullptr, 3, 3, false, nullptr, SetMemberStatement},
    {"erase", nullptr, 1, 1, false, nullptr, EraseStatement},
    {"mediafault", nullptr, 1, 1, false, "truncate", MediaFaultStatement},
};

}  // namespace

// Compares exactly, so the caller must pass the keyword in lowercase; an unknown one gives null.
// For entries of two words, such as `close movie`, the first word alone is compared, so no two
// entries may share it. The result points into the static table: it stays valid and is not to be
// freed.
const StatementForm* FindStatement(const std::string& lowerKeyword) {
  for (const StatementForm& form : kStatements) {
    if (lowerKeyword == form.keyword) return &form;
  }
  return nullptr;
}

// Looks the word up in the form's space-separated list. A form without a list has no bare words.
// The caller passes one lowercase word: two listed neighbours with a space between them would
// match as well.
bool IsBareWord(const StatementForm& form, const std::string& lowerWord) {
  if (!form.bareWords || lowerWord.empty()) return false;
  // The spaces around the list and the word make whole words match, including the first and the
  // last. With the list "left leftup", "left" is found as " left ", but "lef" and "up" are not
  // found.
  const std::string words = std::string(" ") + form.bareWords + " ";
  return words.find(" " + lowerWord + " ") != std::string::npos;
}

}  // namespace kemhost
