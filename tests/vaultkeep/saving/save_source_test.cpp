// The machine's save source as a save module sees it: the table's words,
// the texts cut to the module's buffers, the parameter block and the
// fetched files of the session.
#include "vaultkeep/saving/save_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vaultkeep/database/title_core.h"
#include "vaultkeep/saving/save_source.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// One live block at a time is all a session needs.
class OneBlockHandles : public IKemHandleServices {
 public:
  KemResult KEM_CALL QueryInterface(const KemGuid*, void** out) override {
    *out = nullptr;
    return kKemNoInterface;
  }
  // The fixture holds this object by value, so the counts are constant and a Release never
  // destroys it.
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  KemResult KEM_CALL NewHandle(uint32_t size, void** handle) override {
    // A new handle reuses the one block, overwriting the contents of the handle before it. The 'x'
    // filling makes bytes that were never written differ from NULs.
    block.assign(size, 'x');
    *handle = &block;
    return kKemOk;
  }
  KemResult KEM_CALL FreeHandle(void*) override { return kKemOk; }
  KemResult KEM_CALL LockHandle(void*, void** address) override {
    // Counts locks still held: UnlockHandle takes one off, so a balanced caller leaves zero.
    ++locks;
    *address = block.data();
    return kKemOk;
  }
  KemResult KEM_CALL UnlockHandle(void*) override {
    --locks;
    return kKemOk;
  }
  std::vector<char> block;
  int locks = 0;
};

// Puts a TKemInterfaces with the fake handle services into the module state and prepares a title
// with one URL and one parameter, from which each test builds its session.
class SaveSource : public ::testing::Test {
 protected:
  void SetUp() override {
    interfaces_ = new TKemInterfaces(nullptr);
    interfaces_->handles = &handles_;
    Module().interfaces = interfaces_;
    title_.Urls().Append(new TString("http://s.example/games/maze.zcr"));
    title_.Parameters().SetValue(TString("kpwidth"), TDataValue::Number(640));
  }
  void TearDown() override {
    Module().interfaces = nullptr;
    // The handle services belong to the fixture, so they are detached before the interfaces object
    // is deleted.
    interfaces_->handles = nullptr;
    delete interfaces_;
  }

  OneBlockHandles handles_;
  TKemInterfaces* interfaces_ = nullptr;
  TTitleCore title_;
};

TEST(SaveSourceTable, TheBlockSaysItsSizeVersionAndReservedWord) {
  const SaveSourceFuncs* table = MachineSaveSource();
  EXPECT_EQ(table->size, sizeof(SaveSourceFuncs));
  EXPECT_EQ(table->version, 1u);
  EXPECT_EQ(table->reserved, 0u);
  // The table holds function pointers, so its size follows the pointer width and 48 is expected
  // only with 4-byte pointers.
  if (sizeof(void*) == 4) {
    EXPECT_EQ(table->size, 48u);
  }
  EXPECT_EQ(table->unused5(nullptr), 0);
  EXPECT_EQ(table->unused6(nullptr, 1, 2, 3), 0);
  EXPECT_EQ(table->unused7(nullptr), 0);
}

TEST_F(SaveSource, TextsAreCutToSizeMinusTwoAndTerminatedAtTheEnd) {
  TSession session(&title_, nullptr, 1, &handles_);
  TMachineSaveContext context(&session);
  const SaveSourceFuncs* table = MachineSaveSource();
  char buffer[10];
  std::memset(buffer, '#', sizeof buffer);
  // A size of 10 leaves 10 - 2 = 8 characters of the URL, and a cut text still answers 1.
  EXPECT_EQ(table->getSendUrl(&context, buffer, sizeof buffer), 1);
  // Eight characters, the zero after them and at position 9.
  EXPECT_EQ(std::string(buffer, 8), "http://s");
  EXPECT_EQ(buffer[8], '\0');
  EXPECT_EQ(buffer[9], '\0');

  char whole[64];
  EXPECT_EQ(table->getSendUrl(&context, whole, sizeof whole), 1);
  EXPECT_STREQ(whole, "http://s.example/games/maze.zcr");
}

TEST_F(SaveSource, FetchedFilesAreCountedAndGivenByIndexTwiceWhenFetchedTwice) {
  TSession session(&title_, nullptr, 1, &handles_);
  TMachineSaveContext empty(&session);
  EXPECT_FALSE(empty.HasFiles());
  // The same URL is added twice on purpose: duplicates are kept, giving a count of 2 and the
  // indexes 0 and 1.
  session.AddFetchedUrl(TString("http://s.example/a.gif"));
  session.AddFetchedUrl(TString("http://s.example/a.gif"));
  TMachineSaveContext context(&session);
  EXPECT_TRUE(context.HasFiles());
  const SaveSourceFuncs* table = MachineSaveSource();
  EXPECT_EQ(table->getFileCount(&context), 2);
  char buffer[64];
  EXPECT_EQ(table->getFileUrl(&context, 1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "http://s.example/a.gif");
  // Indexes start at zero, so 2, equal to the count, is already past the end.
  EXPECT_EQ(table->getFileUrl(&context, 2, buffer, sizeof buffer), 0);
  EXPECT_EQ(table->getFileUrl(&context, -1, buffer, sizeof buffer), 0);
}

TEST_F(SaveSource, TheParameterBlockIsCopiedUpToTheSmallerSizeUnderALock) {
  TSession session(&title_, nullptr, 1, &handles_);
  TMachineSaveContext context(&session);
  const SaveSourceFuncs* table = MachineSaveSource();
  // "kpwidth`640`" with NULs for the backquotes, and the closing NUL.
  const std::string expected("kpwidth\0" "640\0", 12);
  char big[32];
  std::memset(big, '#', sizeof big);
  EXPECT_EQ(table->getParameterBlock(&context, big, sizeof big), 1);
  // The expected text is 8 + 4 = 12 bytes. Its literal is split because \0640 in one piece would
  // be read as the octal escape \064 followed by 0.
  EXPECT_EQ(std::string(big, 13), expected + std::string(1, '\0'));
  // The copy ends with the block's closing NUL at index 12; the rest of a larger buffer stays
  // untouched.
  EXPECT_EQ(big[13], '#');
  char small[4];
  // Unlike the URL texts, a cut block gets no terminator: all 4 bytes are data, so the check
  // compares by length.
  EXPECT_EQ(table->getParameterBlock(&context, small, sizeof small), 1);
  EXPECT_EQ(std::string(small, 4), "kpwi");
  EXPECT_EQ(handles_.locks, 0);
}

TEST_F(SaveSource, WithoutHostObjectsTheCacheAndMovieAnswerZero) {
  TSession session(&title_, nullptr, 1, &handles_);
  TMachineSaveContext context(&session);
  const SaveSourceFuncs* table = MachineSaveSource();
  // The session was given a null pointer for its second argument, and both calls must answer 0
  // instead of relying on a host.
  EXPECT_EQ(table->queryMovie(&context, 7), 0);
  EXPECT_EQ(table->copyCachedFile(&context, "http://s.example/a.gif", "x"), 0);
}

}  // namespace
}  // namespace vk
