// Starting and stopping the reference site server (host/site_server/) for
// a script, and talking to it through the files of its state folder.
#ifndef HOST_SITE_CONTROL_H
#define HOST_SITE_CONTROL_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

namespace kemhost {

class SiteServer {
 public:
  SiteServer() = default;
  ~SiteServer();  // stops a server still running
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // Starts "kemsite" from the first of `programFolders` that holds it,
  // serving the files of `folder` (a Windows path, made when missing), and
  // waits until it listens. Throws ScriptError when one runs already or it
  // cannot be started.
  void Start(const std::vector<std::string>& programFolders, const std::string& folder);
  // Asks it to end and waits until it no longer listens. Nothing running is
  // no error.
  void Stop();

  bool running() const { return port_ != 0; }
  // The port it listens on at 127.0.0.1; 0 when none runs.
  int32_t port() const { return port_; }

  // The ping answer's body, the wait before it and its HTTP status. Each
  // throws ScriptError when no server runs.
  void SetAnswer(const std::string& bytes);
  void SetDelay(int32_t milliseconds);
  void SetStatus(int32_t status);
  // The requests it received so far, "METHOD TARGET" each, in order.
  std::vector<std::string> Requests() const;

 private:
  void Require(const char* what) const;

  std::string state_;  // its state folder, a Windows path with its backslash
  platform::ProcessHandle process_ = 0;
  int32_t port_ = 0;
};

}  // namespace kemhost

#endif  // HOST_SITE_CONTROL_H
