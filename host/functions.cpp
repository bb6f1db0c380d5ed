/*
 * Holds the table of functions a script can call and the way to call them. A caller finds an entry
 * by its lower-case name with FindFunction and passes it to CallFunction, which checks the number
 * of arguments before the entry's code runs. That code reads its arguments through the checking
 * helpers, works on plain values or asks a part of the host, and turns the outcome into a Value.
 * VOID commonly stands for something that is absent, while wrong arguments raise a ScriptError.
 * Entries that call into a module's providers raise any pending error before they return.
 */
#include "host/functions.h"

#include <functional>

#include "host/cast_script.h"
#include "host/host.h"
#include "host/menu_view.h"
#include "host/network.h"
#include "host/script_error.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace kemhost {
namespace {

// How often a function that waits for another process looks again.
constexpr int32_t kPollMs = 10;

// Asks `condition` at once, then every kPollMs milliseconds until it holds
// or `timeoutMs` milliseconds have passed; gives its last answer. For what
// other processes do: a queue's message, a registry key, a file's text.
bool PollUntil(int32_t timeoutMs, const std::function<bool()>& condition) {
  // The condition is asked before the time is looked at, so a timeout of 0 or less asks exactly
  // once. With 25 there are up to three sleeps and four asks. Only the sleeps are counted, so a
  // slow condition makes the whole wait longer. The 64-bit counter cannot overflow even with the
  // largest timeout.
  bool holds = condition();
  for (int64_t waited = 0; !holds && waited < timeoutMs; waited += kPollMs) {
    platform::SleepMilliseconds(kPollMs);
    holds = condition();
  }
  return holds;
}

// Any other kind of value throws, so code after this call may take what is not a list to be a
// property list.
size_t CountOf(const Value& v, const std::string& what) {
  if (v.kind() == Kind::kList) return v.items().size();
  if (v.kind() == Kind::kPropList) return v.props().size();
  throw ScriptError(what + " needs a list or a property list, not " + KindName(v));
}

// The place of item `index` (from 1) of a list or property list.
size_t Position(const Value& list, int32_t index, const std::string& what) {
  // In a list of three, index 3 gives place 2, while 0 and 4 throw. An empty list has no valid
  // index at all. The check comes before the cast, so a negative index never turns into a huge
  // size.
  const size_t count = CountOf(list, what);
  if (index < 1 || static_cast<size_t>(index) > count) {
    throw ScriptError(what + ": index " + std::to_string(index) + " is outside 1.." + std::to_string(count));
  }
  return static_cast<size_t>(index - 1);
}

const Value& PropListArg(const Args& args, size_t i, const std::string& what) {
  return KindArg(args, i, Kind::kPropList, "a property list", what);
}

Value StringList(const std::vector<std::string>& names) {
  Value list = Value::NewList();
  for (const std::string& name : names) list.items().push_back(Value::String(name));
  return list;
}

// Yes-or-no answers reach scripts as the integers 1 and 0.
Value Flag(bool on) { return Value::Integer(on ? 1 : 0); }

// The lines of a text, split at LF; a final LF ends the last line.
Value Lines(Host&, const std::string& name, Args& args) {
  // "a", LF, LF, "b", LF gives "a", "" and "b": empty lines in the middle are kept, and the final
  // LF adds none. Empty text gives an empty list, and a CR before the LF stays in its line.
  const std::string& text = StringArg(args, 0, name);
  Value list = Value::NewList();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    list.items().push_back(Value::String(text.substr(start, end - start)));
    // Without a last LF, end is the text's size, so start goes one past it and the loop stops.
    start = end + 1;
  }
  return list;
}

