/*
 * Runs one external server process per object and exchanges everything with it through files in a
 * newly created state folder. Start makes that folder, launches the program and learns the port
 * from a file the server writes; from then on a non-zero port_ is what marks a server as running.
 * The setters and Requests pass through Require first, then write or read files under state_. Stop
 * asks for the end with one more file and clears port and handle, after which Start may be called
 * again and makes another folder.
 */
#include "host/site_control.h"

#include <fstream>

#include "host/script_error.h"
#include "host/world.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_support.h"

namespace kemhost {
namespace {

// How long starting and stopping may take before it is a failure.
constexpr uint32_t kStartStopMs = 10000;
constexpr uint32_t kPollMs = 10;

// A file that does not yet end in a line end counts as not there, so a half-written one is never
// taken. The file is tested before the time, which gives one last look after the last sleep: 1001
// tests and 1000 sleeps of 10 ms. Time spent reading is not counted.
bool WaitForFile(const std::string& path, std::string* text) {
  for (uint32_t waited = 0;; waited += kPollMs) {
    if (ReadTextFile(path, text) && !text->empty() && text->back() == '\n') return true;
    if (waited >= kStartStopMs) return false;
    platform::SleepMilliseconds(kPollMs);
  }
}

}  // namespace

SiteServer::~SiteServer() {
  try {
    Stop();
  } catch (const ScriptError&) {
    // Ending anyway; the server ends on its own at its lifetime.
  }
}

void SiteServer::Start(const std::vector<std::string>& programFolders, const std::string& folder) {
  if (running()) throw ScriptError("site start: a site server runs already");
  if (!MakeFolderTree(folder)) throw ScriptError("site start: cannot make \"" + folder + "\"");
  const std::string temp = platform::TempFolder();
  if (!MakeFolderTree(temp)) throw ScriptError("site start: cannot make the temporary folder");
  std::string state;
  // Tries kemsite1, kemsite2 and so on up to 99999 and keeps the first folder reported as made.
  // The names are joined without a separator, so TempFolder has to end in one.
  for (uint32_t n = 1; n < 100000 && state.empty(); ++n) {
    const std::string candidate = temp + "kemsite" + std::to_string(n);
    if (platform::CreateFolder(candidate.c_str())) state = candidate + "\\";
  }
  if (state.empty()) throw ScriptError("site start: cannot make a state folder");
  // The server is a native program and gets native paths; state keeps its Windows form for the
  // host's own file calls.
  const std::string nativeState = platform::NativePathOf(state.c_str());
  const std::string nativeServe = platform::NativePathOf(folder.c_str());
  if (nativeState.empty() || nativeServe.empty()) {
    throw ScriptError("site start: the system gives no native path of \"" + folder + "\"");
  }
  std::string program;
  for (const std::string& candidate : programFolders) {
    // The first folder that holds a readable file wins. Each entry must bring its own trailing
    // separator.
    if (std::ifstream(candidate + "kemsite")) {
      program = candidate + "kemsite";
      break;
    }
  }
  if (program.empty()) throw ScriptError("site start: kemsite is in none of the program folders");
  platform::ProcessHandle process = 0;
  if (!platform::StartNativeProcess(program, {"--serve", nativeServe, "--state", nativeState}, {}, &process)) {
    throw ScriptError("site start: cannot start " + program);
  }
  std::string portText;
  if (!WaitForFile(state + "port.txt", &portText)) {
    // The members are not set yet, so Stop would do nothing here; the process has to be ended and
    // its handle closed on the spot.
    platform::KillProcess(process, 1);
    platform::CloseProcess(process);
    throw ScriptError("site start: kemsite did not start listening");
  }
  state_ = state;
  process_ = process;
  port_ = std::stoi(portText);
}

void SiteServer::Stop() {
  if (!running()) return;
  // Cleared first, so running() is false even when the stop fails, and a second Stop, such as the
  // destructor's, returns at once.
  port_ = 0;
  WriteWholeFile(state_ + "stop", "");
  std::string stopped;
  const bool ended = WaitForFile(state_ + "stopped.txt", &stopped);
  // Under Wine the handle of a native program does not follow it; the
  // file above is what tells that it ended.
  uint32_t code = 0;
  if (!ended && platform::WaitProcess(process_, 0, &code) == platform::ProcessWait::kTimeout) {
    platform::KillProcess(process_, 1);
  }
  platform::CloseProcess(process_);
  process_ = 0;
  // Thrown last, once the handle is closed and cleared, so a failed stop leaves no handle behind.
  if (!ended) throw ScriptError("site stop: kemsite did not stop");
}

void SiteServer::Require(const char* what) const {
  if (!running()) throw ScriptError(std::string(what) + ": no site server runs (site start)");
}

void SiteServer::SetAnswer(const std::string& bytes) {
  Require("site answer");
  // The server reads answer.txt at every ping. Writing beside it and swapping the file in keeps a
  // ping from getting half an answer.
  if (!WriteWholeFile(state_ + "answer.txt.new", bytes) ||
      !platform::ReplaceFile((state_ + "answer.txt.new").c_str(), (state_ + "answer.txt").c_str())) {
    throw ScriptError("site answer: cannot write the answer");
  }
}

void SiteServer::SetDelay(int32_t milliseconds) {
  Require("site delay");
  if (milliseconds < 0) throw ScriptError("site delay: a time cannot be negative");
  // The server reads this file again for each ping, so a new delay needs no restart.
  if (!WriteWholeFile(state_ + "delay.txt", std::to_string(milliseconds))) {
    throw ScriptError("site delay: cannot write the delay");
  }
}

void SiteServer::SetStatus(int32_t status) {
  Require("site status");
  if (status < 100 || status > 599) throw ScriptError("site status: an HTTP status is 100 to 599");
  if (!WriteWholeFile(state_ + "status.txt", std::to_string(status))) {
    throw ScriptError("site status: cannot write the status");
  }
}

std::vector<std::string> SiteServer::Requests() const {
  Require("siterequests");
  std::string text;
  std::vector<std::string> lines;
  // No file yet is taken as no requests. Each call reads from the beginning, so earlier requests
  // are returned again.
  if (!ReadTextFile(state_ + "requests.txt", &text)) return lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // With "GET /a\nGET /b\nGE" the result is two lines; the "GE" is left for a later call.
    if (end == std::string::npos) break;  // a line still being written
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace kemhost
