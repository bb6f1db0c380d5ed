// The guide log: "GuideLog.txt" in the machine folder, a plain text file
// that every instance of the machine appends to. Each write opens the file
// for appending in text mode and closes it again; a log that has grown past
// 131072 bytes is deleted before the next write, so it starts again. With
// no machine folder known, or a file that does not open, nothing is
// written and nothing is reported.
#ifndef VAULTKEEP_GUIDE_GUIDE_LOG_H
#define VAULTKEEP_GUIDE_GUIDE_LOG_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"

namespace vk {

class TGuideLog {
 public:
  // A log may grow to this many bytes and still be appended to.
  static constexpr uint64_t kSizeLimit = 131072;

  // `programName` heads every event.
  explicit TGuideLog(const TString& programName) : programName_(programName) {}

  void SetProgramName(const TString& name) { programName_ = name; }

  // A line of 39 "-", the local date and time of `time` in the locale's
  // form, " / " and its time text, the program name, then `text`.
  void Event(int64_t time, const TString& text);
  // `text` and a line feed.
  void Line(const TString& text);
  // "name: value" with the stored guide value of that name.
  void Value(const char* name);
  // A blank line, "Status:", then the stored values the scheduler keeps.
  void Status();

 private:
  // Appends `text` as one write.
  void Append(const TString& text);

  TString programName_;
};

}  // namespace vk

#endif  // VAULTKEEP_GUIDE_GUIDE_LOG_H