// Both ends count from 1 and are included: from 2 to 4 of "abcdef" is "bcd". Ends outside the text
// are pulled in, so 5 to 99 gives "ef", and a range that is then backwards, such as 4 to 2, gives
// an empty string rather than an error.
Value Chars(Host&, const std::string& name, Args& args) {
  const std::string& text = StringArg(args, 0, name);
  int64_t from = IntegerArg(args, 1, name);
  int64_t to = IntegerArg(args, 2, name);
  if (from < 1) from = 1;
  if (to > static_cast<int64_t>(text.size())) to = static_cast<int64_t>(text.size());
  return Value::String(from > to ? std::string()
                                 : text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)));
}

// receive("queue") looks once; receive("queue", MS) waits up to MS
// milliseconds for a message.
Value Receive(Host& host, const std::string& name, Args& args) {
  // Without a second argument the wait is 0, which makes PollUntil look just once.
  const int32_t waitMs = args.size() == 2 ? IntegerArg(args, 1, name) : 0;
  const std::string& queue = StringArg(args, 0, name);
  uint32_t code = 0;
  std::string text;
  // No message in time gives VOID; otherwise the script gets a list of the message's code and its
  // text.
  if (!PollUntil(waitMs, [&] { return host.processes.Receive(queue, &code, &text); })) return Value();
  Value message = Value::NewList();
  message.items().push_back(Value::Integer(static_cast<int32_t>(code)));
  message.items().push_back(Value::String(text));
  return message;
}

// The buffer the player hands LocalPathToUrl.
constexpr uint32_t kPlayerPathBufferSize = 4096;

// column(rows, name): the value of property `name` of each property list
// of a list, in order (VOID for a row without it).
Value Column(Host&, const std::string& name, Args& args) {
  // The result has one item per row, so its places match those of the rows. An item that is not a
  // property list throws instead of being skipped.
  const Value& rows = KindArg(args, 0, Kind::kList, "a list", name);
  Value column = Value::NewList();
  for (const Value& row : rows.items()) {
    if (row.kind() != Kind::kPropList) throw ScriptError(name + " needs a list of property lists");
    Value found;
    for (const auto& prop : row.props()) {
      // The first property with an equal name wins, and found stays VOID if there is none.
      if (PropNamesEqual(prop.first, args[1])) {
        found = prop.second;
        break;
      }
    }
    column.items().push_back(found);
  }
  return column;
}

// join(list, separator): the text forms of a list's items with the
// separator between them.
Value Join(Host&, const std::string& name, Args& args) {
  const Value& list = KindArg(args, 0, Kind::kList, "a list", name);
  const std::string& separator = StringArg(args, 1, name);
  std::string text;
  for (size_t i = 0; i < list.items().size(); ++i) {
    // The separator goes before every item but the first, so an empty list gives an empty string
    // and a single item stands alone.
    if (i) text += separator;
    text += TextOf(list.items()[i]);
  }
  return Value::String(text);
}

// Asks one of the providers the machine handed over, as the host would.
Value Provider(Host& host, const std::string& name, Args& args) {
  // The name is compared in lower case. An unknown name and a provider that was not handed over
  // both fall through every branch and give VOID.
  const KemTitleMachineProviders& p = host.services.titleMachine.providers;
  const std::string which = Lower(StringArg(args, 0, name));
  char buffer[256] = "";
  Value result;
  if (which == "versiontext" && p.versionText) {
    p.versionText(buffer, sizeof buffer);
    result = Value::String(buffer);
  } else if (which == "playerkind" && p.playerKind) {
    p.playerKind(buffer, sizeof buffer);
    result = Value::String(buffer);
  } else if (which == "parameterblock" && p.parameterBlock) {
    // The handle itself means nothing to a script: whether there is one.
    result = Value::Integer(p.parameterBlock() ? 1 : 0);
  } else if (which == "parameterstrings" && p.parameterBlock) {
    // The block's bytes as the texts its NUL bytes end.
    std::string bytes;
    // Each NUL ends one text: "a", NUL, "bc", NUL gives "a" and "bc". Bytes after the last NUL are
    // dropped. If the contents cannot be had, the result stays VOID instead of an empty list.
    if (host.services.handles.Contents(p.parameterBlock(), &bytes)) {
      result = Value::NewList();
      size_t start = 0;
      for (size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start)) {
        result.items().push_back(Value::String(bytes.substr(start, end - start)));
        start = end + 1;
      }
    }
  } else if (which == "addfetchedurl" && p.addFetchedUrl) {
    result = Value::Integer(p.addFetchedUrl("http://zontrix.example/x.zcr"));
  } else if (which == "localpathtourl" && p.localPathToUrl) {
    result = Value::Integer(p.localPathToUrl(buffer, sizeof buffer));
  }
  // Done after the provider has run and before its answer is returned, so an error it left pending
  // takes precedence over the result.
  host.modules.RaisePendingError();
  return result;
}

