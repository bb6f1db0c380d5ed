// The Windows C runtime's command-line quoting, shared by both backends
// (the Win32 one starts programs with it; tests check it everywhere).
#include "platform/process.h"

namespace platform {

std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // The backslashes before a quote are doubled, and the quote itself
      // escaped, so the runtime reads them all back literally.
      quoted.append(backslashes * 2 + 1, '\\');
      quoted += '"';
    } else {
      quoted.append(backslashes, '\\');
      quoted += c;
    }
    backslashes = 0;
  }
  // Backslashes before the closing quote are doubled so that it still ends
  // the argument.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string BuildCommandLine(const std::string& program, const std::vector<std::string>& args) {
  // The runtime reads the program name up to the next quote without any
  // escaping; a path holds no quote.
  std::string line = "\"" + program + "\"";
  for (const std::string& arg : args) {
    line += ' ';
    line += QuoteArgument(arg);
  }
  return line;
}

}  // namespace platform
