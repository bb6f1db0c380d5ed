/*
 * Starts further kemhost runs as child processes, waits for them or ends them, and passes text
 * messages through named queues. A child's number is its place in children_ counted from 1, and
 * entries are not removed, so a number keeps its meaning for the life of the object. Wait and Kill
 * note the exit code when a child ends, and later calls answer from that note. Children still
 * running are killed when the object goes.
 */
#include "host/processes.h"

#include <cstdlib>

#include "host/script_error.h"
#include "queue/message_queue.h"

namespace kemhost {
namespace {

// A drive prefix is enough, so "C:run.txt" counts as absolute too.
bool IsAbsolute(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

}  // namespace

// Defined here with the destructor because owned_ holds TMessageQueue, which the header only
// declares.
Processes::Processes() = default;

Processes::~Processes() {
  for (Child& child : children_) {
    if (!child.ended) platform::KillProcess(child.handle, 1);
    platform::CloseProcess(child.handle);
  }
}

void Processes::SetChildOptions(std::string modulesFolder) { modulesFolder_ = std::move(modulesFolder); }

int32_t Processes::Spawn(const std::string& script) {
  std::vector<std::string> args;
  // The child shares this run's root and keeps it: this run removes it.
  if (const char* root = std::getenv("KEM_ROOT")) {
    args.insert(args.end(), {"--root", root, "--keep-root"});
  }
  if (!modulesFolder_.empty()) args.insert(args.end(), {"--modules", modulesFolder_});
  args.push_back("--quiet");
  // The folder is joined without a separator, so scriptFolder_ must end with one.
  args.push_back(IsAbsolute(script) ? script : scriptFolder_ + script);
  Child child;
  if (!platform::StartNativeProcess(platform::RunningProgramPath(), args, platform::ProcessOptions(), &child.handle)) {
    throw ScriptError("spawn: cannot start kemhost for \"" + script + "\"");
  }
  children_.push_back(child);
  return static_cast<int32_t>(children_.size());
}

int32_t Processes::Wait(int32_t number, uint32_t timeoutMs) {
  if (number < 1 || static_cast<size_t>(number) > children_.size()) {
    throw ScriptError("wait: no process " + std::to_string(number));
  }
  Child& child = children_[static_cast<size_t>(number) - 1];
  if (!child.ended) {
    uint32_t code = 0;
    if (platform::WaitProcess(child.handle, timeoutMs, &code) != platform::ProcessWait::kExited) return -1;
    child.ended = true;
    child.exitCode = code;
  }
  return static_cast<int32_t>(child.exitCode);
}

void Processes::Kill(int32_t number) {
  if (number < 1 || static_cast<size_t>(number) > children_.size()) {
    throw ScriptError("kill: no process " + std::to_string(number));
  }
  Child& child = children_[static_cast<size_t>(number) - 1];
  if (child.ended) return;
  platform::KillProcess(child.handle, 1);
  uint32_t code = 0;
  // Kill waits for the real end, so that the exit code can be stored and a later Wait answers at
  // once.
  platform::WaitProcess(child.handle, platform::kWaitForever, &code);
  child.ended = true;
  child.exitCode = code;
}

bool Processes::Post(const std::string& name, uint32_t code, const std::string& text) {
  return mq::TMessageQueue::PostText(name.c_str(), code, text.c_str());
}

bool Processes::Receive(const std::string& name, uint32_t* code, std::string* text) {
  // The first receive makes an empty slot and then the queue; later ones read from that same
  // queue.
  auto& queue = owned_[name];
  if (!queue) queue = std::make_unique<mq::TMessageQueue>(name.c_str());
  return queue->ReceiveText(code, text);
}

}  // namespace kemhost
