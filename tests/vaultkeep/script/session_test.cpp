// Playback sessions: the parameter block the host is handed, the tempo
// scale of a speed factor, the title's local copies of its addresses and
// back, the pending and reported streams, and the two providers that cut
// or count what they give.
#include "vaultkeep/script/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vaultkeep/database/title_core.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/movie_statements.h"
#include "vaultkeep/script/providers.h"

namespace vk {
namespace {

// Handles as plain byte vectors, so a test sees each block's exact size
// and whether it was freed.
class FakeHandles : public IKemHandleServices {
 public:
  KemResult KEM_CALL QueryInterface(const KemGuid*, void** out) override {
    *out = nullptr;
    return kKemNoInterface;
  }
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  KemResult KEM_CALL NewHandle(uint32_t size, void** handle) override {
    auto* block = new std::vector<char>(size, 'x');
    blocks_[block] = block;
    *handle = block;
    return kKemOk;
  }
  KemResult KEM_CALL FreeHandle(void* handle) override {
    auto found = blocks_.find(handle);
    if (found == blocks_.end()) return kKemNoInterface;
    delete found->second;
    blocks_.erase(found);
    return kKemOk;
  }
  KemResult KEM_CALL LockHandle(void* handle, void** address) override {
    auto found = blocks_.find(handle);
    if (found == blocks_.end()) return kKemNoInterface;
    *address = found->second->data();
    ++locks_;
    return kKemOk;
  }
  KemResult KEM_CALL UnlockHandle(void*) override {
    --locks_;
    return kKemOk;
  }

  // The block's bytes; empty for a handle that is not live.
  std::string Bytes(void* handle) const {
    auto found = blocks_.find(handle);
    return found == blocks_.end() ? std::string() : std::string(found->second->begin(), found->second->end());
  }
  size_t Live() const { return blocks_.size(); }
  int Locks() const { return locks_; }

