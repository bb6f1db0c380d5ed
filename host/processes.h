// Other processes of the world: second kemhost runs on the same root
// (`spawn`, `wait`, `kill`), and the message queues they and the modules
// share (`post`, `receive`), used as another process would.
#ifndef HOST_PROCESSES_H
#define HOST_PROCESSES_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"

namespace mq {
class TMessageQueue;
}

namespace kemhost {

class Processes {
 public:
  Processes();
  ~Processes();

  // What a spawned kemhost is started with besides its script.
  void SetChildOptions(std::string modulesFolder);
  // The folder relative script names are taken from (the running script's).
  void SetScriptFolder(std::string folder) { scriptFolder_ = std::move(folder); }

  // Starts `kemhost --quiet SCRIPT` on the same root; gives its number
  // (from 1). Throws ScriptError when it cannot start.
  int32_t Spawn(const std::string& script);
  // Waits for process `number` to end (at most `timeoutMs`); its exit code,
  // or -1 when it is still running.
  int32_t Wait(int32_t number, uint32_t timeoutMs);
  void Kill(int32_t number);

  // Posts to the queue `name` as any process may.
  bool Post(const std::string& name, uint32_t code, const std::string& text);
  // Takes the oldest message of the queue `name`, which kemhost owns from
  // its first receive on: [code, "text"] (the text up to its terminating
  // zero), or false when none waits.
  bool Receive(const std::string& name, uint32_t* code, std::string* text);

 private:
  struct Child {
    platform::ProcessHandle handle = 0;
    bool ended = false;
    uint32_t exitCode = 0;
  };
  std::string modulesFolder_;
  std::string scriptFolder_;
  std::vector<Child> children_;
  std::map<std::string, std::unique_ptr<mq::TMessageQueue>> owned_;
};

}  // namespace kemhost

#endif  // HOST_PROCESSES_H
