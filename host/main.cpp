// kemhost: the reference host. Loads the modules through their exports,
// offers the host services over a simulated world, and runs Verbol host
// scripts (or a REPL) against it.
//
//   kemhost [--root DIR] [--keep-root] [--modules DIR] [--quiet] SCRIPT.vrb...
//   kemhost [--root DIR] [--modules DIR] --repl
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/interpreter.h"
#include "host/script_error.h"
#include "platform/desktop_agent.h"
#include "platform/host_support.h"

namespace {

struct Options {
  std::string root;
  bool keepRoot = false;
  std::string modules;
  bool quiet = false;
  bool repl = false;
  std::vector<std::string> scripts;
};

int Usage(const char* problem) {
  std::fprintf(stderr, "kemhost: %s\n", problem);
  std::fprintf(stderr,
               "usage: kemhost [--root DIR] [--keep-root] [--modules DIR] [--quiet] SCRIPT.vrb...\n"
               "       kemhost [--root DIR] [--modules DIR] --repl\n");
  return 2;
}

bool ReadWhole(const std::string& path, std::string* text) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
  std::fclose(file);
  return true;
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Runs everything the options ask for and gives the exit status.
int Run(const Options& options) {
  kemhost::Host host;
  platform::SetDesktopAgent(&host.services.desktopAgent);

  const std::string binary = platform::ExecutableFolder();
  const std::string separator = EndsWithSeparator(binary) ? std::string(1, binary.back()) : std::string("/");
  if (!options.modules.empty()) {
    host.modules.SetFolders({EndsWithSeparator(options.modules) ? options.modules : options.modules + separator});
  } else {
    host.modules.SetFolders({binary + "modules" + separator, binary + ".." + separator + "modules" + separator});
  }

  // A spawned kemhost finds the same modules: pass on the first folder
  // that holds Vaultkeep.
  for (const std::string& folder : host.modules.folders()) {
    if (std::FILE* probe = std::fopen((folder + "Vaultkeep.m32").c_str(), "rb")) {
      std::fclose(probe);
      host.processes.SetChildOptions(folder);
      break;
    }
  }

  kemhost::Interpreter interpreter(host, options.quiet, stdout);
  int status = 0;
  for (const std::string& script : options.scripts) {
    const size_t cut = script.find_last_of("/\\");
    host.processes.SetScriptFolder(cut == std::string::npos ? std::string() : script.substr(0, cut + 1));
    std::string text;
    if (!ReadWhole(script, &text)) {
      std::printf("%s:0: cannot read the script\n", script.c_str());
      status = 2;
      break;
    }
    try {
      interpreter.RunScript(script, text);
    } catch (const kemhost::ScriptError& e) {
      std::printf("%s:%d: %s\n", script.c_str(), e.line, e.what());
      status = 2;
      break;
    } catch (const std::exception& e) {
      // Whatever else the script ran into (memory running out, say) ends it
      // as a script error does, never as a crash.
      std::printf("%s:%d: %s\n", script.c_str(), interpreter.line(), e.what());
      status = 2;
      break;
    }
  }
  if (status == 0 && options.repl) interpreter.RunRepl(stdin);

  host.modules.UnloadAll();
  if (!host.world.pendingError.empty() && status == 0) {
    std::printf("kemhost: while unloading the modules: %s\n", host.world.pendingError.c_str());
    status = 2;
  }
  platform::SetDesktopAgent(nullptr);

  if (status == 0) {
    if (interpreter.checks() > 0) std::printf("%d passed, %d failed\n", interpreter.passed(), interpreter.failed());
    if (interpreter.failed() > 0) status = 1;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--root" || arg == "--modules") {
      if (i + 1 >= argc) return Usage((arg + " needs a folder").c_str());
      (arg == "--root" ? options.root : options.modules) = argv[++i];
    } else if (arg == "--keep-root") {
      options.keepRoot = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--repl") {
      options.repl = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else {
      options.scripts.push_back(arg);
    }
  }
  if (options.repl && !options.scripts.empty()) return Usage("--repl takes no scripts");
  if (!options.repl && options.scripts.empty()) return Usage("no script given");

  // The platform root: the one given, or a fresh one for this run.
  std::string freshRoot;
  if (!options.root.empty()) {
    if (!platform::UseRoot(options.root)) return Usage(("cannot use the root " + options.root).c_str());
  } else {
    freshRoot = platform::MakeFreshRoot();  // empty where the system is the root
    if (!freshRoot.empty() && !platform::UseRoot(freshRoot)) return Usage("cannot make a fresh root");
  }

  const int status = Run(options);

  if (!freshRoot.empty()) {
    if (options.keepRoot) std::fprintf(stderr, "kemhost: the root is kept at %s\n", freshRoot.c_str());
    else platform::RemoveNativeTree(freshRoot);
  }
  return status;
}