 private:
  std::map<void*, std::vector<char>*> blocks_;
  int locks_ = 0;
};

constexpr char kFolder[] = "C:\\M\\content\\Games\\Maze\\";
constexpr char kMedia[] = "C:\\M\\content\\Games\\Maze\\zkpmedia\\";
constexpr char kFirst[] = "http://s.example/games/maze.zcr";
constexpr char kLevel[] = "http://s.example/games/data/level.zcr";

void SetUrls(TTitleCore* core, std::initializer_list<const char*> urls) {
  core->Urls().Clear();
  for (const char* url : urls) core->Urls().Append(new TString(url));
}

std::string Media(const char* rest) { return std::string(kMedia) + rest; }

TEST(SessionParameterBlock, EveryBackquoteBecomesANulAndANulClosesTheBlock) {
  struct Case {
    const char* why;
    std::vector<std::pair<const char*, TDataValue>> parameters;
    std::string bytes;
  };
  const Case cases[] = {
      {"no parameters: the closing NUL alone", {}, std::string("\0", 1)},
      {"names in key order, a number in decimal",
       {{"name", TDataValue::Text("maze")}, {"kpwidth", TDataValue::Number(320)}},
       std::string("kpwidth\0" "320\0" "name\0" "maze\0" "\0", 23)},
      {"a backquote in a value splits it in two",
       {{"kpremote", TDataValue::Text("a`b")}},
       std::string("kpremote\0" "a\0" "b\0" "\0", 14)},
      {"a backquote in a name too",
       {{"x`y", TDataValue::Text("v")}},
       std::string("x\0" "y\0" "v\0" "\0", 7)},
      {"an empty value keeps its place",
       {{"a", TDataValue::Text("")}, {"b", TDataValue::Number(-7)}},
       std::string("a\0" "\0" "b\0" "-7\0" "\0", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeHandles handles;
    TTitleCore title;
    for (const auto& p : c.parameters) title.Parameters().SetValue(TString(p.first), p.second);
    {
      TSession session(&title, nullptr, 2, &handles);
      ASSERT_NE(session.ParameterHandle(), nullptr);
      EXPECT_EQ(session.ParameterSize(), c.bytes.size());
      EXPECT_EQ(handles.Bytes(session.ParameterHandle()), c.bytes);
      EXPECT_EQ(handles.Locks(), 0);
    }
    // The session frees its block.
    EXPECT_EQ(handles.Live(), 0u);
  }
}

TEST(SessionParameterBlock, WithoutHandleServicesThereIsNoBlock) {
  TTitleCore title;
  title.Parameters().SetValue(TString("kpwidth"), TDataValue::Number(320));
  TSession session(&title, nullptr, 1, nullptr);
  EXPECT_EQ(session.ParameterHandle(), nullptr);
  EXPECT_EQ(session.ParameterSize(), 0u);
}

TEST(SessionTempo, TheScaleIs256OverTheFactorTruncatedInSixteenBits) {
  struct Case {
    double factor;
    uint16_t scale;
  };
  const Case cases[] = {
      {1.0, 256},
      {2.0, 128},
      {0.5, 512},
      {3.0, 85},          // 85.33 truncated
      {-3.0, 65451},      // -85 truncated toward zero, 65536 - 85
      {0.001, 59392},     // 256000 (the double nearest) - 3 * 65536
      {0.000732421875, 21845},  // 3 / 4096: 349525.33, 349525 - 5 * 65536
      {1.0 / 256, 0},     // 65536: its low 16 bits
      {0.0, 0},           // no quotient a 32-bit integer holds
      {-0.0, 0},
      {1e-300, 0},
      {1000.0, 0},        // 0.256 truncated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(TempoScaleFor(c.factor), c.scale);
  }
  EXPECT_EQ(TempoScaleFor(std::nan("")), 0);
}

TEST(SessionLiteral, ATextInsideAQuotedLiteralCannotEndIt) {
  struct Case {
    const char* text;
    const char* safe;
  };
  const Case cases[] = {
      {"http://s.example/a.zcr", "http://s.example/a.zcr"},
      {"a\"b", "a%22b"},
      {"\"\r\n", "%22%0D%0A"},
      {"x\", 0\rput 1\ny", "x%22, 0%0Dput 1%0Ay"},
      // Escapes already there stay as they are.
      {"a%22b", "a%22b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(LiteralSafe(TString(c.text)).Text(), c.safe);
  }
}

class SessionCopies : public ::testing::Test {
 protected:
  SessionCopies() {
    title_.SetFolder(TString(kFolder));
    SetUrls(&title_, {kFirst, kLevel, "http://s.example/games/../../../evil.zcr"});
  }
  TTitleCore title_;
};

TEST_F(SessionCopies, ALocalFileGivesTheAddressSavedThere) {
  struct Case {
    const char* why;
    std::string path;
    bool folderMode;
    const char* address;  // null: none
  };
  const Case cases[] = {
      {"the title's own movie", Media("maze.zcr"), false, kFirst},
      {"a file below it, in any case", "c:\\m\\CONTENT\\games\\maze\\ZKPMEDIA\\data\\LEVEL.zcr", false, kLevel},
      {"a file no address is saved at", Media("data\\other.zcr"), false, nullptr},
      // Its local name climbs out of the media folder: it has no copy.
      {"a climbing address", Media("..\\..\\..\\evil.zcr"), false, nullptr},
      {"by folder: the level's folder", Media("data\\other.gif"), true, kLevel},
      // The first URL's folder is the media folder itself.
      {"by folder: the media folder", Media("x.gif"), true, kFirst},
      {"by folder: a folder without addresses", Media("sounds\\x.wav"), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TSession session(&title_, nullptr, 1, nullptr);
    TString address("untouched");
    EXPECT_EQ(session.FindUrlOfLocalFile(TString(c.path.c_str()), c.folderMode, &address), c.address != nullptr);
    EXPECT_STREQ(address.Text(), c.address ? c.address : "untouched");
  }
}

TEST_F(SessionCopies, OfTwoAddressesWithOneCopyTheLaterWins) {
  // The query is no part of a local name.
  SetUrls(&title_, {kFirst, kLevel, "http://s.example/games/data/level.zcr?v=2"});
  TSession session(&title_, nullptr, 1, nullptr);
  TString address;
  ASSERT_TRUE(session.FindUrlOfLocalFile(TString(Media("data\\level.zcr").c_str()), false, &address));
  EXPECT_STREQ(address.Text(), "http://s.example/games/data/level.zcr?v=2");
}

TEST_F(SessionCopies, AnAddressGivesItsLocalCopy) {
  struct Case {
    const char* address;
    const char* path;  // null: none
  };
  const std::string maze = Media("maze.zcr");
  const std::string level = Media("data\\level.zcr");
  const Case cases[] = {
      {kFirst, maze.c_str()},
      {"http://s.example/games/data/../maze.zcr", maze.c_str()},  // "/../" folds
      {"http://s.example/games/data/level.zcr?v=2", level.c_str()},  // the query is no part of it
      {"data/level.zcr", nullptr},  // no web address
      {"http://s.example/games/..\\..\\evil.zcr", nullptr},  // "..\" is no step to fold; it climbs out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    TSession session(&title_, nullptr, 1, nullptr);
    TString path("untouched");
    EXPECT_EQ(session.LocalPathOf(TString(c.address), &path), c.path != nullptr);
    EXPECT_STREQ(path.Text(), c.path ? c.path : "untouched");
  }
}

TEST(SessionCopiesWithoutFirstUrl, NothingMatches) {
  TTitleCore title;
  title.SetFolder(TString(kFolder));
  TSession session(&title, nullptr, 1, nullptr);
  TString out;
  EXPECT_FALSE(session.FindUrlOfLocalFile(TString(Media("maze.zcr").c_str()), false, &out));
  EXPECT_FALSE(session.LocalPathOf(TString(kFirst), &out));
  // A rewind makes an empty address pending: there is no first URL to name.
  session.ResetForRewind();
  ASSERT_EQ(session.PendingNames().Count(), 1);
  EXPECT_STREQ(session.PendingNames().At(0)->Text(), "");
}

TEST(SessionStreams, AReportedAddressIsNotPendingAgainUntilARewind) {
  TTitleCore title;
  SetUrls(&title, {kFirst});
  TSession session(&title, nullptr, 1, nullptr);
  // Pending twice is allowed.
  session.RecordPending(TString(kLevel));
  session.RecordPending(TString(kLevel));
  EXPECT_EQ(session.PendingNames().Count(), 2);
  session.MarkReported(TString(kLevel));
  session.ClearPending();
  session.RecordPending(TString(kLevel));
  EXPECT_EQ(session.PendingNames().Count(), 0);
  // Addresses are exact: another case is another address.
  session.RecordPending(TString("HTTP://S.EXAMPLE/games/data/level.zcr"));
  EXPECT_EQ(session.PendingNames().Count(), 1);
  session.ClearPending();

  session.MarkReported(TString(kFirst));
  session.ResetForRewind();
  ASSERT_EQ(session.PendingNames().Count(), 1);
  EXPECT_STREQ(session.PendingNames().At(0)->Text(), kFirst);
  EXPECT_FALSE(session.WasReported(TString(kFirst)));
  EXPECT_FALSE(session.WasReported(TString(kLevel)));
  session.RecordPending(TString(kLevel));
  EXPECT_EQ(session.PendingNames().Count(), 2);
}

TEST(SessionFirstUse, TestAndSetGivesTheOldValue) {
  TSession session(nullptr, nullptr, 1, nullptr);
  EXPECT_FALSE(session.TestAndSetFirstUse());
  EXPECT_TRUE(session.TestAndSetFirstUse());
  EXPECT_TRUE(session.TestAndSetFirstUse());
  EXPECT_EQ(session.TempoScale(), kNormalTempoScale);
}

// The providers find the current session in the module's map: without host
// interfaces no movie is active, so it is the session of movie 1.
class SessionProviders : public ::testing::Test {
 protected:
  void SetUp() override {
    Module().sessions = NewSessionsMap();
    title_.SetFolder(TString("C:\\T\\"));
    SetUrls(&title_, {"http://www.site.example/games/m.zcr"});
  }
  void TearDown() override {
    delete Module().sessions;
    Module().sessions = nullptr;
  }
  void Begin() {
    Module().sessions->Set(SessionKey(1), reinterpret_cast<uintptr_t>(new TSession(&title_, nullptr, 1, nullptr)));
  }

  TTitleCore title_;
  const KemTitleMachineProviders providers_ = MachineProviders(true);
};

TEST_F(SessionProviders, LocalPathToUrlOverwritesTheBufferCutToItsSize) {
  struct Case {
    uint32_t size;
    int32_t answer;
    const char* text;
  };
  // "C:\T\zkpmedia\m.zcr" is 19 bytes; its address 35.
  const Case cases[] = {
      {64, 1, "http://www.site.example/games/m.zcr"},
      {36, 1, "http://www.site.example/games/m.zcr"},
      {35, 1, "http://www.site.example/games/m.zc"},
      {20, 1, "http://www.site.exa"},
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<char> buffer(c.size, '#');
    std::memcpy(buffer.data(), "C:\\T\\zkpmedia\\m.zcr", 20);
    EXPECT_EQ(providers_.localPathToUrl(buffer.data(), c.size), c.answer);
    EXPECT_STREQ(buffer.data(), c.text);
    EXPECT_EQ(buffer[c.size - 1], '\0');
  }
  // A path no address is saved at leaves the buffer as it was.
  char other[32] = "C:\\T\\zkpmedia\\x.zcr";
  EXPECT_EQ(providers_.localPathToUrl(other, sizeof other), 0);
  EXPECT_STREQ(other, "C:\\T\\zkpmedia\\x.zcr");
  // A path that fills the buffer without a NUL is read to its end.
  char full[19];
  std::memcpy(full, "C:\\T\\zkpmedia\\m.zcr", 19);
  EXPECT_EQ(providers_.localPathToUrl(full, sizeof full), 1);
  EXPECT_EQ(std::string(full), "http://www.site.ex");
}

TEST_F(SessionProviders, WithoutASessionNothingIsFoundOrCounted) {
  char buffer[64] = "C:\\T\\zkpmedia\\m.zcr";
  EXPECT_EQ(providers_.localPathToUrl(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "C:\\T\\zkpmedia\\m.zcr");
  EXPECT_EQ(providers_.addFetchedUrl("http://www.site.example/a.gif"), 0);
  Begin();
  EXPECT_EQ(providers_.addFetchedUrl("http://www.site.example/a.gif"), 1);
  EXPECT_EQ(providers_.addFetchedUrl("http://www.site.example/a.gif"), 2);
  const TSession* session = FindSession(1);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(session->FetchedUrls().Count(), 2);
  EXPECT_STREQ(session->FetchedUrls().At(1)->Text(), "http://www.site.example/a.gif");
}

}  // namespace
}  // namespace vk
