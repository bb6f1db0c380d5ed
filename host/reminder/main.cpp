// ZxReminder: kemhost's reference reminder program. The machine starts it
// with the single argument "go". It records how it was started in
// "ZxReminder.txt" beside itself ("started" and each argument after a
// blank), then owns the queue "reminderqueue" and records every message it
// receives ("message CODE TEXT"), until nothing has come for three seconds.
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/host_support.h"
#include "queue/message_queue.h"

namespace {

constexpr uint32_t kIdleLimitMs = 3000;
constexpr uint32_t kPollMs = 20;

void Record(const std::string& path, const std::string& line) {
  if (std::FILE* file = std::fopen(path.c_str(), "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string record = platform::ExecutableFolder() + "ZxReminder.txt";
  std::string started = "started";
  for (int i = 1; i < argc; ++i) started += std::string(" ") + argv[i];
  Record(record, started);

  mq::TMessageQueue queue(mq::kReminderQueueName);
  for (uint32_t idle = 0; idle < kIdleLimitMs;) {
    uint32_t code = 0;
    std::string text;
    if (queue.ReceiveText(&code, &text)) {
      Record(record, "message " + std::to_string(code) + " " + text);
      idle = 0;
    } else {
      platform::SleepMilliseconds(kPollMs);
      idle += kPollMs;
    }
  }
  return 0;
}
