// Runs Verbol host scripts: statements, expressions, variables, the list
// and text functions, `check` bookkeeping, and calls into the world and the
// loaded modules.
#ifndef HOST_INTERPRETER_H
#define HOST_INTERPRETER_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/parser.h"

namespace kemhost {

class Interpreter {
 public:
  // `quiet`: put and events print nothing; a null `out` prints nothing at
  // all.
  Interpreter(Host& host, bool quiet, FILE* out);

  // From now on only what works on values alone runs: a world statement, a
  // function of the world or the loader, or a module's handler is a script
  // error. For scripts that must not touch the machine.
  void RestrictToValues() { valuesOnly_ = true; }

  // Runs a whole script. Throws ScriptError (with its line) at the first
  // script error; failed checks print their FAIL line and the script goes on.
  // Any other exception passes through; line() then names the statement it
  // came from.
  void RunScript(const std::string& fileName, const std::string& text);

  // Reads statements from `in` until its end, printing the value of each
  // expression to `out`; a script error, or any other exception, is printed
  // and reading goes on.
  void RunRepl(FILE* in);

  // The line of the statement being run, or 0 while the script is read.
  int line() const { return line_; }
  int passed() const { return passed_; }
  int failed() const { return failed_; }
  int checks() const { return passed_ + failed_; }

 private:
  // Runs the statements in order; any error ends the run as a ScriptError
  // that names the statement's line.
  void RunProgram(const Program& program, bool repl);
  void Execute(const Stmt& stmt, bool repl);
  Value Evaluate(const Expr& expr);
  Value EvaluateName(const Expr& expr);
  Value EvaluateCall(const std::string& name, std::vector<Value>& args);
  // Calls the loaded modules' handler `name`; false when there is none.
  bool CallHandler(const std::string& name, std::vector<Value>& args, Value* result);
  bool Constant(const std::string& lowerName, Value* value) const;
  void Print(const std::string& line);

  Host& host_;
  bool quiet_;
  FILE* out_;
  std::string file_;
  std::map<std::string, Value> variables_;  // by lower-case name
  int passed_ = 0;
  int failed_ = 0;
  int line_ = 0;
  bool valuesOnly_ = false;
};

}  // namespace kemhost

#endif  // HOST_INTERPRETER_H
