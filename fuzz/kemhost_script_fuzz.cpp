// Feeds arbitrary bytes to kemhost as a script: the lexer, the parser, and
// the running of everything that works on values alone (assignments, put,
// check, the list and text functions). World statements, world functions
// and module handlers are refused, so no input touches a file, the
// registry, a process or a module, and none waits. A script error is an
// expected outcome; a crash, a hang, a leak or a sanitizer report is a
// fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.h"
#include "host/interpreter.h"
#include "host/script_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kemhost::Host host;
  kemhost::Interpreter interpreter(host, /*quiet=*/true, /*out=*/nullptr);
  interpreter.RestrictToValues();
  try {
    interpreter.RunScript("fuzz", text);
  } catch (const kemhost::ScriptError&) {
    // The script's own fault: what kemhost reports with exit status 2.
  }
  return 0;
}
