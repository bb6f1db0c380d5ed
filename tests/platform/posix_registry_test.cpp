// The POSIX registry: one SQLite database in the root, in WAL mode, names
// stored as UTF-8, shared safely by processes writing at once.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/host_support.h"
#include "platform/registry.h"
#include "tests/platform/platform_test_support.h"

namespace {

using platform::RegHandle;

class PosixRegistryTest : public kemtest::RegistryTest {
 protected:
  std::string DatabasePath() const { return root_ + "/registry.sqlite3"; }

  // One query's first column, as text, read with a connection of our own.
  std::string Query(const std::string& sql) const {
    sqlite3* db = nullptr;
    std::string result = "<none>";
    if (sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "<null>";
      }
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
  }
};

TEST_F(PosixRegistryTest, TheDatabaseLivesInTheRootInWalMode) {
  struct stat st;
  EXPECT_EQ(stat(DatabasePath().c_str(), &st), 0);
  EXPECT_EQ(Query("PRAGMA journal_mode"), "wal");
}

TEST_F(PosixRegistryTest, NamesAndValuesAreStoredAsUtf8) {
  RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(key_, "Caf\xE9", &key));
  ASSERT_TRUE(platform::RegSetDefaultText(key, "\x80 5"));
  platform::RegCloseKey(key);
  EXPECT_EQ(Query("SELECT value FROM keys WHERE name = 'Caf\xC3\xA9'"), "\xE2\x82\xAC 5");
}

TEST_F(PosixRegistryTest, EachRootHasARegistryOfItsOwn) {
  RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(key_, "mine", &key));
  const std::string other = platform::MakeFreshRoot();
  ASSERT_TRUE(platform::UseRoot(other));
  RegHandle found = 0;
  EXPECT_FALSE(platform::RegOpenKey(platform::kHkeyCurrentUser, (keyPath_ + "\\mine").c_str(), &found));
  // Handles of the other root's keys mean nothing here.
  std::string value;
  EXPECT_FALSE(platform::RegGetDefaultText(key, &value));

  ASSERT_TRUE(platform::UseRoot(root_));
  platform::RemoveNativeTree(other);
  ASSERT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, (keyPath_ + "\\mine").c_str(), &found));
  platform::RegCloseKey(found);
  // key_ too belonged to the registry before the switch.
  ASSERT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, keyPath_.c_str(), &key_));
}

TEST_F(PosixRegistryTest, ARemovedDatabaseStartsAfresh) {
  RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(key_, "old", &key));
  platform::RemoveNativeTree(root_);
  ASSERT_TRUE(platform::UseRoot(root_));
  RegHandle found = 0;
  EXPECT_FALSE(platform::RegOpenKey(platform::kHkeyCurrentUser, (keyPath_ + "\\old").c_str(), &found));
  std::string value;
  EXPECT_FALSE(platform::RegGetDefaultText(key, &value));
  ASSERT_TRUE(platform::RegCreateKey(platform::kHkeyCurrentUser, keyPath_.c_str(), &key_));
  struct stat st;
  EXPECT_EQ(stat(DatabasePath().c_str(), &st), 0);
  // The fixture's folder went with the root.
  ASSERT_TRUE(platform::CreateFolder(folder_.c_str()));
}

TEST_F(PosixRegistryTest, OpeningAnExistingKeyTakesNoWriteLock) {
  RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(key_, "there\\below", &key));
  platform::RegCloseKey(key);
  // Another connection holds the write lock: a call that wanted it would
  // wait out the busy timeout and fail.
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (const char* path : {"there", "THERE\\Below", ""}) {
    EXPECT_TRUE(platform::RegCreateKey(key_, path, &key)) << path;
    platform::RegCloseKey(key);
    EXPECT_TRUE(platform::RegOpenKey(key_, path, &key)) << path;
    platform::RegCloseKey(key);
  }
  // A new connection to the database (after a visit to another root)
  // only reads too.
  const std::string other = platform::MakeFreshRoot();
  ASSERT_TRUE(platform::UseRoot(other));
  EXPECT_FALSE(platform::RegOpenKey(platform::kHkeyCurrentUser, keyPath_.c_str(), &key));
  ASSERT_TRUE(platform::UseRoot(root_));
  platform::RemoveNativeTree(other);
  EXPECT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, (keyPath_ + "\\there").c_str(), &key));
  platform::RegCloseKey(key);
  EXPECT_TRUE(platform::RegCreateKey(platform::kHkeyCurrentUser, keyPath_.c_str(), &key_));
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
}