// The world's mixer line named by argument 1; null when the machine lacks
// it.
const World::MixerLine* MixerLineArg(const World& world, const Args& args, const std::string& what) {
  const std::string line = Lower(StringArg(args, 0, what));
  // The name is checked before the machine's equipment, so a misspelt line throws even when there
  // is no mixer.
  if (line != "speaker" && line != "waveout") throw ScriptError(what + ": the line is \"speaker\" or \"waveout\"");
  if (!world.mixerPresent) return nullptr;
  if (line == "speaker") return &world.speaker;
  // The wave line needs both the mixer and its own flag; the speaker needs only the mixer.
  return world.waveOutPresent ? &world.waveOut : nullptr;
}

Value GetInterface(Host& host, const std::string& name, Args& args) {
  Module& module = host.modules.Require(StringArg(args, 0, name));
  KemGuid classId;
  // VOID as the class id means no particular class: a null pointer is passed on and classId is
  // never read.
  const bool anyClass = args[1].IsVoid();
  if (!anyClass) classId = GuidArg(args, 1, name);
  const KemGuid iid = GuidArg(args, 2, name);
  return Value::Integer(host.modules.GetInterface(module, anyClass ? nullptr : &classId, iid));
}

// The module named by argument 1, which must be loaded.
Module& ModuleArg(Host& host, const Args& args, const std::string& name) {
  return host.modules.Require(StringArg(args, 0, name));
}

