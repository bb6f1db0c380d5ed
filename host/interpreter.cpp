#include "host/interpreter.h"

#include <exception>

#include "host/host_functions.h"
#include "host/lexer.h"
#include "host/script_error.h"

namespace kemhost {
namespace {

void NeedCount(const std::vector<Value>& args, size_t count, const std::string& what) {
  if (args.size() != count) {
    throw ScriptError(what + " takes " + std::to_string(count) + (count == 1 ? " argument" : " arguments") + ", not " +
                      std::to_string(args.size()));
  }
}

const Value& Need(const std::vector<Value>& args, size_t i, Kind kind, const char* kindName, const std::string& what) {
  if (args[i].kind() != kind) {
    throw ScriptError(what + " needs " + kindName + " as argument " + std::to_string(i + 1) + ", not " +
                      KindName(args[i]));
  }
  return args[i];
}

const std::string& Text(const std::vector<Value>& args, size_t i, const std::string& what) {
  return Need(args, i, Kind::kString, "a string", what).text();
}

int32_t Int(const std::vector<Value>& args, size_t i, const std::string& what) {
  return Need(args, i, Kind::kInteger, "an integer", what).integer();
}

size_t CountOf(const Value& v, const std::string& what) {
  if (v.kind() == Kind::kList) return v.items().size();
  if (v.kind() == Kind::kPropList) return v.props().size();
  throw ScriptError(what + " needs a list or a property list, not " + KindName(v));
}

size_t Position(const Value& list, int32_t index, const std::string& what) {
  const size_t count = CountOf(list, what);
  if (index < 1 || static_cast<size_t>(index) > count) {
    throw ScriptError(what + ": index " + std::to_string(index) + " is outside 1.." + std::to_string(count));
  }
  return static_cast<size_t>(index - 1);
}

Value Arithmetic(const Value& a, const Value& b, bool add) {
  if (a.kind() == Kind::kInteger && b.kind() == Kind::kInteger) {
    const uint32_t x = static_cast<uint32_t>(a.integer());
    const uint32_t y = static_cast<uint32_t>(b.integer());
    return Value::Integer(static_cast<int32_t>(add ? x + y : x - y));
  }
  auto isNumber = [](const Value& v) { return v.kind() == Kind::kInteger || v.kind() == Kind::kFloat; };
  if (isNumber(a) && isNumber(b)) {
    const double x = a.kind() == Kind::kFloat ? a.number() : a.integer();
    const double y = b.kind() == Kind::kFloat ? b.number() : b.integer();
    return Value::Float(add ? x + y : x - y);
  }
  throw ScriptError(std::string("cannot ") + (add ? "add " : "subtract ") + KindName(b) + (add ? " to " : " from ") +
                    KindName(a));
}

}  // namespace

Interpreter::Interpreter(Host& host, bool quiet, FILE* out) : host_(host), quiet_(quiet), out_(out) {}

void Interpreter::Print(const std::string& line) {
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void Interpreter::RunScript(const std::string& fileName, const std::string& text) {
  file_ = fileName;
  const LexResult lexed = Lex(text);
  if (lexed.openDepth > 0) throw ScriptError("a bracket or parenthesis opened here is never closed", lexed.openLine);
  const Program program = Parse(lexed.tokens);
  RunProgram(program, false);
}

void Interpreter::RunProgram(const Program& program, bool repl) {
  for (const auto& stmt : program) {
    try {
      Execute(*stmt, repl);
    } catch (ScriptError& e) {
      if (e.line == 0) e.line = stmt->line;
      throw;
    } catch (const std::exception& e) {
      // Whatever else a statement runs into (memory running out, a library
      // refusing its input) ends the script as a script error on its line.
      throw ScriptError(std::string("the statement could not be carried out: ") + e.what(), stmt->line);
    }
  }
}

void Interpreter::RunRepl(FILE* in) {
  file_ = "repl";
  std::string pending;
  int line = 0;
  int firstLine = 1;
  std::fputs("> ", out_);
  std::fflush(out_);
  std::string current;
  for (int c = std::fgetc(in);; c = std::fgetc(in)) {
    if (c != EOF && c != '\n') {
      current += static_cast<char>(c);
      continue;
    }
    if (c == EOF && current.empty() && pending.empty()) break;
    ++line;
    pending += current + "\n";
    current.clear();
    bool more = false;
    try {
      const LexResult lexed = Lex(pending, firstLine);
      if (lexed.openDepth > 0 && c != EOF) {
        more = true;
      } else {
        if (lexed.openDepth > 0) throw ScriptError("a bracket or parenthesis opened here is never closed", lexed.openLine);
        RunProgram(Parse(lexed.tokens), true);
      }
    } catch (const ScriptError& e) {
      std::fprintf(out_, "%s:%d: %s\n", file_.c_str(), e.line, e.what());
    } catch (const std::exception& e) {
      std::fprintf(out_, "%s:%d: %s\n", file_.c_str(), firstLine, e.what());
    }
    if (!more) {
      pending.clear();
      firstLine = line + 1;
    }
    if (c == EOF) break;
    std::fputs(more ? "... " : "> ", out_);
    std::fflush(out_);
  }
  std::fputc('\n', out_);
  std::fflush(out_);
}

bool Interpreter::Constant(const std::string& name, Value* value) const {
  if (name == "void") *value = Value();
  else if (name == "empty") *value = Value::String("");
  else if (name == "quote") *value = Value::String("\"");
  else if (name == "return") *value = Value::String("\r");
  else if (name == "lf") *value = Value::String("\n");
  else if (name == "tab") *value = Value::String("\t");
  else if (name == "true") *value = Value::Integer(1);
  else if (name == "false") *value = Value::Integer(0);
  else return false;
  return true;
}

void Interpreter::Execute(const Stmt& stmt, bool repl) {
  switch (stmt.type) {
    case Stmt::Type::kAssign: {
      const std::string name = Lower(stmt.name);
      Value ignored;
      if (Constant(name, &ignored)) throw ScriptError(stmt.name + " is a constant");
      variables_[name] = Evaluate(*stmt.args[0]);
      return;
    }
    case Stmt::Type::kPut: {
      const Value v = Evaluate(*stmt.args[0]);
      if (!quiet_) Print(Literal(v));
      return;
    }
    case Stmt::Type::kCheck: {
      const Value got = Evaluate(*stmt.args[0]);
      const Value expected = Evaluate(*stmt.args[1]);
      if (Equal(got, expected)) {
        ++passed_;
      } else {
        ++failed_;
        Print("FAIL " + file_ + ":" + std::to_string(stmt.line) + ": got " + Literal(got) + ", expected " +
              Literal(expected));
      }
      return;
    }
    case Stmt::Type::kEvents: {
      std::vector<Value> events;
      events.swap(host_.world.events);
      if (!quiet_) {
        for (const Value& e : events) Print(Literal(e));
      }
      return;
    }
    case Stmt::Type::kCommand: {
      std::vector<Value> args;
      for (const auto& a : stmt.args) args.push_back(Evaluate(*a));
      RunWorldStatement(host_, stmt.name, args, stmt.relative);
      return;
    }
    case Stmt::Type::kExpr: {
      const Expr& e = *stmt.args[0];
      if (e.type == Expr::Type::kCall) {
        const Value v = Evaluate(e);
        if (repl && !v.IsVoid()) Print(Literal(v));
        return;
      }
      if (e.type == Expr::Type::kName) {
        const std::string name = Lower(e.name);
        Value v;
        if (repl && (Constant(name, &v) || variables_.count(name))) {
          Print(Literal(repl && variables_.count(name) ? variables_[name] : v));
          return;
        }
        // A handler called without parentheses.
        std::vector<Value> none;
        if (host_.modules.CallByName(e.name, none, &v)) {
          if (repl && !v.IsVoid()) Print(Literal(v));
          return;
        }
        throw ScriptError("unknown handler " + e.name);
      }
      if (repl) {
        Print(Literal(Evaluate(e)));
        return;
      }
      throw ScriptError("a value on its own is no statement");
    }
  }
}

Value Interpreter::Evaluate(const Expr& expr) {
  switch (expr.type) {
    case Expr::Type::kLiteral:
      return expr.literal;
    case Expr::Type::kName:
      return EvaluateName(expr);
    case Expr::Type::kCall: {
      std::vector<Value> args;
      args.reserve(expr.args.size());
      for (const auto& a : expr.args) args.push_back(Evaluate(*a));
      return EvaluateCall(expr.name, args);
    }
    case Expr::Type::kList: {
      Value list = Value::NewList();
      for (const auto& a : expr.args) list.items().push_back(Evaluate(*a));
      return list;
    }
    case Expr::Type::kPropList: {
      Value list = Value::NewPropList();
      for (size_t i = 0; i + 1 < expr.args.size(); i += 2) {
        Value name = Evaluate(*expr.args[i]);
        list.props().emplace_back(std::move(name), Evaluate(*expr.args[i + 1]));
      }
      return list;
    }
    case Expr::Type::kOperators: {
      Value left = Evaluate(*expr.args[0]);
      for (size_t i = 0; i < expr.ops.size(); ++i) {
        const Value right = Evaluate(*expr.args[i + 1]);
        const std::string& op = expr.ops[i];
        if (op == "&") left = Value::String(TextOf(left) + TextOf(right));
        else if (op == "&&") left = Value::String(TextOf(left) + " " + TextOf(right));
        else left = Arithmetic(left, right, op == "+");
      }
      return left;
    }
    case Expr::Type::kNegate: {
      const Value v = Evaluate(*expr.args[0]);
      if (v.kind() == Kind::kInteger) return Value::Integer(static_cast<int32_t>(0u - static_cast<uint32_t>(v.integer())));
      if (v.kind() == Kind::kFloat) return Value::Float(-v.number());
      throw ScriptError("cannot negate " + KindName(v));
    }
    case Expr::Type::kModlet: {
      const Value name = Evaluate(*expr.args[0]);
      if (name.kind() != Kind::kString) throw ScriptError("modlet needs a module name, as in modlet \"Keplex\"");
      return Value::Modlet(name.text());
    }
  }
  return Value();
}

Value Interpreter::EvaluateName(const Expr& expr) {
  const std::string name = Lower(expr.name);
  Value v;
  if (Constant(name, &v)) return v;
  auto found = variables_.find(name);
  if (found != variables_.end()) return found->second;
  // A handler called without parentheses, for its value.
  std::vector<Value> none;
  if (host_.modules.CallByName(expr.name, none, &v)) return v;
  throw ScriptError("unknown variable " + expr.name);
}

Value Interpreter::EvaluateCall(const std::string& name, std::vector<Value>& args) {
  const std::string lower = Lower(name);
  Value result;
  if (CallLanguageFunction(lower, args, &result)) return result;
  if (CallHostFunction(host_, lower, args, &result)) return result;
  if (host_.modules.CallByName(name, args, &result)) return result;
  throw ScriptError("unknown handler " + name);
}

bool Interpreter::CallLanguageFunction(const std::string& name, std::vector<Value>& args, Value* result) {
  if (name == "count") {
    NeedCount(args, 1, name);
    *result = Value::Integer(static_cast<int32_t>(CountOf(args[0], name)));
  } else if (name == "getat") {
    NeedCount(args, 2, name);
    const size_t at = Position(args[0], Int(args, 1, name), name);
    *result = args[0].kind() == Kind::kList ? args[0].items()[at] : args[0].props()[at].second;
  } else if (name == "getprop") {
    NeedCount(args, 2, name);
    Need(args, 0, Kind::kPropList, "a property list", name);
    *result = Value();
    for (const auto& prop : args[0].props()) {
      if (PropNamesEqual(prop.first, args[1])) {
        *result = prop.second;
        break;
      }
    }
  } else if (name == "getpropat") {
    NeedCount(args, 2, name);
    Need(args, 0, Kind::kPropList, "a property list", name);
    *result = args[0].props()[Position(args[0], Int(args, 1, name), name)].first;
  } else if (name == "length") {
    NeedCount(args, 1, name);
    *result = Value::Integer(static_cast<int32_t>(Text(args, 0, name).size()));
  } else if (name == "chars") {
    NeedCount(args, 3, name);
    const std::string& text = Text(args, 0, name);
    int64_t from = Int(args, 1, name);
    int64_t to = Int(args, 2, name);
    if (from < 1) from = 1;
    if (to > static_cast<int64_t>(text.size())) to = static_cast<int64_t>(text.size());
    *result = Value::String(from > to ? std::string() : text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)));
  } else if (name == "offset") {
    NeedCount(args, 2, name);
    const size_t at = Text(args, 1, name).find(Text(args, 0, name));
    *result = Value::Integer(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
  } else if (name == "contains") {
    NeedCount(args, 2, name);
    *result = Value::Integer(Text(args, 0, name).find(Text(args, 1, name)) != std::string::npos ? 1 : 0);
  } else if (name == "lines") {
    // The lines of a text, split at LF; a final LF ends the last line.
    NeedCount(args, 1, name);
    const std::string& text = Text(args, 0, name);
    Value list = Value::NewList();
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      list.items().push_back(Value::String(text.substr(start, end - start)));
      start = end + 1;
    }
    *result = list;
  } else if (name == "numtochar") {
    NeedCount(args, 1, name);
    const int32_t code = Int(args, 0, name);
    if (code < 0 || code > 255) throw ScriptError("numToChar: " + std::to_string(code) + " is outside 0..255");
    *result = Value::String(std::string(1, static_cast<char>(code)));
  } else if (name == "rect") {
    NeedCount(args, 4, name);
    *result = Value::Rect(Int(args, 0, name), Int(args, 1, name), Int(args, 2, name), Int(args, 3, name));
  } else if (name == "events") {
    NeedCount(args, 0, name);
    Value list = Value::NewList();
    list.items().swap(host_.world.events);
    *result = list;
  } else {
    return false;
  }
  return true;
}

}  // namespace kemhost
