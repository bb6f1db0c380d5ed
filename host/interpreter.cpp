/*
 * Runs scripts by walking the parsed tree: text goes through the lexer and the parser, and each
 * statement is then executed in order, its expressions evaluated recursively. A script ends at its
 * first ScriptError, while the prompt loop reports the error and reads on. Variables are kept
 * under lower-case names and outlive a single run, so later entries see earlier assignments. World
 * statements, functions and handlers work on the shared host, which a values-only run keeps out of
 * reach.
 */
#include "host/interpreter.h"

#include <exception>

#include "host/functions.h"
#include "host/lexer.h"
#include "host/script_error.h"
#include "host/statements.h"

namespace kemhost {
namespace {

// Integers wrap at 32 bits: 2147483647 + 1 gives -2147483648. The sum is done unsigned because
// signed overflow is undefined in C++. One float operand is enough to make the result a float, so
// 1 + 0.5 gives 1.5.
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
  // A null stream silences printed lines here, but RunRepl writes to out_ directly and needs a
  // real one.
  if (!out_) return;
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void Interpreter::RunScript(const std::string& fileName, const std::string& text) {
  file_ = fileName;
  line_ = 0;
  const LexResult lexed = Lex(text);
  // Checked before parsing, so the error points at the line of the opening bracket and not at
  // wherever the parser would give up.
  if (lexed.openDepth > 0) throw ScriptError("a bracket or parenthesis opened here is never closed", lexed.openLine);
  const Program program = Parse(lexed.tokens);
  RunProgram(program, false);
}

void Interpreter::RunProgram(const Program& program, bool repl) {
  for (const auto& stmt : program) {
    line_ = stmt->line;
    try {
      Execute(*stmt, repl);
    } catch (ScriptError& e) {
      if (e.line == 0) e.line = stmt->line;
      throw;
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
    // Input that ends without a newline still has its last line run; the loop stops here only when
    // nothing is left over.
    if (c == EOF && current.empty() && pending.empty()) break;
    ++line;
    pending += current + "\n";
    current.clear();
    bool more = false;
    // Cleared so that a failure before any statement runs is reported at firstLine and not at a
    // line of the previous entry.
    line_ = 0;
    try {
      const LexResult lexed = Lex(pending, firstLine);
      // At the end of input no further line can close the bracket, so waiting turns into an error.
      if (lexed.openDepth > 0 && c != EOF) {
        more = true;
      } else {
        if (lexed.openDepth > 0) throw ScriptError("a bracket or parenthesis opened here is never closed", lexed.openLine);
        // The whole entry is parsed before any of it runs, so a syntax error leaves no half-done
        // work.
        RunProgram(Parse(lexed.tokens), true);
      }
    } catch (const ScriptError& e) {
      std::fprintf(out_, "%s:%d: %s\n", file_.c_str(), e.line, e.what());
    } catch (const std::exception& e) {
      // Whatever else a statement runs into (memory running out) is
      // reported as a script error is.
      std::fprintf(out_, "%s:%d: %s\n", file_.c_str(), line_ ? line_ : firstLine, e.what());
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

// Expects a lower-case name, and leaves *value alone when it returns false.
bool Interpreter::Constant(const std::string& name, Value* value) const {
  // The names that stand for a value and cannot be assigned.
  static const struct {
    const char* name;
    Value (*make)();
  } kConstants[] = {
      {"void", [] { return Value(); }},
      {"empty", [] { return Value::String(""); }},
      {"quote", [] { return Value::String("\""); }},
      {"return", [] { return Value::String("\r"); }},
      {"lf", [] { return Value::String("\n"); }},
      {"tab", [] { return Value::String("\t"); }},
      {"true", [] { return Value::Integer(1); }},
      {"false", [] { return Value::Integer(0); }},
  };
  for (const auto& constant : kConstants) {
    if (name == constant.name) {
      *value = constant.make();
      return true;
    }
  }
  return false;
}

void Interpreter::Execute(const Stmt& stmt, bool repl) {
  switch (stmt.type) {
    case Stmt::Type::kAssign: {
      const std::string name = Lower(stmt.name);
      Value ignored;
      // Refused because lookups try constants first, and the assigned value would never be seen.
      if (Constant(name, &ignored)) throw ScriptError(stmt.name + " is a constant");
      variables_[name] = Evaluate(*stmt.args[0]);
      return;
    }
    case Stmt::Type::kPut: {
      // Evaluated even when quiet, since a call in the expression may have effects.
      const Value v = Evaluate(*stmt.args[0]);
      if (!quiet_) Print(Literal(v));
      return;
    }
    case Stmt::Type::kSay: {
      const Value v = Evaluate(*stmt.args[0]);
      if (!quiet_) Print(TextOf(v));
      return;
    }
    case Stmt::Type::kCheck: {
      const Value got = Evaluate(*stmt.args[0]);
      const Value expected = Evaluate(*stmt.args[1]);
      if (Equal(got, expected)) {
        ++passed_;
      } else {
        ++failed_;
        // Printed even when quiet, and the script goes on to its next statement. An error while
        // evaluating either side throws instead and counts as neither passed nor failed.
        Print("FAIL " + file_ + ":" + std::to_string(stmt.line) + ": got " + Literal(got) + ", expected " +
              Literal(expected));
      }
      return;
    }
    case Stmt::Type::kEvents: {
      std::vector<Value> events;
      // The swap empties the world's queue even when quiet, so the next such statement shows only
      // what happened since.
      events.swap(host_.world.events);
      if (!quiet_) {
        for (const Value& e : events) Print(Literal(e));
      }
      return;
    }
    case Stmt::Type::kCommand: {
      // Tested before the arguments are evaluated, so a refused statement has no effects.
      if (valuesOnly_) throw ScriptError(stmt.name + " works on the world, which this run does not touch");
      Args args;
      for (const auto& a : stmt.args) args.push_back(Evaluate(*a));
      stmt.form->run(host_, stmt.name, args, stmt.relative);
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
        // Only the prompt shows a bare name's value. After x = 5, x prints 5 there, but in a
        // script it is tried as a handler, even though the variable exists.
        if (repl && (Constant(name, &v) || variables_.count(name))) {
          Print(Literal(repl && variables_.count(name) ? variables_[name] : v));
          return;
        }
        // A handler called without parentheses.
        std::vector<Value> none;
        if (CallHandler(e.name, none, &v)) {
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
        // Names and values alternate in args, so four args make two pairs. The name is evaluated
        // in its own statement because C++ does not fix the order of function arguments.
        Value name = Evaluate(*expr.args[i]);
        list.props().emplace_back(std::move(name), Evaluate(*expr.args[i + 1]));
      }
      return list;
    }
    case Expr::Type::kOperators: {
      Value left = Evaluate(*expr.args[0]);
      // Folds from the left, with one operand more than operators: 10 - 3 - 2 goes 10, 7, 5.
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
      // Negated unsigned for the same reason as in Arithmetic; -2147483648 comes back unchanged.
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

// Constants come first, then variables, then handlers, so a variable hides a handler of the same
// name.
Value Interpreter::EvaluateName(const Expr& expr) {
  const std::string name = Lower(expr.name);
  Value v;
  if (Constant(name, &v)) return v;
  auto found = variables_.find(name);
  if (found != variables_.end()) return found->second;
  // A handler called without parentheses, for its value.
  std::vector<Value> none;
  if (CallHandler(expr.name, none, &v)) return v;
  throw ScriptError("unknown variable " + expr.name);
}

// Built-in functions win over module handlers of the same name, and variables are not consulted.
Value Interpreter::EvaluateCall(const std::string& name, std::vector<Value>& args) {
  Value result;
  if (const FunctionForm* form = FindFunction(Lower(name))) {
    if (valuesOnly_ && !form->valuesOnly) throw ScriptError(name + " works on the world, which this run does not touch");
    return CallFunction(*form, host_, args);
  }
  if (CallHandler(name, args, &result)) return result;
  throw ScriptError("unknown handler " + name);
}

bool Interpreter::CallHandler(const std::string& name, std::vector<Value>& args, Value* result) {
  // Reports the handler as not found, so callers in a values-only run raise their usual
  // unknown-name error and no module code runs.
  if (valuesOnly_) return false;
  return host_.modules.CallByName(name, args, result);
}

}  // namespace kemhost
