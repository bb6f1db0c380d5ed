// The registry in one SQLite database, $KEM_ROOT/registry.sqlite3, shared
// by every process on the root: WAL journal, a busy timeout, and one
// transaction per operation.
//
// A read by path (RegGetDefaultTextAt) keeps its answer while nothing has
// been committed since. In WAL mode every commit, by any connection of any
// process, rewrites the header of the WAL index (the "-shm" file every
// connection maps): a counter, the last frame, the salts. SQLite itself
// compares that header with its own copy to know whether its cache is
// stale. The connection here maps the same memory (through its own file's
// xShmMap, so no second descriptor of the file exists to lose its locks),
// copies the header before each read transaction it keeps an answer of,
// and gives the kept answer only while the header still holds the same
// bytes, both copies of it alike. A writer writes the second copy first
// and the first last, so a header caught halfway shows two copies that
// differ and counts as a change. No lock and no system call is needed.
// The database cannot leave WAL mode while this connection is open (that
// needs every other connection gone), and a connection that is not in WAL
// mode compares PRAGMA data_version instead. A database removed or
// replaced under the connection is found by the stat every operation
// makes, which ends the connection and its answers.
//
// A key is a row: its parent's id, its name as created, the name folded to
// lower case (unique below a parent; the enumeration order, as the win32
// build's hives keep it) and its default value (NULL when it has none).
// The two hive roots are the rows 1 and 2. A handle maps to a key id; a
// handle whose key was deleted fails with ERROR_KEY_DELETED.
#include "platform/registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/posix/posix_internal.h"

namespace platform {

// The values Windows gives the two hive roots.
const RegHandle kHkeyClassesRoot = 0x80000000u;
const RegHandle kHkeyCurrentUser = 0x80000001u;

using namespace posix;

namespace {

constexpr int64_t kClassesRootId = 1;
constexpr int64_t kCurrentUserId = 2;
constexpr int kBusyTimeoutMs = 15000;
// The WAL index: the size of the regions SQLite maps it in, and of each of
// the two copies of its header at its start.
constexpr int kWalIndexRegion = 32768;
constexpr size_t kWalHeaderBytes = 48;

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " folded TEXT NOT NULL,"
    " value TEXT,"
    " UNIQUE(parent, folded));"
    "INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES"
    " (1, 0, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'),"
    " (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user');";

bool Fail(uint32_t error) {
  posix::SetLastError(error);
  return false;
}

// The prepared statement of `sql` on `db`: the connection's kept one when
// `db` is the registry's connection (*kept true), else a new one.
sqlite3_stmt* PrepareStatement(sqlite3* db, const char* sql, bool* kept);

// One prepared statement, reset and cleared when it goes out of scope. The
// statements of the registry's connection are prepared once and kept with
// it, since parsing them again for every operation cost more than the
// operation itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) { stmt_ = PrepareStatement(db, sql, &kept_); }
  ~Statement() {
    if (!kept_) {
      sqlite3_finalize(stmt_);
    } else if (stmt_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Statement& Bind(int index, const std::string& value) {
    if (stmt_) sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool kept_ = false;
};

// What a path read answered: the value's text (Windows-1252), or the
// error it failed with.
struct ReadAnswer {
  uint32_t error = 0;
  std::string text;
};

class Registry {
 public:
  // Makes sure the connection is to the current root's database; false
  // (with the error set) when it cannot be opened.
  bool Connect() {
    const std::string root = RootFolder();
    const std::string path = root + "/registry.sqlite3";
    if (db_ && pid_ != getpid()) {
      // A connection must not cross fork(): the child leaves the parent's
      // alone (closing it could disturb the parent's locks) and opens its own.
      // Its kept statements and answers belong to that connection too.
      prepared_.clear();
      ForgetAnswers();
      db_ = nullptr;
      walIndex_ = nullptr;
    }
    struct stat st;
    const bool present = BasicStat(AT_FDCWD, path.c_str(), 0, &st);
    if (db_ && (path != path_ || !present || st.st_dev != device_ || st.st_ino != inode_)) {
      // Another root, or this root's database was removed or replaced.
      ForgetStatements();
      ForgetAnswers();
      sqlite3_close_v2(db_);
      db_ = nullptr;
      walIndex_ = nullptr;
      handles_.clear();  // they named keys of the other database
    }
    if (db_) return true;
    if (!MakeNativeFolders(root)) return Fail(kErrRegistryIoFailed);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      sqlite3_close_v2(db);
      return Fail(kErrRegistryIoFailed);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A database already set up is only read: a new connection takes no
    // write lock either.
    if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=NORMAL") ||
        (!HasHiveRoots(db) && (!Exec(db, "BEGIN IMMEDIATE") || !Exec(db, kSchema) || !Exec(db, "COMMIT")))) {
      sqlite3_close_v2(db);
      return Fail(kErrRegistryIoFailed);
    }
    if (!BasicStat(AT_FDCWD, path.c_str(), 0, &st)) {
      sqlite3_close_v2(db);
      return Fail(kErrRegistryIoFailed);
    }
    // The hive roots were read, so a connection in WAL mode has its index
    // mapped by now.
    walIndex_ = IsWal(db) ? MappedWalIndex(db) : nullptr;
    db_ = db;
    path_ = path;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    pid_ = getpid();
    return true;
  }

  sqlite3* db() const { return db_; }

  // Closes the connection; the next operation opens a new one. Handles
  // are forgotten with it. A copy made by fork() leaves the connection to
  // the process that opened it.
  void Disconnect() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ && pid_ == getpid()) {
      ForgetStatements();
      sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    walIndex_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*>().swap(prepared_);
    // Swapped, not cleared, so their memory goes too.
    std::unordered_map<std::string, ReadAnswer>().swap(answers_);
    std::string().swap(path_);
    std::unordered_map<RegHandle, int64_t>().swap(handles_);
  }

  // Whether the database holds the keys table with the two hive roots.
  static bool HasHiveRoots(sqlite3* db) {
    Statement s(db, "SELECT count(*) FROM keys WHERE id IN (1, 2)");
    return s.ok() && s.Step() == SQLITE_ROW && s.Int(0) == 2;
  }

  // The kept statement of `sql` (a literal: kept by its address) on the
  // connection, prepared on first use; null when it does not prepare.
  sqlite3_stmt* Prepared(const char* sql) {
    const auto found = prepared_.find(sql);
    if (found != prepared_.end()) return found->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return nullptr;
    }
    prepared_[sql] = stmt;
    return stmt;
  }

