// What the machine database tests share: a machine folder of their own for
// each test (C:\vk_database_tests\<suite>-<test>\, also the registry's
// machine folder while the test runs), a stand-in for the person at the
// machine that answers message boxes from a queue and records them, and
// file helpers that go straight through the platform layer in binary
// mode, so a test sees the bytes on disk (CR LF line ends included)
// independently of the code it tests. The file helpers are the tests'
// common ones (tests/support/test_files.h).
#ifndef TESTS_VAULTKEEP_DATABASE_DATABASE_FIXTURE_H
#define TESTS_VAULTKEEP_DATABASE_DATABASE_FIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "frame/kem_desktop_agent.h"
#include "tests/support/scratch_folder.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"

namespace vk {
namespace database_testing {

// A message box the person was shown.
struct ShownBox {
  std::string text;
  std::string caption;
  uint32_t style;
};

// Answers message boxes with the queued button ids (No when none is
// queued) and records each box.
class FakePerson : public IKemDesktopAgent {
 public:
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override;
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  KemResult KEM_CALL MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) override;
  KemResult KEM_CALL CalendarTime(int64_t* seconds) override;
  KemResult KEM_CALL TickCount(uint32_t* ticks) override;

  std::deque<int32_t> answers;
  std::vector<ShownBox> shown;
};

// A map of texts, e.g. Texts({{"categoryname", "Games"}}).
TDataValueMap Texts(const std::vector<std::pair<std::string, std::string>>& entries);
// A group of names.
TPtrGroup<TString>* Names(const std::vector<std::string>& names);
// A title's "metadata.txt": the URLs, then parameters and misc values
// (each "name=value").
std::string Metadata(const std::vector<std::string>& urls, const std::vector<std::string>& parameters = {},
                     const std::vector<std::string>& misc = {});

}  // namespace database_testing

// The common scratch folder, for tests of the file utilities: a walk a test
// stopped early is ended before the folder goes (Windows keeps a searched
// folder open).
class ScratchFolder : public kemtest::ScratchFolder {
 protected:
  void TearDown() override;
};

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // machine_ + relative.
  std::string At(const std::string& relative) const { return machine_ + relative; }
  // Makes the folder machine_ + relative with its parents.
  void MakeFolder(const std::string& relative);
  // Writes machine_ + relative (binary), making its folders.
  void MakeFile(const std::string& relative, const std::string& bytes);
  // A title folder content\<category>\<title>\ holding `metadata`.
  void MakeTitle(const std::string& category, const std::string& title, const std::string& metadata);
  // The file's bytes, or "<missing>".
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // The names in a folder (file-system order; folders end in "\").
  std::vector<std::string> List(const std::string& relative) const;

  std::string machine_;  // ends in a backslash
  database_testing::FakePerson person_;
};

}  // namespace vk

#endif  // TESTS_VAULTKEEP_DATABASE_DATABASE_FIXTURE_H
