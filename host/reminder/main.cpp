// ZxReminder: kemhost's reference reminder program. The machine starts it
// with the single argument "go"; it records how it was started in
// "ZxReminder.txt" beside itself, one line per start: "started" and each
// argument after a blank.
#include <cstdio>
#include <string>

#include "platform/host_support.h"

int main(int argc, char** argv) {
  const std::string record = platform::ExecutableFolder() + "ZxReminder.txt";
  std::FILE* file = std::fopen(record.c_str(), "a");
  if (!file) return 1;
  std::string line = "started";
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
  return 0;
}