  // Runs one kept statement without results (BEGIN, COMMIT, ROLLBACK),
  // waiting out another process's lock as Exec does.
  bool Step(const char* sql) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      Statement s(db_, sql);
      const int rc = s.Step();
      if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
      if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) return false;
    }
    return false;
  }

  // Runs a statement without results, waiting out another process's lock.
  static bool Exec(sqlite3* db, const char* sql) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return true;
      if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) return false;
    }
    return false;
  }

  RegHandle NewHandle(int64_t id) {
    if (id == kClassesRootId) return kHkeyClassesRoot;
    if (id == kCurrentUserId) return kHkeyCurrentUser;
    const RegHandle handle = next_;
    next_ += 4;
    handles_[handle] = id;
    return handle;
  }

  // The key id of a handle; false (error 6) for an unknown one.
  bool KeyOf(RegHandle handle, int64_t* id) const {
    if (handle == kHkeyClassesRoot) {
      *id = kClassesRootId;
      return true;
    }
    if (handle == kHkeyCurrentUser) {
      *id = kCurrentUserId;
      return true;
    }
    const auto it = handles_.find(handle);
    if (it == handles_.end()) return Fail(kErrInvalidHandle);
    *id = it->second;
    return true;
  }

  void CloseHandle(RegHandle handle) { handles_.erase(handle); }

  // The database's data version as this connection sees it now, read in
  // the transaction open, or in one of its own; -1 when it cannot be read.
  // It changes whenever another connection (of any process) has committed.
  int64_t DataVersion() {
    Statement s(db_, "PRAGMA data_version");
    return s.Step() == SQLITE_ROW ? s.Int(0) : -1;
  }

  // What shows whether anything was committed: the WAL index header when
  // the connection maps it, else the data version.
  struct ChangeMark {
    bool valid = false;
    unsigned char header[kWalHeaderBytes] = {};
    int64_t version = -1;
  };

  // The mark as it stands now. With the WAL index mapped it is taken
  // before the read transaction whose answers it is to guard, so a commit
  // after it shows; without, it is the data version read in the
  // transaction open (or in one of its own).
  ChangeMark Mark() {
    ChangeMark mark;
    if (walIndex_) {
      mark.valid = ReadWalHeader(mark.header);
    } else {
      mark.version = DataVersion();
      mark.valid = mark.version >= 0;
    }
    return mark;
  }

  bool UsesWalIndex() const { return walIndex_ != nullptr; }

  // The kept answer of a path read, when nothing has been committed since
  // it was read: this connection's writes forget the answers (ForgetAnswers)
  // and another connection's commit changes the mark.
  const ReadAnswer* KeptAnswer(const std::string& read) {
    if (answers_.empty() || !answersMark_.valid) return nullptr;
    const auto found = answers_.find(read);
    if (found == answers_.end()) return nullptr;
    const ChangeMark now = Mark();
    if (!now.valid || !SameMark(now, answersMark_)) {
      ForgetAnswers();
      return nullptr;
    }
    return &found->second;
  }

  // Keeps the answer of a path read guarded by `mark`.
  void KeepAnswer(const std::string& read, const ChangeMark& mark, const ReadAnswer& answer) {
    if (!mark.valid) return;
    if (!answersMark_.valid || !SameMark(mark, answersMark_) || answers_.size() >= kKeptAnswers) ForgetAnswers();
    answersMark_ = mark;
    answers_[read] = answer;
  }

  void ForgetAnswers() {
    answers_.clear();
    answersMark_ = ChangeMark();
  }

  std::mutex& mutex() { return mutex_; }

 private:
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  pid_t pid_ = 0;
  std::unordered_map<RegHandle, int64_t> handles_;
  RegHandle next_ = 0x1000;
  std::unordered_map<const char*, sqlite3_stmt*> prepared_;
  // Path reads are few (the machine log's folder, read for every line it
  // writes): a handful of answers, all under one mark.
  static constexpr size_t kKeptAnswers = 16;
  std::unordered_map<std::string, ReadAnswer> answers_;
  ChangeMark answersMark_;
  // The first bytes of the connection's mapped WAL index (its two header
  // copies), or null when it has none.
  const volatile unsigned char* walIndex_ = nullptr;

  static bool SameMark(const ChangeMark& a, const ChangeMark& b) {
    return a.version == b.version && std::memcmp(a.header, b.header, sizeof a.header) == 0;
  }

  // Whether the connection's journal is the WAL.
  static bool IsWal(sqlite3* db) {
    Statement s(db, "PRAGMA journal_mode");
    return s.Step() == SQLITE_ROW && s.Text(0) == "wal";
  }

  // The start of the WAL index as the connection has it mapped; null when
  // its file offers no shared memory or has none mapped yet.
  static const volatile unsigned char* MappedWalIndex(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap) {
      return nullptr;
    }
    volatile void* region = nullptr;
    // The index's first region, never grown from here: SQLite maps its
    // index in regions of this size.
    if (file->pMethods->xShmMap(file, 0, kWalIndexRegion, 0, &region) != SQLITE_OK || !region) return nullptr;
    return static_cast<const volatile unsigned char*>(region);
  }

  // The WAL index header (the first copy); false while the two copies
  // differ, as when a writer is halfway through rewriting them.
  bool ReadWalHeader(unsigned char* header) const {
    unsigned char second[kWalHeaderBytes];
    for (size_t i = 0; i < kWalHeaderBytes; ++i) header[i] = walIndex_[i];
    std::atomic_thread_fence(std::memory_order_acquire);
    for (size_t i = 0; i < kWalHeaderBytes; ++i) second[i] = walIndex_[kWalHeaderBytes + i];
    return std::memcmp(header, second, kWalHeaderBytes) == 0;
  }

  void ForgetStatements() {
    for (const auto& entry : prepared_) sqlite3_finalize(entry.second);
    prepared_.clear();
  }
};

