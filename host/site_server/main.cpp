// kemsite: the reference site server. A small HTTP/1.1 server on the
// loopback interface that plays the machine's web site for kemhost: it
// answers the guide service's ping, serves pages and title files from a
// folder, and records every request it receives.
//
//   kemsite --serve DIR --state DIR [--lifetime SECONDS]
//
// The state folder is how a script talks to it, through files only (so a
// kemhost under Wine, which starts this native program, needs nothing
// more):
//   port.txt      written once it listens: the port, then a line end (made
//                 beside and renamed into place, so it is never read half)
//   requests.txt  one line per request received, as it arrives:
//                 "METHOD TARGET" (the target as the client sent it)
//   answer.txt    the ping answer's body, read at every ping; without it a
//                 ping is answered 404. A request "PUT /__site/answer"
//                 writes it too.
//   delay.txt     milliseconds a ping answer waits before it is sent
//   status.txt    the HTTP status of a ping answer (default 200)
//   stop          made by whoever wants it to end: it stops listening,
//                 writes stopped.txt and exits
// A ping is a GET of any path under "/svc/"; every other GET is a file of
// the served folder (404 when there is none). The server also ends on its
// own after its lifetime (default 600 seconds), so a test that dies leaves
// nothing running for long.
#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kDefaultLifetimeSeconds = 600;
constexpr int kStopPollMs = 50;
// Enough workers that fifty clients keeping their connections alive are
// all served at once.
constexpr size_t kWorkers = 96;
// The library listens with a queue of five connections; fifty clients
// connecting at once would have the rest retried a second or more later.
constexpr int kListenQueue = 256;

struct Options {
  std::string serve;
  std::string state;
  int lifetimeSeconds = kDefaultLifetimeSeconds;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--serve") {
      options->serve = value;
    } else if (name == "--state") {
      options->state = value;
    } else if (name == "--lifetime") {
      options->lifetimeSeconds = std::atoi(value.c_str());
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !options->serve.empty() && !options->state.empty() && options->lifetimeSeconds > 0;
}

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

// Writes beside and renames into place: a reader sees the old bytes or the
// new ones, never a part.
bool WriteFileWhole(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".writing";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !(out << bytes) || !out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int NumberIn(const std::string& path, int fallback) {
  std::string text;
  if (!ReadFile(path, &text)) return fallback;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? fallback : static_cast<int>(n);
}

bool Exists(const std::string& path) {
  std::ifstream in(path);
  return static_cast<bool>(in);
}

class RequestLog {
 public:
  explicit RequestLog(const std::string& path) : out_(path, std::ios::binary | std::ios::app) {}
  bool ok() const { return static_cast<bool>(out_); }
  void Record(const httplib::Request& request) {
    std::string line = request.method + " " + request.target;
    for (char& c : line) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    std::lock_guard<std::mutex> lock(mutex_);
    out_ << line << '\n';
    out_.flush();
  }

 private:
  std::mutex mutex_;
  std::ofstream out_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::cerr << "usage: kemsite --serve DIR --state DIR [--lifetime SECONDS]\n";
    return 2;
  }
  const std::string state = options.state + "/";
  RequestLog log(state + "requests.txt");
  if (!log.ok()) {
    std::cerr << "kemsite: cannot write " << state << "requests.txt\n";
    return 1;
  }

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server.set_pre_routing_handler([&log](const httplib::Request& request, httplib::Response&) {
    log.Record(request);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get(R"(/svc/.*)", [&state](const httplib::Request&, httplib::Response& response) {
    const int delayMs = NumberIn(state + "delay.txt", 0);
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    std::string answer;
    if (!ReadFile(state + "answer.txt", &answer)) {
      response.status = 404;
      return;
    }
    response.status = NumberIn(state + "status.txt", 200);
    response.set_content(answer, "text/plain");
  });
  server.Put("/__site/answer", [&state](const httplib::Request& request, httplib::Response& response) {
    response.status = WriteFileWhole(state + "answer.txt", request.body) ? 204 : 500;
  });
  if (!server.set_mount_point("/", options.serve)) {
    std::cerr << "kemsite: cannot serve " << options.serve << "\n";
    return 1;
  }

  socket_t listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  // Listening again on a listening socket takes the longer queue.
  if (port > 0 && listening >= 0) ::listen(listening, kListenQueue);
  if (port <= 0) {
    std::cerr << "kemsite: cannot listen on 127.0.0.1\n";
    return 1;
  }
  if (!WriteFileWhole(state + "port.txt", std::to_string(port) + "\n")) {
    std::cerr << "kemsite: cannot write " << state << "port.txt\n";
    return 1;
  }

  std::atomic<bool> stopped{false};
  std::thread watcher([&] {
    // A stop asked for before the server runs would be lost.
    while (!stopped && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.lifetimeSeconds);
    while (!stopped && !Exists(state + "stop") && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kStopPollMs));
    }
    server.stop();
  });
  server.listen_after_bind();
  stopped = true;
  watcher.join();
  WriteFileWhole(state + "stopped.txt", "stopped\n");
  return 0;
}
