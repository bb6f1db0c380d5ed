/*
 * Formats events, single lines and stored guide values into text and appends it to the log file.
 * The public methods build their whole entry first and hand it to one Append call, so an entry
 * goes out in a single open, write and close. Values are read from guide storage at the moment of
 * logging, so the log shows what is stored, not what the scheduler holds in memory.
 */
#include "vaultkeep/guide/guide_log.h"

#include <cstdio>

#include "platform/files.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/guide/guide_values.h"
#include "vaultkeep/guide/time_text.h"

namespace vk {
namespace {

constexpr char kLogName[] = "GuideLog.txt";

// The stored values the status shows, in its order.
const char* const kStatusValues[] = {
    "nextping", "nextreminder", "actualreminder", "actualresponse", "responsetype",    "guideid",       "pingurl",
    "width",    "height",       "siteguideurl",   "machineguideurl", "adurl",          "timeoutminutes",
};

TString ValueLine(const char* name) {
  TString line(name);
  line.Append(TString(": ")).Append(GetGuideValue(name)).Append('\n');
  return line;
}

}  // namespace

void TGuideLog::Append(const TString& text) {
  TString folder;
  if (!GetMachineFolder(&folder)) return;
  TString path(folder);
  path.Append(TString(kLogName));
  uint64_t size = 0;
  // A file of exactly 131072 bytes is still appended to; at 131073 it is deleted first. When the
  // size cannot be read, the file is left alone.
  if (platform::GetFileSize(path.Text(), &size) && size > kSizeLimit) platform::DeleteFile(path.Text());
  FILE* file = platform::OpenFile(path.Text(), "a");
  if (!file) return;
  std::fwrite(text.Text(), 1, static_cast<size_t>(text.Length()), file);
  std::fclose(file);
}

void TGuideLog::Event(int64_t time, const TString& text) {
  TString entry("---------------------------------------\n");
  entry.Append(FormatLocaleDateTime(time)).Append(TString(" / ")).Append(FormatTime(time, LocalOffsetAt(time)));
  entry.Append('\n').Append(programName_).Append('\n').Append(text).Append('\n');
  Append(entry);
}

void TGuideLog::Line(const TString& text) {
  TString line(text);
  line.Append('\n');
  Append(line);
}

void TGuideLog::Value(const char* name) { Append(ValueLine(name)); }

void TGuideLog::Status() {
  TString status("\nStatus:\n");
  for (const char* name : kStatusValues) status.Append(ValueLine(name));
  Append(status);
}

}  // namespace vk