posix::LibraryObject<Registry> gRegistry;

Registry& TheRegistry() { return gRegistry.Get(); }

sqlite3_stmt* PrepareStatement(sqlite3* db, const char* sql, bool* kept) {
  *kept = false;
  if (Registry* registry = gRegistry.IfMade()) {
    if (db && db == registry->db()) {
      *kept = true;
      return registry->Prepared(sql);
    }
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  return stmt;
}

// The connection ends with the library that opened it: this destructor
// runs when a module is unloaded (and when a program ends), so a host that
// loads and unloads a module keeps no connection of it.
struct ConnectionEnd {
  ~ConnectionEnd() {
    if (Registry* registry = gRegistry.IfMade()) registry->Disconnect();
  }
} gConnectionEnd;

// One operation: the lock, the connection and a transaction that commits
// when the operation says so and rolls back otherwise.
class Operation {
 public:
  explicit Operation(bool writes) : Operation() { Begin(writes); }
  // The lock and the connection only, for an operation that may be
  // answered without a transaction of its own; Begin starts one.
  Operation() : registry_(TheRegistry()), lock_(registry_.mutex()) { connected_ = registry_.Connect(); }
  bool Begin(bool writes) {
    if (!connected_) return false;
    // Whatever was read before a write of this connection may be stale
    // after it.
    if (writes) registry_.ForgetAnswers();
    open_ = registry_.Step(writes ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!open_) posix::SetLastError(kErrRegistryIoFailed);
    return open_;
  }
  ~Operation() {
    if (open_) registry_.Step("ROLLBACK");
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  bool ok() const { return open_; }
  bool connected() const { return connected_; }
  sqlite3* db() const { return registry_.db(); }
  Registry& registry() { return registry_; }

  bool Commit() {
    open_ = false;
    if (registry_.Step("COMMIT")) return true;
    registry_.Step("ROLLBACK");
    return Fail(kErrRegistryIoFailed);
  }

  // The live key of a handle: error 6 for an unknown handle, 1018 for one
  // whose key was deleted.
  bool Key(RegHandle handle, int64_t* id) {
    if (!registry_.KeyOf(handle, id)) return false;
    Statement s(db(), "SELECT 1 FROM keys WHERE id = ?1");
    const int rc = s.Bind(1, *id).Step();
    if (rc == SQLITE_ROW) return true;
    return Fail(rc == SQLITE_DONE ? kErrKeyDeleted : kErrRegistryIoFailed);
  }

  // The child `name` (Windows-1252) of a key; 0 when there is none, -1 on
  // a database failure.
  int64_t Child(int64_t parent, const std::string& name) {
    Statement s(db(), "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
    const int rc = s.Bind(1, parent).Bind(2, Cp1252ToUtf8(Cp1252LowerText(name))).Step();
    if (rc == SQLITE_ROW) return s.Int(0);
    return rc == SQLITE_DONE ? 0 : -1;
  }

  int64_t AddChild(int64_t parent, const std::string& name) {
    Statement s(db(), "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)");
    if (s.Bind(1, parent).Bind(2, Cp1252ToUtf8(name)).Bind(3, Cp1252ToUtf8(Cp1252LowerText(name))).Step() !=
        SQLITE_DONE) {
      return -1;
    }
    return sqlite3_last_insert_rowid(db());
  }

  // Walks `names` down from `id`, creating missing keys when asked.
  bool Walk(int64_t id, const std::vector<std::string>& names, bool create, int64_t* out) {
    for (const std::string& name : names) {
      int64_t child = Child(id, name);
      if (child == 0 && create) child = AddChild(id, name);
      if (child < 0) return Fail(kErrRegistryIoFailed);
      if (child == 0) return Fail(kErrFileNotFound);
      id = child;
    }
    *out = id;
    return true;
  }

  bool HasChildren(int64_t id, bool* has) {
    Statement s(db(), "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
    const int rc = s.Bind(1, id).Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(kErrRegistryIoFailed);
    *has = rc == SQLITE_ROW;
    return true;
  }

  // The default value of a live key; error 2 when it has none.
  bool Value(int64_t id, std::string* out) {
    Statement s(db(), "SELECT value FROM keys WHERE id = ?1");
    if (s.Bind(1, id).Step() != SQLITE_ROW) return Fail(kErrRegistryIoFailed);
    if (s.IsNull(0)) return Fail(kErrFileNotFound);
    if (!Utf8ToCp1252(s.Text(0), out)) return Fail(kErrRegistryIoFailed);
    return true;
  }

  bool Run(const char* sql, int64_t id) {
    Statement s(db(), sql);
    if (s.Bind(1, id).Step() != SQLITE_DONE) return Fail(kErrRegistryIoFailed);
    return true;
  }

 private:
  Registry& registry_;
  std::lock_guard<std::mutex> lock_;
  bool connected_ = false;
  bool open_ = false;
};

// Splits a key path at backslashes; empty steps are skipped, but a path may
// not begin with a backslash (ERROR_BAD_PATHNAME).
bool SplitKeyPath(const char* path, std::vector<std::string>* names) {
  names->clear();
  if (!path) return true;
  if (path[0] == '\\') return Fail(kErrBadPathname);
  std::string current;
  for (const char* p = path;; ++p) {
    if (*p == '\\' || *p == '\0') {
      if (!current.empty()) names->push_back(current);
      current.clear();
      if (*p == '\0') break;
    } else {
      current.push_back(*p);
    }
  }
  return true;
}

bool OpenOrCreate(RegHandle parent, const char* path, bool create, RegHandle* out) {
  if (!out) return Fail(kErrInvalidParameter);
  *out = 0;
  std::vector<std::string> names;
  if (!SplitKeyPath(path, &names)) return false;
  {
    // As on Windows, opening a key that is there only reads: no write lock,
    // so a writer in another process holds up nobody who opens keys.
    Operation read(false);
    int64_t id = 0;
    if (!read.ok() || !read.Key(parent, &id)) return false;
    if (read.Walk(id, names, false, &id)) {
      *out = read.registry().NewHandle(id);
      return true;
    }
    if (!create || GetLastErrorValue() != kErrFileNotFound) return false;
  }
  // Some key on the path must be made (unless another process has made it
  // meanwhile, which the walk finds).
  Operation write(true);
  int64_t id = 0;
  if (!write.ok() || !write.Key(parent, &id) || !write.Walk(id, names, true, &id) || !write.Commit()) return false;
  *out = write.registry().NewHandle(id);
  return true;
}

// Deletes the subtree below a key (the key itself too when asked).
bool DeleteBelow(Operation& op, int64_t id, bool includingKey) {
  const char* sql = includingKey
                        ? "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent = t.id)"
                          " DELETE FROM keys WHERE id IN t"
                        : "WITH RECURSIVE t(id) AS (SELECT id FROM keys WHERE parent = ?1"
                          " UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent = t.id)"
                          " DELETE FROM keys WHERE id IN t";
  return op.Run(sql, id);
}

}  // namespace

bool RegCreateKey(RegHandle parent, const char* path, RegHandle* out) {
  return OpenOrCreate(parent, path, true, out);
}

bool RegOpenKey(RegHandle parent, const char* path, RegHandle* out) {
  return OpenOrCreate(parent, path, false, out);
}

void RegCloseKey(RegHandle key) {
  if (key == 0 || key == kHkeyClassesRoot || key == kHkeyCurrentUser) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex());
  registry.CloseHandle(key);
}

bool RegSetDefaultText(RegHandle key, const char* text) {
  Operation op(true);
  int64_t id = 0;
  if (!op.ok() || !op.Key(key, &id)) return false;
  Statement s(op.db(), "UPDATE keys SET value = ?2 WHERE id = ?1");
  if (s.Bind(1, id).Bind(2, Cp1252ToUtf8(text ? text : "")).Step() != SQLITE_DONE) {
    return Fail(kErrRegistryIoFailed);
  }
  return op.Commit();
}

bool RegGetDefaultText(RegHandle key, std::string* out) {
  Operation op(false);
  int64_t id = 0;
  return op.ok() && op.Key(key, &id) && op.Value(id, out);
}

bool RegGetDefaultTextAt(RegHandle parent, const char* path, std::string* out) {
  // As in every key operation, a path may not begin with a backslash.
  if (path && path[0] == '\\') return Fail(kErrBadPathname);
  Operation op;
  int64_t id = 0;
  if (!op.connected() || !op.registry().KeyOf(parent, &id)) return false;
  // The read is known by its parent key and its path as given.
  const std::string read = std::to_string(id) + '\\' + (path ? path : "");
  const auto give = [out](const ReadAnswer& answer) {
    if (answer.error != 0) return Fail(answer.error);
    *out = answer.text;
    return true;
  };
  // The kept answer when nothing was committed since the last same read.
  if (const ReadAnswer* kept = op.registry().KeptAnswer(read)) return give(*kept);
  // Otherwise one read transaction for the walk and the value, its mark
  // taken before it starts (the header) or in it (the data version).
  std::vector<std::string> names;
  if (!SplitKeyPath(path, &names)) return false;
  Registry::ChangeMark mark;
  if (op.registry().UsesWalIndex()) mark = op.registry().Mark();
  if (!op.Begin(false)) return false;
  if (!op.registry().UsesWalIndex()) mark = op.registry().Mark();
  ReadAnswer answer;
  if (!op.Key(parent, &id) || !op.Walk(id, names, false, &id) || !op.Value(id, &answer.text)) {
    answer.error = GetLastErrorValue();
    // A failing database gives no answer to keep.
    if (answer.error == kErrRegistryIoFailed) return false;
  }
  op.registry().KeepAnswer(read, mark, answer);
  return give(answer);
}

bool RegDeleteKey(RegHandle parent, const char* name) {
  std::vector<std::string> names;
  if (!SplitKeyPath(name, &names)) return false;
  if (names.empty()) return Fail(kErrAccessDenied);
  Operation op(true);
  int64_t id = 0;
  bool hasChildren = false;
  if (!op.ok() || !op.Key(parent, &id) || !op.Walk(id, names, false, &id) || !op.HasChildren(id, &hasChildren)) {
    return false;
  }
  if (hasChildren) return Fail(kErrAccessDenied);
  return op.Run("DELETE FROM keys WHERE id = ?1", id) && op.Commit();
}

bool RegDeleteTree(RegHandle parent, const char* path) {
  std::vector<std::string> names;
  if (!SplitKeyPath(path, &names)) return false;
  Operation op(true);
  int64_t id = 0;
  if (!op.ok() || !op.Key(parent, &id) || !op.Walk(id, names, false, &id)) return false;
  if (names.empty()) {
    // No path: the key stays, emptied of its subkeys and its value.
    if (!DeleteBelow(op, id, false) || !op.Run("UPDATE keys SET value = NULL WHERE id = ?1", id)) return false;
  } else if (!DeleteBelow(op, id, true)) {
    return false;
  }
  return op.Commit();
}

bool RegCountSubkeys(RegHandle key, uint32_t* count) {
  Operation op(false);
  int64_t id = 0;
  if (!op.ok() || !op.Key(key, &id)) return false;
  Statement s(op.db(), "SELECT count(*) FROM keys WHERE parent = ?1");
  if (s.Bind(1, id).Step() != SQLITE_ROW) return Fail(kErrRegistryIoFailed);
  *count = static_cast<uint32_t>(s.Int(0));
  return true;
}

RegEnumResult RegEnumSubkey(RegHandle key, uint32_t index, char* buffer, uint32_t size) {
  Operation op(false);
  int64_t id = 0;
  if (!op.ok() || !op.Key(key, &id)) return RegEnumResult::kError;
  Statement s(op.db(), "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
  const int rc = s.Bind(1, id).Bind(2, static_cast<int64_t>(index)).Step();
  if (rc == SQLITE_DONE) {
    posix::SetLastError(kErrNoMoreItems);
    return RegEnumResult::kNoMoreItems;
  }
  std::string name;
  if (rc != SQLITE_ROW || !Utf8ToCp1252(s.Text(0), &name)) {
    posix::SetLastError(kErrRegistryIoFailed);
    return RegEnumResult::kError;
  }
  if (!buffer || name.size() + 1 > size) {
    posix::SetLastError(kErrMoreData);
    return RegEnumResult::kMoreData;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return RegEnumResult::kOk;
}

}  // namespace platform
