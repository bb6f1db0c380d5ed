/*
 * Carries out the statements and functions with which a script changes and inspects the simulated
 * world, the modules, other processes, files and the registry. RunWorldStatement and
 * CallHostFunction each compare the name against a chain of cases, fetch the arguments through
 * checking helpers and pass the work to the part of Host concerned. Bad arguments end in a
 * ScriptError, while a function whose subject is absent commonly gives VOID. Where a call may have
 * run module code, RaisePendingError follows it, so that an error left behind surfaces at that
 * statement.
 */
#include "host/host_functions.h"

#include "host/script_error.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_support.h"

namespace kemhost {
namespace {

// The index counts from 0 but the message counts from 1. The result refers into args, so it is
// valid only while that vector is left unchanged.
const std::string& StringArg(const std::vector<Value>& args, size_t i, const std::string& what) {
  if (i >= args.size() || args[i].kind() != Kind::kString) {
    throw ScriptError(what + " needs a string as argument " + std::to_string(i + 1) +
                      (i < args.size() ? ", not " + KindName(args[i]) : std::string()));
  }
  return args[i].text();
}

// Does not convert: a float or a string of digits is refused like any other kind.
int32_t IntegerArg(const std::vector<Value>& args, size_t i, const std::string& what) {
  if (i >= args.size() || args[i].kind() != Kind::kInteger) {
    throw ScriptError(what + " needs an integer as argument " + std::to_string(i + 1) +
                      (i < args.size() ? ", not " + KindName(args[i]) : std::string()));
  }
  return args[i].integer();
}

// Demands the exact number. The functions use it, but the statements check just the arguments they
// fetch, so RunWorldStatement itself does not notice extra ones.
void NeedCount(const std::vector<Value>& args, size_t count, const std::string& what) {
  if (args.size() != count) {
    throw ScriptError(what + " takes " + std::to_string(count) + (count == 1 ? " argument" : " arguments") +
                      ", not " + std::to_string(args.size()));
  }
}

// Fails in two steps: StringArg refuses a value that is no string, and ParseGuid refuses a string
// of the wrong form. The id is returned only after a successful parse.
KemGuid GuidArg(const std::vector<Value>& args, size_t i, const std::string& what) {
  const std::string& text = StringArg(args, i, what);
  KemGuid id;
  if (!ParseGuid(text, &id)) throw ScriptError(what + ": \"" + text + "\" is no id of the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
  return id;
}

// No names give an empty list, which a script can tell from the VOID that callers return when the
// lookup itself failed.
Value StringList(const std::vector<std::string>& names) {
  Value list = Value::NewList();
  for (const std::string& name : names) list.items().push_back(Value::String(name));
  return list;
}

// Finds closed movies too, since closing leaves the object in the map; a caller that cares must
// test the flag itself.
MovieObject& MovieNumbered(Host& host, int32_t number, const std::string& what) {
  auto found = host.world.movies.find(number);
  if (found == host.world.movies.end()) throw ScriptError(what + ": there is no movie " + std::to_string(number));
  return *found->second;
}

}  // namespace

// The article is part of the text because callers put it straight into a sentence, as in "needs a
// string as argument 1, not an integer".
std::string KindName(const Value& value) {
  switch (value.kind()) {
    case Kind::kVoid:
      return "VOID";
    case Kind::kInteger:
      return "an integer";
    case Kind::kSymbol:
      return "a symbol";
    case Kind::kString:
      return "a string";
    case Kind::kFloat:
      return "a float";
    case Kind::kList:
      return "a list";
    case Kind::kPropList:
      return "a property list";
    case Kind::kRect:
      return "a rect";
    case Kind::kInstance:
      return "an instance";
    case Kind::kModlet:
      return "a modlet";
  }
  return "a value";
}

namespace {

// How long `wait` waits for a spawned kemhost before it is a script error.
constexpr uint32_t kLongestWaitMs = 60000;

// The reference companions kemhost can install, by the name a script uses.
const char* CompanionFile(const std::string& what) {
  // Lower makes the script's spelling of the name irrelevant; an unknown name gives null, and
  // InstallCompanion turns that into the error.
  const std::string name = Lower(what);
  if (name == "reminder") return "ZxReminder.exe";
  if (name == "gluelibrary") return "ZxGlue.dll";
  if (name == "savemodule") return "ZxSave.dll";
  return nullptr;
}

void InstallCompanion(Host& host, const std::string& what, const std::string& path) {
  const char* file = CompanionFile(what);
  if (!file) throw ScriptError("install: no companion \"" + what + "\" (reminder, gluelibrary, savemodule)");
  const std::string parent = ParentFolderOf(path);
  // A path without a parent, or one directly under a drive such as "C:", has no folder to make, so
  // MakeFolderTree is skipped for it.
  if (!parent.empty() && !(parent.size() == 2 && parent[1] == ':') && !MakeFolderTree(parent)) {
    throw ScriptError("install: cannot make the folder of \"" + path + "\"");
  }
  // Tries the module folders in order and stops at the first that supplies the file. Folder and
  // file name are joined as they are, so each folder must end in a separator.
  for (const std::string& folder : host.modules.folders()) {
    if (platform::InstallCompanion(folder + file, path.c_str())) return;
  }
  throw ScriptError("install: cannot install " + std::string(file) + " at \"" + path + "\"");
}

}  // namespace

namespace {

// The bare word at argument i (the parser makes it a symbol), lower case;
// "" when the argument is something else.
std::string WordArg(const std::vector<Value>& args, size_t i) {
  return i < args.size() && args[i].kind() == Kind::kSymbol ? Lower(SymbolNameOf(args[i].symbol())) : std::string();
}

// mixer speaker|waveout VOLUME, mixer speaker|waveout mute true|false,
// mixer waveout none, mixer none.
void SetMixer(Host& host, const std::vector<Value>& args) {
  // Works in two phases: it checks the words and values and sets the line, then notifies only if
  // the line appeared or really changed. The forms with none return early and notify nobody.
  World& world = host.world;
  const char* usage = "mixer: speaker or waveout with a volume 0 to 65535 or mute true/false; waveout none; none";
  const std::string line = WordArg(args, 0);
  if (line == "none" && args.size() == 1) {
    world.mixerPresent = false;
    return;
  }
  if (line != "speaker" && line != "waveout") throw ScriptError(usage);
  World::MixerLine& target = line == "speaker" ? world.speaker : world.waveOut;
  // A copy, not a reference: target is changed below, and the comparison at the end needs the old
  // values.
  const World::MixerLine before = target;
  // Must be worked out before the presence flags are set below, or a line that has just appeared
  // would look as if it had been there already.
  const bool wasThere = world.mixerPresent && (line == "speaker" || world.waveOutPresent);
  if (WordArg(args, 1) == "none" && args.size() == 2) {
    if (line != "waveout") throw ScriptError("mixer: only the waveout source can be missing; mixer none removes the mixer");
    world.waveOutPresent = false;
    return;
  }
  if (WordArg(args, 1) == "mute" && args.size() == 3) {
    // The script's true and false arrive here as the integers 1 and 0; any other integer is
    // refused.
    const int32_t on = IntegerArg(args, 2, "mixer");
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
  if (line == "waveout") world.waveOutPresent = true;
  // Setting volume 30000 on a line that is already at 30000 notifies nobody, but the same
  // statement after "mixer none" does, because the line was missing.
  if (!wasThere || before.volume != target.volume || before.muted != target.muted) {
    host.services.desktopAgent.NotifyMixerChange();
    host.modules.RaisePendingError();
  }
}

KemRect RectArg(const std::vector<Value>& args, size_t i, const std::string& what) {
  if (i >= args.size() || args[i].kind() != Kind::kRect) {
    throw ScriptError(what + " needs a rect as argument " + std::to_string(i + 1) +
                      (i < args.size() ? ", not " + KindName(args[i]) : std::string()));
  }
  return args[i].rect();
}

// Gives -1 for an unknown word and also for the empty text WordArg returns when the argument is no
// bare word, so one test in the caller covers both.
int32_t EdgeNamed(const std::string& word) {
  if (word == "left") return kKemEdgeLeft;
  if (word == "top") return kKemEdgeTop;
  if (word == "right") return kKemEdgeRight;
  if (word == "bottom") return kKemEdgeBottom;
  return -1;
}

// The world's mixer line named by a string argument; null when the
// machine lacks it.
const World::MixerLine* MixerLineArg(const World& world, const std::vector<Value>& args, const std::string& what) {
  NeedCount(args, 1, what);
  // The name is checked before the mixer's presence, so a misspelt line is an error even on a
  // machine without a mixer.
  const std::string line = Lower(StringArg(args, 0, what));
  if (line != "speaker" && line != "waveout") throw ScriptError(what + ": the line is \"speaker\" or \"waveout\"");
  if (!world.mixerPresent) return nullptr;
  if (line == "speaker") return &world.speaker;
  return world.waveOutPresent ? &world.waveOut : nullptr;
}

}  // namespace

// Runs one statement; `relative` matters only to clock. Names must arrive in lower case and, for
// two-word statements, with a single space, because they are compared exactly. An unknown name
// throws, where CallHostFunction would return false.
void RunWorldStatement(Host& host, const std::string& name, std::vector<Value>& args, bool relative) {
  World& world = host.world;
  if (name == "load") {
    host.modules.Load(StringArg(args, 0, name));
  } else if (name == "unload") {
    host.modules.Unload(StringArg(args, 0, name));
  } else if (name == "release") {
    host.modules.Release(StringArg(args, 0, name));
  } else if (name == "author") {
    world.author = IntegerArg(args, 0, name) != 0;
  } else if (name == "online") {
    world.online = IntegerArg(args, 0, name) != 0;
  } else if (name == "safeplayer") {
    world.safePlayer = IntegerArg(args, 0, name);
  } else if (name == "movieinfo") {
    // Keyed by the path in lower case, so any lookup must lower its path in the same way.
    world.movieFileFlags[Lower(StringArg(args, 0, name))] = IntegerArg(args, 1, name);
  } else if (name == "movie") {
    const int32_t number = IntegerArg(args, 0, name);
    const std::string& path = StringArg(args, 1, name);
    if (number < 1) throw ScriptError("movie numbers count from 1");
    auto& slot = world.movies[number];
    // A number already in use keeps its object: the statement gives it the new path and reopens it
    // if it was closed.
    if (!slot) slot = std::make_unique<MovieObject>(world, number);
    slot->path = path;
    slot->closed = false;
    // Only the first movie ever made becomes active by itself: after movie 3 and then movie 1,
    // movie 3 is still active.
    if (!world.anyMovieMade) world.activeMovie = number;
    world.anyMovieMade = true;
  } else if (name == "active") {
    const int32_t number = IntegerArg(args, 0, name);
    // 0 is accepted without a lookup, as movie numbers start at 1; any other number must belong to
    // a movie.
    if (number != 0) MovieNumbered(host, number, name);
    world.activeMovie = number;
  } else if (name == "close movie") {
    // Only marks the movie. The object stays, and GlueService::GetMovieObject refuses it from then
    // on.
    MovieNumbered(host, IntegerArg(args, 0, name), name).closed = true;
  } else if (name == "notify") {
    // Without an argument one round is delivered; 0 is allowed.
    const int32_t rounds = args.empty() ? 1 : IntegerArg(args, 0, name);
    if (rounds < 0) throw ScriptError("notify: a count cannot be negative");
    host.services.notifications.DeliverPeriodic(rounds);
  } else if (name == "clock") {
    // Starts from the present time, so a relative clock adds its seconds to it, while an absolute
    // one overwrites it with the parsed time.
    int64_t target = world.calendarSeconds;
    if (relative) {
      target += IntegerArg(args, 0, name);
    } else {
      const std::string& text = StringArg(args, 0, name);
      if (!ParseCalendarTime(text, &target)) throw ScriptError("clock: \"" + text + "\" is no time like \"2001-06-01T12:00:00Z\"");
    }
    // The tick count follows the calendar in milliseconds: a relative clock of 90 adds 90000. This
    // has to come before calendarSeconds is overwritten, or the difference would be zero.
    world.tickCount += static_cast<uint32_t>((target - world.calendarSeconds) * 1000);
    world.calendarSeconds = target;
  } else if (name == "tick") {
    const int32_t ms = IntegerArg(args, 0, name);
    if (ms < 0) throw ScriptError("tick: the tick count only moves forward");
    // Moves the tick count alone; the calendar stays where it is, unlike with clock.
    world.tickCount += static_cast<uint32_t>(ms);
  } else if (name == "answer messagebox") {
    const std::string& answer = StringArg(args, 0, name);
    // Checked before queueing, so a misspelt button fails at this statement and not later, when a
    // message box takes its answer.
    if (!DesktopAgent::IsButtonName(answer)) {
      throw ScriptError("answer messagebox: \"" + answer + "\" is no button (OK, Cancel, Yes, No, Abort, Retry, Ignore)");
    }
    world.messageBoxAnswers.push_back(answer);
  } else if (name == "mixer") {
    SetMixer(host, args);
  } else if (name == "monitors") {
    if (WordArg(args, 0) == "none" && args.size() == 1) {
      // Leaves the list of monitors as it was and only turns enumeration off; naming rects later
      // replaces the list and turns it on again.
      world.monitorEnumeration = false;
    } else {
      std::vector<KemRect> monitors;
      // Collected in a local list first, so a wrong argument throws before the world has changed.
      for (size_t i = 0; i < args.size(); ++i) monitors.push_back(RectArg(args, i, name));
      world.monitors = monitors;
      world.monitorEnumeration = true;
    }
  } else if (name == "workarea") {
    world.workArea = RectArg(args, 0, name);
    world.workAreaSet = true;
  } else if (name == "foreground") {
    const std::string word = WordArg(args, 0);
    if (word != "other" && word != "own") throw ScriptError("foreground: other or own");
    world.foregroundIsOther = word == "other";
  } else if (name == "internet") {
    const std::string word = WordArg(args, 0);
    if (word != "connects" && word != "fails") throw ScriptError("internet: connects or fails");
    world.internetConnects = word == "connects";
  } else if (name == "autohide") {
    std::vector<int32_t> edges;
    // With no arguments the loop adds nothing, so a bare autohide clears the edges just as none
    // does.
    if (!(WordArg(args, 0) == "none" && args.size() == 1)) {
      for (size_t i = 0; i < args.size(); ++i) {
        const int32_t edge = EdgeNamed(WordArg(args, i));
        if (edge < 0) throw ScriptError("autohide: the edges are bottom, top, left and right, or none");
        edges.push_back(edge);
      }
    }
    world.autoHideEdges = edges;
  } else if (name == "file") {
    const std::string& path = StringArg(args, 0, name);
    if (!WriteWholeFile(path, StringArg(args, 1, name))) throw ScriptError("file: cannot write \"" + path + "\"");
  } else if (name == "glue") {
    host.glue.offered = IntegerArg(args, 0, name) != 0;
  } else if (name == "basehook") {
    const int32_t base = IntegerArg(args, 0, name);
    // Only 0 and 1 are accepted, so a script cannot return to the initial -1, which stands for no
    // base hook.
    if (base != 0 && base != 1) throw ScriptError("basehook: 1 allows, 0 refuses");
    host.glue.baseHook = base;
  } else if (name == "streammode") {
    // MovieObject creates the glue object if needed, so the mode can be set before the movie
    // itself exists.
    host.glue.MovieObject(IntegerArg(args, 0, name)).streamStatusMode = IntegerArg(args, 1, name);
  } else if (name == "streamopening") {
    GlueMovie& movie = host.glue.MovieObject(IntegerArg(args, 0, name));
    const std::string& address = StringArg(args, 1, name);
    // The callback is the one a module gave through SetOpenStreamCallback; without one, the
    // address is still checked but nobody is told.
    if (movie.openStreamCallback) movie.openStreamCallback->StreamOpening(address.c_str());
    host.modules.RaisePendingError();
  } else if (name == "request") {
    // Request makes the entry on first use, and repeating the statement for the same number
    // overwrites all three texts.
    GlueRequest& request = host.glue.Request(IntegerArg(args, 0, name));
    request.moviePath = StringArg(args, 1, name);
    request.movieFolder = StringArg(args, 2, name);
    request.path = StringArg(args, 3, name);
  } else if (name == "post") {
    // The outcome is dropped here; a script that needs it uses the function post, which gives 1 or
    // 0.
    host.processes.Post(StringArg(args, 0, name), static_cast<uint32_t>(IntegerArg(args, 1, name)),
                        StringArg(args, 2, name));
  } else if (name == "wait") {
    // A negative result means the process had not ended within kLongestWaitMs. The exit code
    // itself is ignored here; exitcode reads it.
    if (host.processes.Wait(IntegerArg(args, 0, name), kLongestWaitMs) < 0) {
      throw ScriptError("wait: process " + std::to_string(IntegerArg(args, 0, name)) + " is still running");
    }
  } else if (name == "kill") {
    host.processes.Kill(IntegerArg(args, 0, name));
  } else if (name == "sleep") {
    const int32_t ms = IntegerArg(args, 0, name);
    if (ms < 0) throw ScriptError("sleep: a time cannot be negative");
    // Real time passes here, for the sake of other processes; the world's calendar and tick count
    // are not moved by this statement.
    platform::SleepMilliseconds(static_cast<uint32_t>(ms));
  } else if (name == "install") {
    InstallCompanion(host, StringArg(args, 0, name), StringArg(args, 1, name));
  } else if (name == "mkdir") {
    const std::string& path = StringArg(args, 0, name);
    if (!MakeFolderTree(path)) throw ScriptError("mkdir: cannot make \"" + path + "\"");
  } else if (name == "delete") {
    const std::string& path = StringArg(args, 0, name);
    if (!DeleteTree(path)) throw ScriptError("delete: cannot delete \"" + path + "\"");
  } else if (name == "regset") {
    const std::string& key = StringArg(args, 0, name);
    if (!RegistrySetDefault(key, StringArg(args, 1, name))) throw ScriptError("regset: cannot set \"" + key + "\"");
  } else if (name == "regdelete") {
    const std::string& key = StringArg(args, 0, name);
    if (!RegistryDeleteTree(key)) throw ScriptError("regdelete: cannot delete \"" + key + "\"");
  } else if (name == "failalloc") {
    const int32_t count = IntegerArg(args, 0, name);
    if (count < 0) throw ScriptError("failalloc: a count cannot be negative");
    world.failAllocations = static_cast<uint32_t>(count);
  } else if (name == "hold") {
    // Require comes first, so the module is settled before the id is parsed and passed on.
    Module& module = host.modules.Require(StringArg(args, 0, name));
    host.modules.Hold(module, GuidArg(args, 1, name));
  } else if (name == "unhold") {
    host.modules.Unhold(host.modules.Require(StringArg(args, 0, name)));
  } else {
    throw ScriptError("unknown statement " + name);
  }
}

// Returns whether the name is one of its functions. For an unknown name *result is left untouched;
// a known one sets it or throws.
bool CallHostFunction(Host& host, const std::string& name, std::vector<Value>& args, Value* result) {
  if (name == "spawn") {
    NeedCount(args, 1, name);
    *result = Value::Integer(host.processes.Spawn(StringArg(args, 0, name)));
  } else if (name == "exitcode") {
    NeedCount(args, 1, name);
    // With a limit of 0 this only looks: a process still running gives VOID, so a script can poll
    // without blocking.
    const int32_t code = host.processes.Wait(IntegerArg(args, 0, name), 0);
    *result = code < 0 ? Value() : Value::Integer(code);
  } else if (name == "post") {
    NeedCount(args, 3, name);
    *result = Value::Integer(host.processes.Post(StringArg(args, 0, name), static_cast<uint32_t>(IntegerArg(args, 1, name)),
                                                 StringArg(args, 2, name)) ? 1 : 0);
  } else if (name == "receive") {
    // receive("queue") looks once; receive("queue", MS) waits up to MS
    // milliseconds for a message.
    if (args.size() != 1 && args.size() != 2) throw ScriptError("receive takes a queue name and an optional wait");
    // A missing or negative wait leaves the single look below as the only one.
    const int32_t waitMs = args.size() == 2 ? IntegerArg(args, 1, name) : 0;
    uint32_t code = 0;
    std::string text;
    bool got = host.processes.Receive(StringArg(args, 0, name), &code, &text);
    // Counts the sleeps and not the clock, in steps of 10: a wait of 25 sleeps three times, at 0,
    // 10 and 20, so about 30 milliseconds or more.
    for (int32_t waited = 0; !got && waited < waitMs; waited += 10) {
      platform::SleepMilliseconds(10);
      got = host.processes.Receive(StringArg(args, 0, name), &code, &text);
    }
    if (got) {
      Value message = Value::NewList();
      // The message becomes a list of code and text. The code is made signed, so one above
      // 2147483647 shows as negative.
      message.items().push_back(Value::Integer(static_cast<int32_t>(code)));
      message.items().push_back(Value::String(text));
      *result = message;
    } else {
      *result = Value();
    }
  } else if (name == "provider") {
    // Asks one of the providers the machine handed over, as the host would.
    NeedCount(args, 1, name);
    const KemTitleMachineProviders& p = host.services.titleMachine.providers;
    const std::string which = Lower(StringArg(args, 0, name));
    // Starts out empty, so a provider that writes nothing gives an empty string rather than stray
    // bytes.
    char buffer[256] = "";
    *result = Value();
    // Each case needs both the name and a provider that was handed over. Otherwise the VOID set
    // above stays, for a misspelt name too.
    if (which == "versiontext" && p.versionText) {
      p.versionText(buffer, sizeof buffer);
      *result = Value::String(buffer);
    } else if (which == "playerkind" && p.playerKind) {
      p.playerKind(buffer, sizeof buffer);
      *result = Value::String(buffer);
    } else if (which == "parameterblock" && p.parameterBlock) {
      // The handle itself means nothing to a script: whether there is one.
      *result = Value::Integer(p.parameterBlock() ? 1 : 0);
    } else if (which == "addfetchedurl" && p.addFetchedUrl) {
      *result = Value::Integer(p.addFetchedUrl("http://zontrix.example/x.zcr"));
    } else if (which == "localpathtourl" && p.localPathToUrl) {
      *result = Value::Integer(p.localPathToUrl(buffer, sizeof buffer));
    }
    host.modules.RaisePendingError();
  } else if (name == "urlhook") {
    NeedCount(args, 2, name);
    // The hook may be a module's own function, hence the check for a pending error before the
    // answer is used. A negative answer, as when there is no hook, becomes VOID.
    const int32_t answer = host.glue.AskHook(StringArg(args, 0, name), StringArg(args, 1, name));
    host.modules.RaisePendingError();
    *result = answer < 0 ? Value() : Value::Integer(answer);
  } else if (name == "requestpath") {
    // Shows the path as it now stands, including a replacement made by SetRequestPath or by a
    // TryRequestPath that resolved.
    NeedCount(args, 1, name);
    *result = Value::String(host.glue.Request(IntegerArg(args, 0, name)).path);
  } else if (name == "exists") {
    NeedCount(args, 1, name);
    *result = Value::Integer(platform::Exists(StringArg(args, 0, name).c_str()) ? 1 : 0);
  } else if (name == "mixer") {
    // As a function, mixer reads the volume that the statement of the same name sets; a missing
    // line gives VOID.
    const World::MixerLine* line = MixerLineArg(host.world, args, name);
    *result = line ? Value::Integer(static_cast<int32_t>(line->volume)) : Value();
  } else if (name == "muted") {
    const World::MixerLine* line = MixerLineArg(host.world, args, name);
    *result = line ? Value::Integer(line->muted ? 1 : 0) : Value();
  } else if (name == "readfile") {
    NeedCount(args, 1, name);
    std::string text;
    *result = ReadTextFile(StringArg(args, 0, name), &text) ? Value::String(text) : Value();
  } else if (name == "filesize") {
    NeedCount(args, 1, name);
    uint64_t size = 0;
    // A script integer has 32 bits, so 2147483647 is the largest size given as one; from
    // 2147483648 on the size is a float.
    if (!FileSizeOf(StringArg(args, 0, name), &size)) *result = Value();
    else if (size > 2147483647u) *result = Value::Float(static_cast<double>(size));
    else *result = Value::Integer(static_cast<int32_t>(size));
  } else if (name == "listdir") {
    NeedCount(args, 1, name);
    std::vector<std::string> names;
    *result = ListFolder(StringArg(args, 0, name), &names) ? StringList(names) : Value();
  } else if (name == "waitforkey") {
    // waitforkey("HKCU\key", MS): 1 once the key exists, 0 when MS
    // milliseconds passed without it (for keys another process makes).
    NeedCount(args, 2, name);
    const std::string& key = StringArg(args, 0, name);
    std::vector<std::string> names;
    // Being able to list the subkeys serves as the test that the key exists; the names are not
    // used. The first look comes before any sleep, so a wait of 0 looks once.
    bool found = RegistrySubkeys(key, &names);
    for (int32_t waited = 0; !found && waited < IntegerArg(args, 1, name); waited += 10) {
      platform::SleepMilliseconds(10);
      found = RegistrySubkeys(key, &names);
    }
    *result = Value::Integer(found ? 1 : 0);
  } else if (name == "waitfortext") {
    // waitfortext("path", "text", MS): 1 once the file holds the text, 0
    // when MS milliseconds passed without it (for files other processes
    // write).
    NeedCount(args, 3, name);
    const std::string& path = StringArg(args, 0, name);
    const std::string& wanted = StringArg(args, 1, name);
    std::string text;
    // A file that cannot be read yet counts as not holding the text, so this also waits for the
    // file to be created. Each round reads it afresh from the start.
    bool found = ReadTextFile(path, &text) && text.find(wanted) != std::string::npos;
    for (int32_t waited = 0; !found && waited < IntegerArg(args, 2, name); waited += 10) {
      platform::SleepMilliseconds(10);
      found = ReadTextFile(path, &text) && text.find(wanted) != std::string::npos;
    }
    *result = Value::Integer(found ? 1 : 0);
  } else if (name == "regget") {
    NeedCount(args, 1, name);
    std::string text;
    *result = RegistryGetDefault(StringArg(args, 0, name), &text) ? Value::String(text) : Value();
  } else if (name == "regkeys") {
    NeedCount(args, 1, name);
    std::vector<std::string> names;
    *result = RegistrySubkeys(StringArg(args, 0, name), &names) ? StringList(names) : Value();
  } else if (name == "new") {
    NeedCount(args, 1, name);
    // A plain string is refused even if it names a loaded module; the modlet's text is the name
    // that Require looks up.
    if (args[0].kind() != Kind::kModlet) throw ScriptError("new needs a modlet, as in new(modlet \"Keplex\")");
    *result = host.modules.New(host.modules.Require(args[0].text()));
  } else if (name == "callindex") {
    if (args.size() < 2) throw ScriptError("callindex needs a module name and a method index");
    Module& module = host.modules.Require(StringArg(args, 0, name));
    const int32_t index = IntegerArg(args, 1, name);
    // The module name and index are dropped, so callindex("m", 3, 5, 6) passes 5 and 6 to method
    // 3. The size check above keeps begin() + 2 within the vector.
    std::vector<Value> rest(args.begin() + 2, args.end());
    *result = host.modules.CallIndex(module, index, rest);
  } else if (name == "msgtable") {
    NeedCount(args, 1, name);
    // A module without a method table gives VOID, which keeps it apart from one whose table is
    // empty.
    const Module& module = host.modules.Require(StringArg(args, 0, name));
    *result = module.hasMethodTable ? Value::String(module.methodTable) : Value();
  } else if (name == "registry") {
    NeedCount(args, 1, name);
    *result = host.modules.RegistryList(host.modules.Require(StringArg(args, 0, name)));
  } else if (name == "classinfo") {
    NeedCount(args, 1, name);
    *result = host.modules.ClassInfo(host.modules.Require(StringArg(args, 0, name)));
  } else if (name == "canunload") {
    NeedCount(args, 1, name);
    *result = Value::Integer(host.modules.CanUnload(host.modules.Require(StringArg(args, 0, name))));
  } else if (name == "classform") {
    NeedCount(args, 2, name);
    Module& module = host.modules.Require(StringArg(args, 0, name));
    *result = host.modules.ClassForm(module, GuidArg(args, 1, name));
  } else if (name == "getinterface") {
    NeedCount(args, 3, name);
    Module& module = host.modules.Require(StringArg(args, 0, name));
    KemGuid classId;
    // VOID as the class means no particular one, passed on as a null pointer; classId is then
    // neither filled nor read.
    const bool anyClass = args[1].IsVoid();
    if (!anyClass) classId = GuidArg(args, 1, name);
    const KemGuid iid = GuidArg(args, 2, name);
    *result = Value::Integer(host.modules.GetInterface(module, anyClass ? nullptr : &classId, iid));
  } else if (name == "classobject") {
    NeedCount(args, 1, name);
    *result = Value::Integer(host.modules.ClassObject(host.modules.Require(StringArg(args, 0, name))));
  } else {
    // No error here, so the caller decides what an unknown name means.
    return false;
  }
  return true;
}

}  // namespace kemhost