// The functions, by name. Language functions first: they work on values
// alone.
const FunctionForm kFunctions[] = {
    // Lists and property lists.
    {"count", 1, 1, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       return Value::Integer(static_cast<int32_t>(CountOf(args[0], name)));
     }},
    {"getat", 2, 2, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       // Position has already refused anything but the two list kinds, so the other branch is
       // surely a property list. There the value is given; getpropat gives the name.
       const size_t at = Position(args[0], IntegerArg(args, 1, name), name);
       return args[0].kind() == Kind::kList ? args[0].items()[at] : args[0].props()[at].second;
     }},
    {"getprop", 2, 2, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       // A missing property gives VOID, which a script cannot tell from a property that holds
       // VOID.
       for (const auto& prop : PropListArg(args, 0, name).props()) {
         if (PropNamesEqual(prop.first, args[1])) return prop.second;
       }
       return Value();
     }},
    {"getpropat", 2, 2, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       const Value& list = PropListArg(args, 0, name);
       return list.props()[Position(list, IntegerArg(args, 1, name), name)].first;
     }},
    {"rect", 4, 4, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       return Value::Rect(IntegerArg(args, 0, name), IntegerArg(args, 1, name), IntegerArg(args, 2, name),
                          IntegerArg(args, 3, name));
     }},

    // Text.
    {"length", 1, 1, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       // Counts bytes, as chars and offset do, so a character stored in several bytes counts more
       // than once.
       return Value::Integer(static_cast<int32_t>(StringArg(args, 0, name).size()));
     }},
    {"chars", 3, 3, nullptr, true, Chars},
    {"offset", 2, 2, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       // The text looked for comes first and the text to search second. Places count from 1, which
       // leaves 0 for not found: "cd" in "abcd" gives 3. An empty first text is found at 1.
       const size_t at = StringArg(args, 1, name).find(StringArg(args, 0, name));
       return Value::Integer(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
     }},
    {"contains", 2, 2, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       // Here the text to search comes first, the other way round from offset.
       return Flag(StringArg(args, 0, name).find(StringArg(args, 1, name)) != std::string::npos);
     }},
    {"lines", 1, 1, nullptr, true, Lines},
    {"join", 2, 2, nullptr, true, Join},
    {"column", 2, 2, nullptr, true, Column},
    {"menuview", 1, 1, nullptr, true,
     [](Host&, const std::string& name, Args& args) { return Value::String(MenuView(StringArg(args, 0, name))); }},
    {"numtochar", 1, 1, nullptr, true,
     [](Host&, const std::string& name, Args& args) {
       const int32_t code = IntegerArg(args, 0, name);
       // The result is always a single byte, so values that do not fit are refused rather than
       // cut. Code 0 gives a string of length 1 holding a NUL.
       if (code < 0 || code > 255) throw ScriptError("numToChar: " + std::to_string(code) + " is outside 0..255");
       return Value::String(std::string(1, static_cast<char>(code)));
     }},

    // The events the host services recorded, forgotten once given.
    {"events", 0, 0, nullptr, true,
     [](Host& host, const std::string&, Args&) {
       Value list = Value::NewList();
       // The swap leaves the world with the new empty list, so each event is given once and a
       // second call straight after gets an empty list.
       list.items().swap(host.world.events);
       return list;
     }},

    // Other processes and the queues.
    {"spawn", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return Value::Integer(host.processes.Spawn(StringArg(args, 0, name)));
     }},
    {"exitcode", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const int32_t code = host.processes.Wait(IntegerArg(args, 0, name), 0);
       // A negative answer from Wait is shown as VOID, so a script does not mistake it for an exit
       // code.
       return code < 0 ? Value() : Value::Integer(code);
     }},
    {"post", 3, 3, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       // A negative code is sent as its unsigned 32-bit form, -1 as 4294967295; receive casts it
       // back to a signed integer.
       return Flag(host.processes.Post(StringArg(args, 0, name), static_cast<uint32_t>(IntegerArg(args, 1, name)),
                                       StringArg(args, 2, name)));
     }},
    {"receive", 1, 2, "receive takes a queue name and an optional wait", false, Receive},
    // waitforkey("HKCU\key", MS): 1 once the key exists, 0 when MS
    // milliseconds passed without it (for keys another process makes).
    {"waitforkey", 2, 2, nullptr, false,
     [](Host&, const std::string& name, Args& args) {
       const std::string& key = StringArg(args, 0, name);
       const int32_t timeoutMs = IntegerArg(args, 1, name);
       std::vector<std::string> names;
       // Only whether the subkeys can be listed counts; the names themselves are not used, so a
       // key without subkeys can do as well.
       return Flag(PollUntil(timeoutMs, [&] { return RegistrySubkeys(key, &names); }));
     }},
    // waitfortext("path", "text", MS): 1 once the file holds the text, 0
    // when MS milliseconds passed without it (for files other processes
    // write).
    {"waitfortext", 3, 3, nullptr, false,
     [](Host&, const std::string& name, Args& args) {
       const std::string& path = StringArg(args, 0, name);
       const std::string& wanted = StringArg(args, 1, name);
       const int32_t timeoutMs = IntegerArg(args, 2, name);
       std::string text;
       // A file that cannot be read yet counts as not holding the text, so the wait may start
       // before the file exists. The file is read anew on every look, which finds text added
       // later.
       return Flag(PollUntil(timeoutMs, [&] { return ReadTextFile(path, &text) && text.find(wanted) != std::string::npos; }));
     }},

    // The title machine and the glue companion.
    {"provider", 1, 1, nullptr, false, Provider},
    {"urlhook", 2, 2, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const int32_t answer = host.glue.AskHook(StringArg(args, 0, name), StringArg(args, 1, name));
       host.modules.RaisePendingError();
       // A negative answer from the hook becomes VOID; 0 and above reach the script as they are.
       return answer < 0 ? Value() : Value::Integer(answer);
     }},
    {"requestpath", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       // Only reads the path the request holds now; resolve is the one that runs the provider on
       // it first.
       return Value::String(host.glue.Request(IntegerArg(args, 0, name)).path);
     }},
    // The player's path request N through the installed ResolvePath: the
    // path the request holds afterwards (VOID without the provider).
    {"resolve", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const KemTitleMachineProviders& p = host.services.titleMachine.providers;
       const int32_t number = IntegerArg(args, 0, name);
       if (!p.resolvePath) return Value();
       // The provider gets a handle to the numbered request, and its effect is read back from that
       // same request below, not from a return value.
       p.resolvePath(host.glue.RequestHandle(number));
       host.modules.RaisePendingError();
       return Value::String(host.glue.Request(number).path);
     }},
    // LocalPathToUrl as the player calls it, with a 4,096-byte buffer
    // holding PATH: the address written there, or VOID when it answers 0.
    {"localpathtourl", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const KemTitleMachineProviders& p = host.services.titleMachine.providers;
       if (!p.localPathToUrl) return Value();
       std::string buffer = StringArg(args, 0, name);
       // One buffer carries the path in and the address out. Resizing fills the rest with NULs, or
       // cuts a path that is too long.
       buffer.resize(kPlayerPathBufferSize, '\0');
       // A path of 4,096 bytes or more would fill the buffer to its end; this keeps it
       // NUL-terminated with at most 4,095 bytes of path.
       buffer.back() = '\0';
       const int32_t answer = p.localPathToUrl(&buffer[0], kPlayerPathBufferSize);
       host.modules.RaisePendingError();
       // c_str() ends the string at the first NUL, so the padding does not reach the script.
       return answer ? Value::String(buffer.c_str()) : Value();
     }},
    // AddFetchedUrl as the player calls it for a file it fetched: the
    // provider's answer (VOID without the provider).
    {"addfetchedurl", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const KemTitleMachineProviders& p = host.services.titleMachine.providers;
       if (!p.addFetchedUrl) return Value();
       const int32_t count = p.addFetchedUrl(StringArg(args, 0, name).c_str());
       host.modules.RaisePendingError();
       return Value::Integer(count);
     }},

    // The download cache.
    {"cache", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const CachedUrl* record = host.world.network->Find(StringArg(args, 0, name));
       const CachedUrl none;
       // An address the cache does not know is shown as a default record, so a script can read the
       // same four properties in either case.
       if (!record) record = &none;
       Value info = Value::NewPropList();
       auto add = [&info](const char* property, Value value) {
         info.props().emplace_back(Value::SymbolNamed(property), std::move(value));
       };
       add("state", Value::Integer(record->state));
       add("path", record->localPath.empty() ? Value() : Value::String(record->localPath));
       // Open mode and stop reason are shown only when they apply; VOID therefore means not opened
       // or not stopped, distinct from a mode or reason of 0.
       add("opened", record->opened ? Value::Integer(record->openMode) : Value());
       add("stopped", record->stopped ? Value::Integer(record->stopReason) : Value());
       return info;
     }},
    {"siteport", 0, 0, nullptr, false,
     [](Host& host, const std::string&, Args&) { return host.site.running() ? Value::Integer(host.site.port()) : Value(); }},
    {"siteurl", 0, 0, nullptr, false,
     [](Host& host, const std::string&, Args&) {
       // VOID while the site is not running, as with siteport, so a script cannot build an address
       // on a stale port.
       return host.site.running() ? Value::String("http://127.0.0.1:" + std::to_string(host.site.port())) : Value();
     }},
    {"siterequests", 0, 0, nullptr, false,
     [](Host& host, const std::string&, Args&) { return StringList(host.site.Requests()); }},
    {"siteloadresult", 0, 0, nullptr, false,
     [](Host& host, const std::string&, Args&) {
       const SiteLoadFigures figures = host.siteLoad.Finish();
       Value list = Value::NewList();
       // A script reads these by place: requests, answered, wrong, then the slowest in
       // milliseconds.
       for (int64_t figure : {figures.requests, figures.answered, figures.wrong, figures.slowestMs}) {
         list.items().push_back(Value::Integer(static_cast<int32_t>(figure)));
       }
       return list;
     }},

    // The desktop.
    {"mixer", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const World::MixerLine* line = MixerLineArg(host.world, args, name);
       // VOID means the machine lacks the line, which differs from a volume of 0.
       return line ? Value::Integer(static_cast<int32_t>(line->volume)) : Value();
     }},
    {"muted", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const World::MixerLine* line = MixerLineArg(host.world, args, name);
       return line ? Flag(line->muted) : Value();
     }},

    // The cast (cast_script.cpp).
    {"member", 1, 2, "member takes a member number and an optional cast library", true, MemberFunction},
    {"castlib", 1, 1, nullptr, true, CastLibFunction},
    {"memberprop", 2, 2, nullptr, false, MemberPropFunction},
    {"castlibprop", 2, 2, nullptr, false, CastLibPropFunction},
    {"pixel", 3, 3, nullptr, false, PixelFunction},
    {"palettecolor", 2, 2, nullptr, false, PaletteColorFunction},
    {"filebytes", 1, 3, "filebytes takes a path and an optional offset and count", false, FileBytesFunction},

    // Files and the registry.
    {"exists", 1, 1, nullptr, false,
     [](Host&, const std::string& name, Args& args) { return Flag(platform::Exists(StringArg(args, 0, name).c_str())); }},
    {"readfile", 1, 1, nullptr, false,
     [](Host&, const std::string& name, Args& args) {
       std::string text;
       // VOID for a file that cannot be read, an empty string for one that is empty.
       return ReadTextFile(StringArg(args, 0, name), &text) ? Value::String(text) : Value();
     }},
    {"filesize", 1, 1, nullptr, false,
     [](Host&, const std::string& name, Args& args) {
       uint64_t size = 0;
       if (!FileSizeOf(StringArg(args, 0, name), &size)) return Value();
       // A script integer has 32 bits, so a larger size is given as a float: 2147483647 is still
       // an integer, 2147483648 is not.
       if (size > 2147483647u) return Value::Float(static_cast<double>(size));
       return Value::Integer(static_cast<int32_t>(size));
     }},
    {"listdir", 1, 1, nullptr, false,
     [](Host&, const std::string& name, Args& args) {
       std::vector<std::string> names;
       // A folder that cannot be listed gives VOID, while one with no names gives an empty list.
       return ListFolder(StringArg(args, 0, name), &names) ? StringList(names) : Value();
     }},
    {"regget", 1, 1, nullptr, false,
     [](Host&, const std::string& name, Args& args) {
       std::string text;
       return RegistryGetDefault(StringArg(args, 0, name), &text) ? Value::String(text) : Value();
     }},
    {"regkeys", 1, 1, nullptr, false,
     [](Host&, const std::string& name, Args& args) {
       std::vector<std::string> names;
       return RegistrySubkeys(StringArg(args, 0, name), &names) ? StringList(names) : Value();
     }},

    // Modules, and looking inside them for tests of the frame.
    // The stage.
    {"windows", 0, 0, nullptr, false,
     [](Host& host, const std::string&, Args&) { return host.stage.Windows(); }},
    {"spriterect", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const KemRect r = host.stage.RectOf(IntegerArg(args, 0, name));
       return Value::Rect(r.left, r.top, r.right, r.bottom);
     }},
    {"spriteevent", 2, 2, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return host.stage.SendEvent(IntegerArg(args, 0, name), IntegerArg(args, 1, name));
     }},
    {"setspriteprop", 3, 3, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       // The property and its new value go to the stage unchecked by kind, and the integer is the
       // stage's own answer to the call.
       return Value::Integer(host.stage.SetProperty(IntegerArg(args, 0, name), args[1], args[2]));
     }},
    {"getspriteprop", 2, 2, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return Value::Integer(host.stage.GetProperty(IntegerArg(args, 0, name), args[1]));
     }},
    {"actorcall", 2, 2, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return host.stage.ActorCall(IntegerArg(args, 0, name), IntegerArg(args, 1, name));
     }},
    {"assetcall", 2, 2, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return host.stage.AssetCall(StringArg(args, 0, name), IntegerArg(args, 1, name));
     }},
    {"sendertext", 3, 3, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return host.stage.SenderText(StringArg(args, 0, name), IntegerArg(args, 1, name), IntegerArg(args, 2, name));
     }},
    {"senderreply", 3, 3, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return Value::Integer(
           host.stage.SenderReply(StringArg(args, 0, name), IntegerArg(args, 1, name), IntegerArg(args, 2, name)));
     }},

    {"new", 1, 1, nullptr, false,
     [](Host& host, const std::string&, Args& args) {
       // The argument must be a modlet value, not a string with the module's name; its text is
       // then the name to look up.
       if (args[0].kind() != Kind::kModlet) throw ScriptError("new needs a modlet, as in new(modlet \"Keplex\")");
       return host.modules.New(host.modules.Require(args[0].text()));
     }},
    {"callindex", 2, -1, "callindex needs a module name and a method index", false,
     [](Host& host, const std::string& name, Args& args) {
       Module& module = ModuleArg(host, args, name);
       const int32_t index = IntegerArg(args, 1, name);
       // Everything after the module and the index is passed to the method: with "m", 3, "x", 7 it
       // gets "x" and 7. The table's minimum of two arguments keeps begin() + 2 within the list.
       Args rest(args.begin() + 2, args.end());
       return host.modules.CallIndex(module, index, rest);
     }},
    {"msgtable", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       const Module& module = ModuleArg(host, args, name);
       // The flag tells a module without a method table, shown as VOID, from one whose table is
       // empty text.
       return module.hasMethodTable ? Value::String(module.methodTable) : Value();
     }},
    {"registry", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) { return host.modules.RegistryList(ModuleArg(host, args, name)); }},
    {"classinfo", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) { return host.modules.ClassInfo(ModuleArg(host, args, name)); }},
    {"canunload", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return Value::Integer(host.modules.CanUnload(ModuleArg(host, args, name)));
     }},
    {"classform", 2, 2, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       Module& module = ModuleArg(host, args, name);
       return host.modules.ClassForm(module, GuidArg(args, 1, name));
     }},
    {"getinterface", 3, 3, nullptr, false, GetInterface},
    {"classobject", 1, 1, nullptr, false,
     [](Host& host, const std::string& name, Args& args) {
       return Value::Integer(host.modules.ClassObject(ModuleArg(host, args, name)));
     }},
};

}  // namespace

// Compares exactly, so the caller must lower the name first; an unknown name gives null. The
// pointer goes into the constant table and stays valid while the program runs.
const FunctionForm* FindFunction(const std::string& lowerName) {
  for (const FunctionForm& form : kFunctions) {
    if (lowerName == form.name) return &form;
  }
  return nullptr;
}

Value CallFunction(const FunctionForm& form, Host& host, Args& args) {
  const std::string name = form.name;
  const size_t count = args.size();
  // A negative maxArgs means no upper limit, as callindex uses. This check is what lets the
  // entries read args[0] or args[1] directly.
  if (count < static_cast<size_t>(form.minArgs) || (form.maxArgs >= 0 && count > static_cast<size_t>(form.maxArgs))) {
    if (form.usage) throw ScriptError(form.usage);
    // NeedCount is told only the minimum, which suits the entries without a usage text because
    // their minimum and maximum are equal. A new entry that takes a range needs a usage text.
    NeedCount(args, static_cast<size_t>(form.minArgs), name);
  }
  return form.call(host, name, args);
}

}  // namespace kemhost
