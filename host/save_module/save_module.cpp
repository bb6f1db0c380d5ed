// ZxSave.dll, kemhost's reference save module: it stages the title it is
// handed the way a real save module does, through the save source alone.
//
// Its save entry (entry 3 of its table) makes a new folder
// machine folder + "staging\save<n>\" (the first n from 1 that is free),
// copies every file URL's cached copy into "zkpMedia\" under the URL's
// local relative path against the first file URL (a file that is not
// cached is left for the save application to fetch; a URL whose path would
// leave the media folder is skipped), and writes "metadata.txt": the urls
// section (the first file URL, then the others once each, in order), the
// parameters section (every pair of the parameter block whose name can
// stand as a tag name, "kpremote" among them, names in lower case) and the
// misc section (the send URL as "pageurl"). The machine folder is read as
// the machine reads it: the registry value "zontrixviviruzay" under
// "Software\" + the site name (the setting "sitename" under
// "Software\Vaultkeep\Settings", else "zontrix.example").
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/kem_abi.h"
#include "frame/kem_save_source.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace {

constexpr uint32_t kTextSize = 4096;
// Room for the parameter block: a block is cut to what fits.
constexpr uint32_t kBlockSize = 1024 * 1024;
constexpr int kMaxStagedFolders = 9999;

std::string RegistryText(const std::string& path, const char* fallback) {
  platform::RegHandle key = 0;
  if (!platform::RegOpenKey(platform::kHkeyCurrentUser, path.c_str(), &key)) return fallback;
  std::string text;
  if (!platform::RegGetDefaultText(key, &text)) text = fallback;
  platform::RegCloseKey(key);
  return text;
}

std::string MachineFolder() {
  const std::string site = RegistryText("Software\\Vaultkeep\\Settings\\sitename", "zontrix.example");
  return RegistryText("Software\\" + site + "\\zontrixviviruzay", "");
}

// The local relative path of `url` against `base`, as the machine lays a
// title's media out: both cut at "?", ":" and "\" read as "/", the base's
// folder dropped from the front, "//" read as "_" and "/" as "\". Empty
// when the path would leave the folder it is joined to.
std::string LocalName(std::string base, std::string url) {
  for (std::string* text : {&base, &url}) {
    const size_t query = text->rfind('?');
    if (query != std::string::npos) text->resize(query);
    for (char& c : *text) {
      if (c == ':' || c == '\\') c = '/';
    }
  }
  const size_t slash = base.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
  if (!folder.empty() && url.compare(0, folder.size(), folder) == 0) url = url.substr(folder.size());
  std::string local;
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '/' && i + 1 < url.size() && url[i + 1] == '/') {
      local += '_';
      ++i;
    } else {
      local += url[i] == '/' ? '\\' : url[i];
    }
  }
  if (local.empty() || local[0] == '\\') return std::string();
  size_t start = 0;
  for (;;) {
    const size_t end = local.find('\\', start);
    const std::string segment = local.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const bool dotsOnly = !segment.empty() && segment.find_first_not_of(". ") == std::string::npos;
    if (segment.empty() || (dotsOnly && segment.find("..") != std::string::npos)) return std::string();
    if (end == std::string::npos) return local;
    start = end + 1;
  }
}

bool MakeParents(const std::string& path) {
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
    const std::string folder = path.substr(0, at);
    if (!platform::Exists(folder.c_str()) && !platform::CreateFolder(folder.c_str())) return false;
  }
  return true;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '>': out += "&gt;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

bool IsTagName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == '/' || c == '&') return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A free staging folder, made; empty when none could be made.
std::string NewStagedFolder(const std::string& machine) {
  const std::string staging = machine + "staging";
  if (!platform::Exists(staging.c_str()) && !platform::CreateFolder(staging.c_str())) return std::string();
  for (int n = 1; n <= kMaxStagedFolders; ++n) {
    const std::string folder = staging + "\\save" + std::to_string(n);
    if (platform::CreateFolder(folder.c_str())) return folder + "\\";
    if (platform::LastError() != 183) return std::string();
  }
  return std::string();
}

int32_t KEM_CALL Save(const SaveSourceFuncs* source, void* context) {
  if (!source || source->version != kSaveSourceVersion) return 0;
  const std::string machine = MachineFolder();
  if (machine.empty() || machine.back() != '\\') return 0;

  std::vector<char> text(kTextSize, '\0');
  const std::string sendUrl =
      source->getSendUrl(context, text.data(), kTextSize) ? std::string(text.data()) : std::string();

  // The block's pairs, up to its closing empty text.
  std::vector<char> block(kBlockSize + 2, '\0');
  source->getParameterBlock(context, block.data(), kBlockSize);
  std::vector<std::pair<std::string, std::string>> parameters;
  for (size_t at = 0; at < kBlockSize && block[at] != '\0';) {
    const std::string name = block.data() + at;
    at += name.size() + 1;
    const std::string value = at < kBlockSize ? block.data() + at : "";
    at += value.size() + 1;
    parameters.emplace_back(name, value);
  }

  std::vector<std::string> urls;
  const int32_t count = source->getFileCount(context);
  for (int32_t i = 0; i < count; ++i) {
    std::fill(text.begin(), text.end(), '\0');
    if (!source->getFileUrl(context, i, text.data(), kTextSize)) continue;
    const std::string url = text.data();
    bool known = url.empty();
    for (const std::string& seen : urls) known = known || seen == url;
    if (!known) urls.push_back(url);
  }
  if (urls.empty()) return 0;

  const std::string staged = NewStagedFolder(machine);
  if (staged.empty()) return 0;
  const std::string media = staged + "zkpMedia\\";
  platform::CreateFolder((staged + "zkpMedia").c_str());
  for (const std::string& url : urls) {
    const std::string local = LocalName(urls[0], url);
    if (local.empty()) continue;
    const std::string path = media + local;
    if (MakeParents(path)) source->copyCachedFile(context, url.c_str(), path.c_str());
  }

  FILE* file = platform::OpenFile((staged + "metadata.txt").c_str(), "w");
  if (!file) return 0;
  std::string out = "<urls>\n";
  for (const std::string& url : urls) out += "    <url>" + Escaped(url) + "</url>\n";
  out += "</urls>\n<parameters>\n";
  for (const auto& parameter : parameters) {
    if (!IsTagName(parameter.first)) continue;
    const std::string name = Lower(parameter.first);
    out += "    <" + name + ">" + Escaped(parameter.second) + "</" + name + ">\n";
  }
  out += "</parameters>\n<misc>\n";
  if (!sendUrl.empty()) out += "    <pageurl>" + Escaped(sendUrl) + "</pageurl>\n";
  out += "</misc>\n";
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written ? 1 : 0;
}

const ZxSaveModuleFuncs kTable = {{nullptr, nullptr, nullptr}, &Save};

}  // namespace

KEM_EXPORT const ZxSaveModuleFuncs* KEM_CALL GetSaveModuleFuncs() { return &kTable; }
