// kemhost for the benchmarks that call a built module as a host does.
#ifndef BENCH_BENCH_HOST_H
#define BENCH_BENCH_HOST_H

#include <memory>
#include <string>

#include "host/host.h"

namespace bench {

// A kemhost that loads the modules from the build's module folder, with its
// desktop agent installed as the platform's (what a person would answer).
std::unique_ptr<kemhost::Host> MakeHost();

// Ends a host MakeHost made: its modules unloaded, the platform's desktop
// agent taken back, the host freed. Does nothing to an empty pointer.
void EndHost(std::unique_ptr<kemhost::Host>& host);

// Runs `script` in `host` as the benchmark's set-up; false, with the reason
// on standard error, on a script error or a failed check.
bool RunSetUpScript(kemhost::Host& host, const std::string& script);

}  // namespace bench

#endif  // BENCH_BENCH_HOST_H
