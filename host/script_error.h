// The one error a script run ends with: a syntax error, an unknown name, a
// module that does not load, a world statement that cannot be carried out.
#ifndef HOST_SCRIPT_ERROR_H
#define HOST_SCRIPT_ERROR_H

#include <stdexcept>
#include <string>

namespace kemhost {

struct ScriptError : std::runtime_error {
  // Line 0: the line of the statement being run, filled in by the
  // interpreter.
  explicit ScriptError(const std::string& message, int atLine = 0) : std::runtime_error(message), line(atLine) {}
  int line;
};

}  // namespace kemhost

#endif  // HOST_SCRIPT_ERROR_H
