#include "vaultkeep/desktop/browser_launcher.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/browser_launch.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "vaultkeep/database/url_utils.h"

namespace vk {
namespace {

constexpr uint32_t kDdeTimeoutMs = 1000;
// The AOL client's forwarding pages: six names in rotation.
constexpr int32_t kAolPageNames = 6;

bool IsFile(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder) == 0;
}

// The program of a command line: the text inside leading double quotes
// (to the next quote or the end), else up to the first blank or tab.
std::string ProgramOfCommand(const std::string& command) {
  size_t at = command.find_first_not_of(" \t");
  if (at == std::string::npos) return std::string();
  if (command[at] == '"') {
    const size_t close = command.find('"', at + 1);
    return command.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
  }
  const size_t end = command.find_first_of(" \t", at);
  return command.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The DDE service of a browser: the program's file name without its last
// extension, spelled as the path spells it.
std::string ServiceName(const std::string& program) {
  const size_t slash = program.rfind('\\');
  std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The text escaped for an HTML attribute value.
std::string AttributeText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// Starts the program with one argument, which never begins with "-" (it
// could be taken for an option).
bool StartWith(const std::string& program, const std::string& argument) {
  if (argument.empty() || argument[0] == '-') return false;
  return platform::StartProgramWithArgument(program.c_str(), argument);
}

// The AOL client is started with a local page that forwards to the URL.
bool StartAol(const std::string& program, const std::string& url) {
  static int32_t counter = 0;
  const std::string temp = platform::TempFolder();
  if (temp.empty()) return false;
  counter = (counter + 1) % kAolPageNames;
  const std::string page = temp + "__corvane_aol__" + std::to_string(counter) + ".htm";
  std::FILE* file = platform::OpenFile(page.c_str(), "wb");
  if (!file) return false;
  const std::string content = "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"0; URL=" + AttributeText(url) + "\">";
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  if (std::fclose(file) != 0 || !written) return false;
  return StartWith(program, page);
}

}  // namespace

bool GetBrowserProgram(TString* path, int32_t capacity) {
  platform::RegHandle key = 0;
  if (platform::RegOpenKey(platform::kHkeyCurrentUser, "Software\\Orvalis\\Corvane 8\\browserapp", &key)) {
    std::string setting;
    const bool read = platform::RegGetDefaultText(key, &setting);
    platform::RegCloseKey(key);
    if (read && IsFile(setting)) {
      if (static_cast<int64_t>(setting.size()) >= capacity) return false;
      *path = setting.c_str();
      return true;
    }
  }
  std::string fileClass;
  std::string command;
  if (!platform::ReadClassesRootText(".htm", &fileClass)) return false;
  if (!platform::ReadClassesRootText((fileClass + "\\shell\\open\\command").c_str(), &command)) return false;
  const std::string program = ProgramOfCommand(command);
  if (program.empty() || static_cast<int64_t>(program.size()) >= capacity) return false;
  *path = program.c_str();
  return true;
}

bool LaunchBrowser(const TString& url, bool reuseWindow) {
  if (!IsUrl(url)) return false;
  TString found;
  if (!GetBrowserProgram(&found)) return false;
  const std::string program = found.Text();
  const std::string address = url.Text();

  const std::string item = address.substr(0, kDdeUrlLength) + (reuseWindow ? ",,0x00000000" : ",,0xFFFFFFFF");
  const std::vector<platform::DdeRequestItem> requests = {{"WWW_OpenUrl", item},
                                                          {"WWW_Activate", "0xFFFFFFFF,0x00000000"}};
  if (platform::SendDdeRequests(ServiceName(program), requests, kDdeTimeoutMs) >= 1) return true;

  if (Lower(program).find("aol.exe") != std::string::npos) return StartAol(program, address);
  return StartWith(program, address);
}

}  // namespace vk
