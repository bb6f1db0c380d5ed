/*
 * Turns a bad argument list into a ScriptError whose text reads as a sentence for whoever wrote
 * the script. StringArg, IntegerArg and RectArg go through KindArg, which checks presence and kind
 * before the value is taken, and GuidArg adds a format check on top of StringArg. WordArg stands
 * apart: it answers a mismatch with an empty string instead of throwing.
 */
#include "host/arguments.h"

#include "host/script_error.h"

namespace kemhost {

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
    case Kind::kMember:
      return "a member";
    case Kind::kCastLib:
      return "a cast library";
  }
  return "a value";
}

void NeedCount(const Args& args, size_t count, const std::string& what) {
  if (args.size() != count) {
    throw ScriptError(what + " takes " + std::to_string(count) + (count == 1 ? " argument" : " arguments") + ", not " +
                      std::to_string(args.size()));
  }
}

// The bounds test comes first, so args[i] is not read past the end, and the message drops its ",
// not ..." part when nothing was passed. The result refers into `args` and must not outlive it.
const Value& KindArg(const Args& args, size_t i, Kind kind, const char* kindName, const std::string& what) {
  if (i >= args.size() || args[i].kind() != kind) {
    throw ScriptError(what + " needs " + kindName + " as argument " + std::to_string(i + 1) +
                      (i < args.size() ? ", not " + KindName(args[i]) : std::string()));
  }
  return args[i];
}

const std::string& StringArg(const Args& args, size_t i, const std::string& what) {
  return KindArg(args, i, Kind::kString, "a string", what).text();
}

int32_t IntegerArg(const Args& args, size_t i, const std::string& what) {
  return KindArg(args, i, Kind::kInteger, "an integer", what).integer();
}

KemRect RectArg(const Args& args, size_t i, const std::string& what) {
  return KindArg(args, i, Kind::kRect, "a rect", what).rect();
}

KemGuid GuidArg(const Args& args, size_t i, const std::string& what) {
  const std::string& text = StringArg(args, i, what);
  KemGuid id;
  if (!ParseGuid(text, &id)) {
    throw ScriptError(what + ": \"" + text + "\" is no id of the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
  }
  return id;
}

// Callers compare the result with the lower case words they accept, so a missing argument simply
// fails that comparison.
std::string WordArg(const Args& args, size_t i) {
  return i < args.size() && args[i].kind() == Kind::kSymbol ? Lower(SymbolNameOf(args[i].symbol())) : std::string();
}

}  // namespace kemhost
