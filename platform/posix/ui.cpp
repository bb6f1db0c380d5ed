// The system's message box on POSIX, where there is no desktop: the box
// goes to standard error and the default button answers, unless standard
// input is a terminal, where the person is asked.
#include "platform/ui_system.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/posix/posix_internal.h"
#include "platform/ui.h"

namespace platform {
namespace {

const char* Label(int32_t id) {
  switch (id) {
    case kIdOk: return "OK";
    case kIdCancel: return "Cancel";
    case kIdAbort: return "Abort";
    case kIdRetry: return "Retry";
    case kIdIgnore: return "Ignore";
    case kIdYes: return "Yes";
    case kIdNo: return "No";
    case kIdTryAgain: return "Try Again";
    case kIdContinue: return "Continue";
    default: return "?";
  }
}

bool SameWord(const std::string& answer, const char* label) {
  if (answer.size() != std::strlen(label)) return false;
  for (size_t i = 0; i < answer.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(answer[i])) != std::tolower(static_cast<unsigned char>(label[i]))) {
      return false;
    }
  }
  return true;
}

// The button an answer names: its number in the set, its label, or the
// label's first letter when no other button shares it; 0 for none.
int32_t ButtonOf(const std::string& answer, const int32_t* ids, int32_t count) {
  if (answer.size() == 1 && answer[0] >= '1' && answer[0] < '1' + count) return ids[answer[0] - '1'];
  int32_t byLetter = 0, letterMatches = 0;
  for (int32_t i = 0; i < count; ++i) {
    const char* label = Label(ids[i]);
    if (SameWord(answer, label)) return ids[i];
    if (answer.size() == 1 && std::tolower(static_cast<unsigned char>(answer[0])) ==
                                  std::tolower(static_cast<unsigned char>(label[0]))) {
      byLetter = ids[i];
      ++letterMatches;
    }
  }
  return letterMatches == 1 ? byLetter : 0;
}

}  // namespace

int32_t SystemMessageBox(const char* text, const char* caption, uint32_t style) {
  int32_t ids[3] = {0, 0, 0};
  const int32_t count = MessageBoxButtons(style, ids);
  const int32_t answer = MessageBoxDefaultButton(style);
  std::string buttons;
  for (int32_t i = 0; i < count; ++i) buttons += (i ? "/" : "") + std::string(Label(ids[i]));
  std::fprintf(stderr, "[%s] %s (%s)\n", posix::Cp1252ToUtf8(caption).c_str(), posix::Cp1252ToUtf8(text).c_str(),
               buttons.c_str());
  if (!isatty(STDIN_FILENO)) return answer;

  for (int attempt = 0; attempt < 3; ++attempt) {
    std::fprintf(stderr, "Answer %s [%s]: ", buttons.c_str(), Label(answer));
    std::fflush(stderr);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) break;
    std::string reply(line);
    while (!reply.empty() && std::isspace(static_cast<unsigned char>(reply.back()))) reply.pop_back();
    while (!reply.empty() && std::isspace(static_cast<unsigned char>(reply.front()))) reply.erase(0, 1);
    if (reply.empty()) return answer;
    if (const int32_t chosen = ButtonOf(reply, ids, count)) return chosen;
  }
  return answer;
}

}  // namespace platform
