/*
 * Gives each database test an empty machine folder and a scripted person, and takes both away
 * afterwards. SetUp clears and makes the folder, names it as the machine folder and installs the
 * person as desktop agent; TearDown undoes this. In between, tests lay out files by paths relative
 * to that folder, queue button answers, and read back the bytes on disk and the boxes shown. The
 * free functions build the maps, name groups and metadata texts that serve as input.
 */
#include "tests/vaultkeep/database/database_fixture.h"

#include "platform/desktop_agent.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "tests/support/fresh_root.h"
#include "tests/support/test_files.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace database_testing {

KemResult KEM_CALL FakePerson::QueryInterface(const KemGuid*, void** out) {
  *out = nullptr;
  return kKemNoInterface;
}

KemResult KEM_CALL FakePerson::MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) {
  shown.push_back(ShownBox{text, caption, style});
  // Answers are used up in the order queued. A box that no test expected gets No, and can still be
  // found in `shown`.
  if (answers.empty()) {
    *button = platform::kIdNo;
  } else {
    *button = answers.front();
    answers.pop_front();
  }
  return kKemOk;
}

// The time is a constant, as is the tick count below, so results do not depend on when a test
// runs.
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

// The group and its strings are made on the heap, and the group is handed to the caller.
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
      // Only the first "=" splits an item: "a=b=c" gives <a>b=c</a>. Without any "=", the whole
      // item serves as both name and value.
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

void ScratchFolder::TearDown() {
  // A test may stop a walk early; Windows keeps a searched folder open.
  EndDirWalk();
  kemtest::ScratchFolder::TearDown();
}

void DatabaseTest::SetUp() {
  machine_ = "C:\\vk_database_tests\\" + kemtest::TestName() + "\\";
  // A run that was broken off may have left files here, so the folder is cleared before use as
  // well as after.
  kemtest::RemoveTree(machine_);
  ASSERT_TRUE(kemtest::MakeFolders(machine_)) << machine_;
  SetMachineFolder(machine_.c_str());
  platform::SetDesktopAgent(&person_);
}

void DatabaseTest::TearDown() {
  // The agent is a member of the test object, so the platform must let go of it before that object
  // is destroyed.
  platform::SetDesktopAgent(nullptr);
  kemtest::RemoveTree(machine_);
}

void DatabaseTest::MakeFolder(const std::string& relative) { kemtest::MakeFolders(At(relative)); }

void DatabaseTest::MakeFile(const std::string& relative, const std::string& bytes) {
  const std::string path = At(relative);
  // Cuts the path at its last backslash to get the folder. There is always one, since machine_
  // ends in a backslash.
  ASSERT_TRUE(kemtest::MakeFolders(path.substr(0, path.rfind('\\')))) << path;
  ASSERT_TRUE(kemtest::WriteFile(path, bytes)) << path;
}

void DatabaseTest::MakeTitle(const std::string& category, const std::string& title, const std::string& metadata) {
  MakeFile("content\\" + category + "\\" + title + "\\metadata.txt", metadata);
}

std::string DatabaseTest::ReadFile(const std::string& relative) const { return kemtest::ReadFile(At(relative)); }

bool DatabaseTest::Exists(const std::string& relative) const { return platform::Exists(At(relative).c_str()); }

std::vector<std::string> DatabaseTest::List(const std::string& relative) const {
  std::vector<std::string> names;
  platform::FolderSearch search;
  // A folder that cannot be searched, such as a missing one, gives an empty list and no failure.
  if (!search.First((At(relative) + "*.*").c_str())) return names;
  do {
    const std::string& name = search.name();
    if (name == "." || name == "..") continue;
    names.push_back(name + ((search.attributes() & platform::kAttrFolder) ? "\\" : ""));
  } while (search.Next());
  return names;
}

}  // namespace vk
