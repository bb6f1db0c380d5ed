#include "tests/vaultkeep/database/database_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/desktop_agent.h"
#include "platform/files.h"
#include "platform/host_support.h"
#include "platform/ui.h"
#include "tests/support/fresh_root.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace database_testing {
namespace {

void RemoveTree(const std::string& folder) {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  platform::FolderSearch search;
  if (search.First((folder + "*.*").c_str())) {
    do {
      const std::string& name = search.name();
      if (name == "." || name == "..") continue;
      if (search.attributes() & platform::kAttrFolder) {
        folders.push_back(folder + name + "\\");
      } else {
        files.push_back(folder + name);
      }
    } while (search.Next());
  }
  search.Close();
  for (const std::string& sub : folders) RemoveTree(sub);
  for (const std::string& file : files) platform::DeleteFile(file.c_str());
  platform::RemoveFolder(folder.substr(0, folder.size() - 1).c_str());
}

void MakeFolders(const std::string& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' && i > 2) platform::CreateFolder(path.substr(0, i).c_str());
  }
  platform::CreateFolder(path.c_str());
}

}  // namespace

KemResult KEM_CALL FakePerson::QueryInterface(const KemGuid*, void** out) {
  *out = nullptr;
  return 0x80040004;
}

KemResult KEM_CALL FakePerson::MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) {
  shown.push_back(ShownBox{text, caption, style});
  if (answers.empty()) {
    *button = platform::kIdNo;
  } else {
    *button = answers.front();
    answers.pop_front();
  }
  return kKemOk;
}

KemResult KEM_CALL FakePerson::CalendarTime(int64_t* seconds) {
  *seconds = 1000000000;
  return kKemOk;
}

KemResult KEM_CALL FakePerson::TickCount(uint32_t* ticks) {
  *ticks = 1000;
  return kKemOk;
}

TDataValueMap Texts(const std::vector<std::pair<std::string, std::string>>& entries) {
  TDataValueMap map;
  for (const auto& entry : entries) map.SetValue(TString(entry.first.c_str()), TDataValue::Text(entry.second.c_str()));
  return map;
}

TPtrGroup<TString>* Names(const std::vector<std::string>& names) {
  auto* group = new TPtrGroup<TString>;
  for (const std::string& name : names) group->Append(new TString(name.c_str()));
  return group;
}

std::string Metadata(const std::vector<std::string>& urls, const std::vector<std::string>& parameters,
                     const std::vector<std::string>& misc) {
  std::string text = "<urls>\n";
  for (const std::string& url : urls) text += "    <url>" + url + "</url>\n";
  text += "</urls>\n<parameters>\n";
  auto items = [&text](const std::vector<std::string>& values) {
    for (const std::string& item : values) {
      const size_t eq = item.find('=');
      const std::string name = item.substr(0, eq);
      text += "    <" + name + ">" + item.substr(eq + 1) + "</" + name + ">\n";
    }
  };
  items(parameters);
  text += "</parameters>\n<misc>\n";
  items(misc);
  text += "</misc>\n";
  return text;
}

}  // namespace database_testing

void DatabaseTest::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  machine_ = std::string("C:\\vk_database_tests\\") + info->test_suite_name() + "." + info->name() + "\\";
  for (char& c : machine_) {
    if (c == '/') c = '_';
  }
  database_testing::RemoveTree(machine_);
  database_testing::MakeFolders(machine_.substr(0, machine_.size() - 1));
  ASSERT_TRUE(platform::Exists(machine_.c_str()));
  SetMachineFolder(machine_.c_str());
  platform::SetDesktopAgent(&person_);
}

void DatabaseTest::TearDown() {
  platform::SetDesktopAgent(nullptr);
  database_testing::RemoveTree(machine_);
}

void DatabaseTest::MakeFolder(const std::string& relative) { database_testing::MakeFolders(At(relative)); }

void DatabaseTest::MakeFile(const std::string& relative, const std::string& bytes) {
  const std::string path = At(relative);
  const size_t slash = path.rfind('\\');
  database_testing::MakeFolders(path.substr(0, slash));
  FILE* file = platform::OpenFile(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void DatabaseTest::MakeTitle(const std::string& category, const std::string& title, const std::string& metadata) {
  MakeFile("content\\" + category + "\\" + title + "\\metadata.txt", metadata);
}

std::string DatabaseTest::ReadFile(const std::string& relative) const {
  FILE* file = platform::OpenFile(At(relative).c_str(), "rb");
  if (!file) return "<missing>";
  std::string bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

bool DatabaseTest::Exists(const std::string& relative) const { return platform::Exists(At(relative).c_str()); }

std::vector<std::string> DatabaseTest::List(const std::string& relative) const {
  std::vector<std::string> names;
  platform::FolderSearch search;
  if (!search.First((At(relative) + "*.*").c_str())) return names;
  do {
    const std::string& name = search.name();
    if (name == "." || name == "..") continue;
    names.push_back(name + ((search.attributes() & platform::kAttrFolder) ? "\\" : ""));
  } while (search.Next());
  return names;
}

}  // namespace vk
