/*
 * Replaces a file's whole text through the platform layer and turns a failure into one line for a
 * process-wide log function.
 */
#include "vaultkeep/database/file_rewrite.h"

#include <atomic>
#include <string>

#include "platform/durable_file.h"
#include "platform/files.h"

namespace vk {
namespace {

std::atomic<TRewriteFailureLog> gFailureLog(nullptr);

}  // namespace

void SetRewriteFailureLog(TRewriteFailureLog log) { gFailureLog.store(log); }

void LogRewriteFailure(const TString& path, uint32_t error) {
  // Loaded once, so the pointer tested is the one called, even if another thread changes it
  // meanwhile.
  const TRewriteFailureLog log = gFailureLog.load();
  if (!log) return;
  const std::string line =
      std::string("could not replace ") + path.Text() + " (error " + std::to_string(error) + ")";
  log(line.c_str());
}

bool RewriteFile(const TString& path, const std::string& text) {
  if (platform::ReplaceFileWithText(path.Text(), text)) return true;
  LogRewriteFailure(path, platform::LastError());
  return false;
}

}  // namespace vk
