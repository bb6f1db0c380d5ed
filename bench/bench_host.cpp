/*
 * Sets up and ends the kemhost that benchmarks call modules through. MakeHost comes first, then
 * the set-up script, then EndHost.
 */
#include "bench/bench_host.h"

#include <cstdio>

#include "host/interpreter.h"
#include "host/script_error.h"
#include "platform/desktop_agent.h"

namespace bench {

std::unique_ptr<kemhost::Host> MakeHost() {
  auto host = std::make_unique<kemhost::Host>();
  platform::SetDesktopAgent(&host->services.desktopAgent);
  host->modules.SetFolders({KEM_BENCH_MODULE_DIR});
  return host;
}

void EndHost(std::unique_ptr<kemhost::Host>& host) {
  if (!host) return;
  host->modules.UnloadAll();
  // The agent is a member of the host, so the platform's pointer is cleared before the host is
  // freed.
  platform::SetDesktopAgent(nullptr);
  host.reset();
}

bool RunSetUpScript(kemhost::Host& host, const std::string& script) {
  kemhost::Interpreter interpreter(host, true, stdout);
  try {
    interpreter.RunScript("set-up", script);
  } catch (const kemhost::ScriptError& e) {
    std::fprintf(stderr, "set-up:%d: %s\n", e.line, e.what());
    return false;
  }
  // Failed checks are counted, not thrown, so a script can finish and still fail.
  if (interpreter.failed() > 0) {
    std::fprintf(stderr, "set-up: %d checks failed\n", interpreter.failed());
    return false;
  }
  return true;
}

}  // namespace bench