// A value read again and again is kept by the reading process only while
// nothing has been committed: another process's change, or another
// connection's, shows at the very next read.
TEST_F(PosixRegistryTest, APathReadSeesWhatAnotherProcessOrConnectionCommitted) {
  RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(key_, "site\\folder", &key));
  ASSERT_TRUE(platform::RegSetDefaultText(key, "C:\\One\\"));
  platform::RegCloseKey(key);
  const auto read = [this](std::string* value) {
    return platform::RegGetDefaultTextAt(key_, "site\\folder", value);
  };
  std::string value;
  ASSERT_TRUE(read(&value));
  ASSERT_TRUE(read(&value));
  EXPECT_EQ(value, "C:\\One\\");

  // Another process, through its own connection.
  const auto inChild = [](const std::function<bool()>& work) {
    const pid_t pid = fork();
    if (pid == 0) _exit(work() ? 0 : 1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  const std::string path = keyPath_ + "\\site\\folder";
  ASSERT_TRUE(inChild([&path] {
    RegHandle child = 0;
    const bool set = platform::RegOpenKey(platform::kHkeyCurrentUser, path.c_str(), &child) &&
                     platform::RegSetDefaultText(child, "C:\\Two\\");
    platform::RegCloseKey(child);
    return set;
  }));
  ASSERT_TRUE(read(&value));
  EXPECT_EQ(value, "C:\\Two\\");

  // Another connection of this process.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  ASSERT_EQ(sqlite3_exec(other, "UPDATE keys SET value = 'C:\\Three\\' WHERE folded = 'folder'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  ASSERT_TRUE(read(&value));
  EXPECT_EQ(value, "C:\\Three\\");
  ASSERT_EQ(sqlite3_exec(other, "UPDATE keys SET value = NULL WHERE folded = 'folder'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_FALSE(read(&value));
  EXPECT_EQ(platform::LastError(), platform::kErrFileNotFound);
  sqlite3_close(other);

  // A key another process deletes is gone at the next read.
  key = 0;
  ASSERT_TRUE(platform::RegOpenKey(key_, "site\\folder", &key));
  ASSERT_TRUE(platform::RegSetDefaultText(key, "C:\\Four\\"));
  platform::RegCloseKey(key);
  ASSERT_TRUE(read(&value));
  EXPECT_EQ(value, "C:\\Four\\");
  ASSERT_TRUE(inChild([this] { return platform::RegDeleteTree(key_, "site"); }));
  EXPECT_FALSE(read(&value));
  EXPECT_EQ(platform::LastError(), platform::kErrFileNotFound);
}

// The kept answer of a path read against every way another connection
// changes the database: a write still open is not seen and its commit is,
// a commit after the WAL was checkpointed and started over is seen, the
// database does not leave WAL mode under an open connection, and a
// database removed and made anew by another process is read afresh.
TEST_F(PosixRegistryTest, AKeptPathAnswerFollowsEveryCommitOfAnotherConnection) {
  RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(key_, "kept", &key));
  ASSERT_TRUE(platform::RegSetDefaultText(key, "A"));
  platform::RegCloseKey(key);
  const auto read = [this] {
    std::string value;
    return platform::RegGetDefaultTextAt(key_, "kept", &value) ? value : std::string("<none>");
  };
  ASSERT_EQ(read(), "A");
  ASSERT_EQ(read(), "A");

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  const auto run = [&other](const char* sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
  ASSERT_EQ(run("BEGIN IMMEDIATE"), SQLITE_OK);
  ASSERT_EQ(run("UPDATE keys SET value = 'B' WHERE folded = 'kept'"), SQLITE_OK);
  EXPECT_EQ(read(), "A");
  ASSERT_EQ(run("COMMIT"), SQLITE_OK);
  EXPECT_EQ(read(), "B");

  // Everything checkpointed and the WAL emptied: the next commit starts it
  // over from its first frame.
  ASSERT_EQ(run("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
  EXPECT_EQ(read(), "B");
  ASSERT_EQ(run("UPDATE keys SET value = 'C' WHERE folded = 'kept'"), SQLITE_OK);
  EXPECT_EQ(read(), "C");
  ASSERT_EQ(run("UPDATE keys SET value = 'D' WHERE folded = 'kept'"), SQLITE_OK);
  EXPECT_EQ(read(), "D");

  // Another connection cannot take the database out of WAL mode while
  // this one is open, and its next commit is seen as before.
  run("PRAGMA journal_mode=DELETE");
  sqlite3_close(other);
  EXPECT_EQ(Query("PRAGMA journal_mode"), "wal");
  ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  ASSERT_EQ(run("UPDATE keys SET value = 'E' WHERE folded = 'kept'"), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(read(), "E");

  // The database with its WAL files removed, and another process making
  // a new one with another value.
  for (const char* suffix : {"", "-wal", "-shm"}) unlink((DatabasePath() + suffix).c_str());
  const std::string path = keyPath_ + "\\kept";
  const pid_t pid = fork();
  if (pid == 0) {
    RegHandle made = 0;
    const bool set = platform::RegCreateKey(platform::kHkeyCurrentUser, path.c_str(), &made) &&
                     platform::RegSetDefaultText(made, "F");
    _exit(set ? 0 : 1);
  }
  int status = 0;
  ASSERT_TRUE(pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // key_ belonged to the removed database.
  ASSERT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, keyPath_.c_str(), &key_));
  EXPECT_EQ(read(), "F");
}

// Writes `count` keys "writer<id>\k<i>", each with its number as value;
// gives the number of failed calls.
int WriteKeys(const std::string& base, int id, int count) {
  int failures = 0;
  RegHandle parent = 0;
  const std::string path = base + "\\writer" + std::to_string(id);
  if (!platform::RegCreateKey(platform::kHkeyCurrentUser, path.c_str(), &parent)) return count * 2;
  for (int i = 0; i < count; ++i) {
    RegHandle key = 0;
    if (!platform::RegCreateKey(parent, ("k" + std::to_string(i)).c_str(), &key)) {
      ++failures;
      continue;
    }
    if (!platform::RegSetDefaultText(key, std::to_string(i).c_str())) ++failures;
    platform::RegCloseKey(key);
  }
  platform::RegCloseKey(parent);
  return failures;
}

TEST_F(PosixRegistryTest, ProcessesWritingAtOnceLoseNothing) {
  constexpr int kWriters = 3;
  constexpr int kKeys = 150;
  std::vector<pid_t> children;
  // This process has used the database already; its children must open
  // their own connections.
  for (int id = 1; id < kWriters; ++id) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int failures = WriteKeys(keyPath_, id, kKeys);
      _exit(failures > 255 ? 255 : failures);
    }
    children.push_back(pid);
  }
  const int ownFailures = WriteKeys(keyPath_, 0, kKeys);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a writer's calls failed";
  }
  EXPECT_EQ(ownFailures, 0);

  for (int id = 0; id < kWriters; ++id) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string path = keyPath_ + "\\writer" + std::to_string(id) + "\\k" + std::to_string(i);
      RegHandle key = 0;
      ASSERT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, path.c_str(), &key)) << path;
      std::string value;
      EXPECT_TRUE(platform::RegGetDefaultText(key, &value)) << path;
      EXPECT_EQ(value, std::to_string(i)) << path;
      platform::RegCloseKey(key);
    }
  }
}

}  // namespace
