// Named mutexes and shared memory within one process: create and open,
// names, recursion, timeouts, abandonment by a thread, object lifetime.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/named_mutex.h"
#include "platform/shared_memory.h"
#include "tests/support/child_process.h"

namespace {

using platform::MutexHandle;
using platform::MutexWait;
using platform::SharedMemoryHandle;

using platform::kErrFileNotFound;
using platform::kErrInvalidHandle;
using platform::kErrInvalidParameter;
using platform::kErrFilenameTooLong;
using platform::kErrNotOwner;

// What another thread gets from one wait on `name` (through its own
// handle), releasing what it acquired.
MutexWait WaitFromOtherThread(const std::string& name, uint32_t timeoutMs) {
  // Stays kFailed if the open fails, so callers can tell that from a timeout. A second thread is
  // needed because ownership belongs to the thread: the owner's own wait would succeed as a
  // recursive one.
  MutexWait result = MutexWait::kFailed;
  std::thread other([&] {
    MutexHandle handle = 0;
    if (!platform::OpenNamedMutex(name.c_str(), &handle)) return;
    result = platform::WaitNamedMutex(handle, timeoutMs);
    // Both results confer ownership. Without the release the thread would end as owner, and the
    // next wait on the name would report kAbandoned.
    if (result == MutexWait::kAcquired || result == MutexWait::kAbandoned) platform::ReleaseNamedMutex(handle);
    platform::CloseNamedMutex(handle);
  });
  // The thread writes result through a reference, so it is read only after the join.
  other.join();
  return result;
}

class NamedMutexTest : public kemtest::FreshRootTest {};

TEST_F(NamedMutexTest, CreateMakesOneAndOpensItThereafter) {
  const std::string name = UniqueName("m");
  MutexHandle missing = 0;
  EXPECT_FALSE(platform::OpenNamedMutex(name.c_str(), &missing));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
  // A failed open leaves the handle zero.
  EXPECT_EQ(missing, 0u);

  MutexHandle first = 0;
  bool existed = true;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &first, &existed));
  EXPECT_FALSE(existed);
  // Not owned: another thread acquires it at once.
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kAcquired);

  // Creating it again opens it, and the initial-owner flag is ignored.
  MutexHandle second = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), true, &second, &existed));
  EXPECT_TRUE(existed);
  // Had the flag been honoured, the main thread would own the mutex now and this wait would time
  // out.
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kAcquired);

  // Both handles are the same mutex.
  EXPECT_EQ(platform::WaitNamedMutex(first, 0), MutexWait::kAcquired);
  // Run on the main thread, this wait would succeed recursively and say nothing about the mutex
  // being taken.
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kTimeout);
  // Acquired through the first handle and released through the second: ownership goes with the
  // thread and the mutex, not with the handle used.
  EXPECT_TRUE(platform::ReleaseNamedMutex(second));
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kAcquired);
  platform::CloseNamedMutex(first);
  platform::CloseNamedMutex(second);
}

TEST_F(NamedMutexTest, ANewMutexCanStartOwned) {
  const std::string name = UniqueName("m");
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), true, &mutex));
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kTimeout);
  // Starting as owner counts as one acquisition, so a single release frees the mutex for the other
  // thread.
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kAcquired);
  platform::CloseNamedMutex(mutex);
}

TEST_F(NamedMutexTest, RecursiveAcquisitionsAreReleasedOneByOne) {
  const std::string name = UniqueName("m");
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &mutex));
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 0), MutexWait::kAcquired);
  // The owner's waits return at once whatever their timeout, even with kWaitForever. After these
  // three the count is 3.
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 100), MutexWait::kAcquired);
  EXPECT_EQ(platform::WaitNamedMutex(mutex, platform::kWaitForever), MutexWait::kAcquired);
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  // Two releases have brought the count from 3 to 1, so the mutex is still held. Only the third
  // one frees it.
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kTimeout);
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  // One release too many.
  EXPECT_FALSE(platform::ReleaseNamedMutex(mutex));
  EXPECT_EQ(platform::LastError(), kErrNotOwner);
  // The refused release must not have damaged the mutex: it is free, and another thread can take
  // it as usual.
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kAcquired);
  platform::CloseNamedMutex(mutex);
}

TEST_F(NamedMutexTest, OnlyTheOwnerReleasesAndOthersTimeOut) {
  const std::string name = UniqueName("m");
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &mutex));
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 0), MutexWait::kAcquired);
  // Starts as true, so the check after the join fails if the thread never got as far as its
  // release.
  bool released = true;
  uint32_t error = 0;
  std::thread other([&] {
    MutexHandle handle = 0;
    ASSERT_TRUE(platform::OpenNamedMutex(name.c_str(), &handle));
    // The handle is valid and the mutex is owned, but by the main thread, so the call must fail
    // because of who makes it.
    released = platform::ReleaseNamedMutex(handle);
    // Read straight after the failing call and on the same thread, before the waits below can
    // replace it.
    error = platform::LastError();
    EXPECT_EQ(platform::WaitNamedMutex(handle, 0), MutexWait::kTimeout);
    EXPECT_EQ(platform::WaitNamedMutex(handle, 30), MutexWait::kTimeout);
    platform::CloseNamedMutex(handle);
  });
  other.join();
  EXPECT_FALSE(released);
  EXPECT_EQ(error, kErrNotOwner);
  // Succeeds only if the other thread's refused release left the main thread's ownership as it
  // was.
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  platform::CloseNamedMutex(mutex);
}

TEST_F(NamedMutexTest, AWaitEndsWhenTheOwnerReleasesInTime) {
  const std::string name = UniqueName("m");
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), true, &mutex));
  // Atomic because both threads use it while running. The plain result is read only after the
  // join.
  std::atomic<bool> waiting(false);
  MutexWait result = MutexWait::kFailed;
  std::thread other([&] {
    MutexHandle handle = 0;
    ASSERT_TRUE(platform::OpenNamedMutex(name.c_str(), &handle));
    waiting = true;
    // The long timeout is only an upper limit for a slow machine. The wait should end soon after
    // the main thread releases.
    result = platform::WaitNamedMutex(handle, 20000);
    if (result == MutexWait::kAcquired) platform::ReleaseNamedMutex(handle);
    platform::CloseNamedMutex(handle);
  });
  while (!waiting) platform::SleepMilliseconds(1);
  // The flag is set just before the wait, so this pause gives the thread time to enter it. If the
  // thread is late it finds the mutex free, and the result is the same.
  platform::SleepMilliseconds(20);
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  other.join();
  EXPECT_EQ(result, MutexWait::kAcquired);
  platform::CloseNamedMutex(mutex);
}

TEST_F(NamedMutexTest, AThreadEndingWhileOwningAbandonsIt) {
  const std::string name = UniqueName("m");
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &mutex));
  std::thread owner([&] {
    MutexHandle handle = 0;
    ASSERT_TRUE(platform::OpenNamedMutex(name.c_str(), &handle));
    ASSERT_EQ(platform::WaitNamedMutex(handle, 0), MutexWait::kAcquired);
    // Taken twice, so that the mutex is abandoned with a count of 2. The checks below show that
    // this count does not pass to the next owner.
    ASSERT_EQ(platform::WaitNamedMutex(handle, 0), MutexWait::kAcquired);
    // Closing the handle does not give up ownership.
    platform::CloseNamedMutex(handle);
  });
  // The thread must have ended before the wait below. The main thread's handle keeps the mutex in
  // being meanwhile, so the thread's close is not the last one.
  owner.join();
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 1000), MutexWait::kAbandoned);
  // The new owner holds it once, and it is no longer abandoned.
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kTimeout);
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  // One release was enough after the abandonment. The acquisition that follows reports plain
  // kAcquired, so abandonment is told to one waiter only.
  EXPECT_FALSE(platform::ReleaseNamedMutex(mutex));
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 0), MutexWait::kAcquired);
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  platform::CloseNamedMutex(mutex);
}

TEST_F(NamedMutexTest, TheLastCloseEndsIt) {
  const std::string name = UniqueName("m");
  MutexHandle first = 0;
  MutexHandle second = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &first));
  ASSERT_TRUE(platform::OpenNamedMutex(name.c_str(), &second));
  // Closing the handle that created the mutex is not special. The number of open handles goes 2,
  // 1, then 2 and 1 again with the extra open, and the name must last until it reaches 0.
  platform::CloseNamedMutex(first);
  MutexHandle again = 0;
  ASSERT_TRUE(platform::OpenNamedMutex(name.c_str(), &again));
  platform::CloseNamedMutex(again);
  platform::CloseNamedMutex(second);
  EXPECT_FALSE(platform::OpenNamedMutex(name.c_str(), &again));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
  bool existed = true;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &again, &existed));
  // existed was preset to true, so false here means that a new mutex was made and not the old one
  // found.
  EXPECT_FALSE(existed);
  platform::CloseNamedMutex(again);
}

class SharedMemoryTest : public kemtest::FreshRootTest {};

TEST_F(SharedMemoryTest, CreateOpenAndTheSizeAMappingKeeps) {
  const std::string name = UniqueName("s");
  SharedMemoryHandle missing = 0;
  EXPECT_FALSE(platform::OpenSharedMemory(name.c_str(), &missing));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);

  SharedMemoryHandle first = 0;
  bool existed = true;
  ASSERT_TRUE(platform::CreateSharedMemory(name.c_str(), 100, &first, &existed));
  EXPECT_FALSE(existed);
  auto* view = static_cast<unsigned char*>(platform::MapSharedMemory(first, 100));
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(view[i], 0) << i;
  // Fills the mapping with 1 to 100, none of them zero, so each position can be told from fresh
  // memory and from its neighbours.
  for (int i = 0; i < 100; ++i) view[i] = static_cast<unsigned char>(i + 1);

  // A second creation with another size opens the first mapping.
  SharedMemoryHandle second = 0;
  ASSERT_TRUE(platform::CreateSharedMemory(name.c_str(), 8192, &second, &existed));
  EXPECT_TRUE(existed);
  // The size asked for in the second creation has no effect. The mapping still has its 100 bytes,
  // rounded up to whole pages, and with 4 KB pages a view of 8192 does not fit.
  EXPECT_EQ(platform::MapSharedMemory(second, 8192), nullptr);
  auto* other = static_cast<unsigned char*>(platform::MapSharedMemory(second, 100));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other[0], 1);
  EXPECT_EQ(other[99], 100);
  // Written through one view and read through the other, which shows that both look at the same
  // memory and neither is a copy.
  other[50] = 0xEE;
  EXPECT_EQ(view[50], 0xEE);
  platform::UnmapSharedMemory(other);

  SharedMemoryHandle opened = 0;
  ASSERT_TRUE(platform::OpenSharedMemory(name.c_str(), &opened));
  // A view may be smaller than its mapping and starts at its beginning, so byte 7 holds 8.
  auto* small = static_cast<unsigned char*>(platform::MapSharedMemory(opened, 8));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small[7], 8);
  platform::UnmapSharedMemory(small);
  platform::UnmapSharedMemory(view);
  platform::CloseSharedMemory(opened);
  platform::CloseSharedMemory(second);
  platform::CloseSharedMemory(first);
}

TEST_F(SharedMemoryTest, AViewLargerThanTheMappingFails) {
  struct Case {
    uint32_t size;
    uint32_t view;
    bool maps;
  };
  // Mappings are made of whole pages; views beyond the pages they take
  // fail on every system.
  const Case cases[] = {{8192, 8192, true}, {8192, 1, true}, {8192, 8193, false}, {8192, 12288, false},
                        {4096, 65536, false}, {8192, 0, false}};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " view " << c.view);
    // Each row has a name of its own, "0" to "5" after the unique part, so no row can open a
    // mapping of another size.
    const std::string name = UniqueName(std::to_string(row++));
    SharedMemoryHandle mapping = 0;
    ASSERT_TRUE(platform::CreateSharedMemory(name.c_str(), c.size, &mapping));
    void* view = platform::MapSharedMemory(mapping, c.view);
    EXPECT_EQ(view != nullptr, c.maps);
    // Runs for the failing rows too, where view is null.
    platform::UnmapSharedMemory(view);
    platform::CloseSharedMemory(mapping);
  }
}

TEST_F(SharedMemoryTest, TheNameGoesWithTheLastHandleWhileAViewLives) {
  const std::string name = UniqueName("s");
  SharedMemoryHandle mapping = 0;
  ASSERT_TRUE(platform::CreateSharedMemory(name.c_str(), 64, &mapping));
  auto* view = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, 64));
  ASSERT_NE(view, nullptr);
  std::memset(view, 0x5A, 64);
  // This is the only handle, so the name ends here although the view is still mapped. View and
  // handle have separate lifetimes.
  platform::CloseSharedMemory(mapping);

  SharedMemoryHandle again = 0;
  EXPECT_FALSE(platform::OpenSharedMemory(name.c_str(), &again));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
  // The view still works, and a new mapping of the name is a new object.
  EXPECT_EQ(view[63], 0x5A);
  // Makes the old memory differ from a fresh mapping at byte 0, which must read 0 in the new one.
  view[0] = 0x11;
  bool existed = true;
  ASSERT_TRUE(platform::CreateSharedMemory(name.c_str(), 64, &again, &existed));
  EXPECT_FALSE(existed);
  auto* fresh = static_cast<unsigned char*>(platform::MapSharedMemory(again, 64));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh[0], 0);
  EXPECT_EQ(fresh[63], 0);
  fresh[1] = 0x22;
  // The write to the new mapping did not reach the old view, so the two share no memory although
  // they had the same name.
  EXPECT_EQ(view[1], 0x5A);
  platform::UnmapSharedMemory(fresh);
  platform::UnmapSharedMemory(view);
  platform::CloseSharedMemory(again);
}

class ObjectNameTest : public kemtest::FreshRootTest {};

TEST_F(ObjectNameTest, NamesAreCaseSensitive) {
  const std::string name = UniqueName("Case");
  std::string lower = name;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, and char may be signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &mutex));
  MutexHandle other = 0;
  EXPECT_FALSE(platform::OpenNamedMutex(lower.c_str(), &other));
  bool existed = true;
  // Created as owned, which the check on the other spelling relies on. If both spellings meant one
  // mutex, the other thread would time out.
  ASSERT_TRUE(platform::CreateNamedMutex(lower.c_str(), true, &other, &existed));
  EXPECT_FALSE(existed);
  // Two mutexes: owning one leaves the other free.
  EXPECT_EQ(WaitFromOtherThread(name, 0), MutexWait::kAcquired);
  EXPECT_TRUE(platform::ReleaseNamedMutex(other));
  platform::CloseNamedMutex(other);
  platform::CloseNamedMutex(mutex);

  SharedMemoryHandle upper = 0;
  SharedMemoryHandle small = 0;
  // The two mapping names differ only in case as well, so the second creation must report that
  // nothing existed.
  ASSERT_TRUE(platform::CreateSharedMemory((name + "M").c_str(), 16, &upper));
  ASSERT_TRUE(platform::CreateSharedMemory((lower + "m").c_str(), 16, &small, &existed));
  EXPECT_FALSE(existed);
  platform::CloseSharedMemory(small);
  platform::CloseSharedMemory(upper);
}

TEST_F(ObjectNameTest, MutexesAndMappingsShareOneNamespace) {
  const std::string name = UniqueName("shared");
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &mutex));
  SharedMemoryHandle mapping = 0;
  // A name held by an object of the other kind is an error here. It neither opens that object nor
  // makes a second one beside it.
  EXPECT_FALSE(platform::CreateSharedMemory(name.c_str(), 16, &mapping));
  EXPECT_EQ(platform::LastError(), kErrInvalidHandle);
  EXPECT_FALSE(platform::OpenSharedMemory(name.c_str(), &mapping));
  // This is the only handle to the mutex, so closing it ends the object and frees the name.
  platform::CloseNamedMutex(mutex);
  // Once the mutex has gone the name is free for a mapping, and then
  // taken for mutexes.
  ASSERT_TRUE(platform::CreateSharedMemory(name.c_str(), 16, &mapping));
  // The same rule the other way round, with the same error code, for creating and for opening.
  EXPECT_FALSE(platform::CreateNamedMutex(name.c_str(), false, &mutex));
  EXPECT_EQ(platform::LastError(), kErrInvalidHandle);
  EXPECT_FALSE(platform::OpenNamedMutex(name.c_str(), &mutex));
  platform::CloseSharedMemory(mapping);
}

TEST_F(ObjectNameTest, PathCharactersAreJustPartsOfTheName) {
  // Each of these is its own object; none is taken apart as a path.
  const std::string base = UniqueName("");
  // Close variants on purpose. Replacing the slash by "_" or "%2F" without further escaping would
  // make the first three names one object, and "." and ".." would mean directories if used as path
  // parts.
  const std::string names[] = {base + "a/b", base + "a_b", base + "a%2Fb", base + "..", base + "../..",
                               base + ".", base + "a b", base + "caf\xE9"};
  SharedMemoryHandle mappings[8] = {};
  // All eight mappings stay open through this loop. Two names that led to one object would show at
  // once, because the later creation would report that it existed.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(names[i]);
    bool existed = true;
    ASSERT_TRUE(platform::CreateSharedMemory(names[i].c_str(), 4, &mappings[i], &existed));
    EXPECT_FALSE(existed);
    auto* view = static_cast<unsigned char*>(platform::MapSharedMemory(mappings[i], 4));
    ASSERT_NE(view, nullptr);
    // Marks each mapping with its own number from 1 to 8, so a mix-up shows in the second loop.
    view[0] = static_cast<unsigned char>(i + 1);
    platform::UnmapSharedMemory(view);
  }
  // Checks only after all the marks are written. If the first two names shared memory, the first
  // would read 2 here and not 1.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(names[i]);
    SharedMemoryHandle opened = 0;
    ASSERT_TRUE(platform::OpenSharedMemory(names[i].c_str(), &opened));
    auto* view = static_cast<unsigned char*>(platform::MapSharedMemory(opened, 4));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], i + 1);
    platform::UnmapSharedMemory(view);
    platform::CloseSharedMemory(opened);
    // The creating handle has to stay open until its name has been opened again, since the last
    // close would end the mapping.
    platform::CloseSharedMemory(mappings[i]);
  }
}

TEST_F(ObjectNameTest, EmptyAndOverlongNamesAreRefused) {
  MutexHandle mutex = 0;
  SharedMemoryHandle mapping = 0;
  EXPECT_FALSE(platform::CreateNamedMutex("", false, &mutex));
  EXPECT_EQ(platform::LastError(), kErrInvalidParameter);
  EXPECT_FALSE(platform::CreateNamedMutex(nullptr, false, &mutex));
  EXPECT_EQ(platform::LastError(), kErrInvalidParameter);
  EXPECT_FALSE(platform::CreateSharedMemory("", 16, &mapping));
  EXPECT_EQ(platform::LastError(), kErrInvalidParameter);
  // The name is valid here, so the refusal comes from the size: a mapping cannot have zero bytes.
  EXPECT_FALSE(platform::CreateSharedMemory(UniqueName("zero").c_str(), 0, &mapping));
  EXPECT_EQ(platform::LastError(), kErrInvalidParameter);

  std::string longest = UniqueName("");
  // Pads the unique name with x up to the longest length allowed. 259 characters must work for
  // creating and opening, and the one added below makes 260, which is refused.
  longest.resize(259, 'x');
  ASSERT_TRUE(platform::CreateNamedMutex(longest.c_str(), false, &mutex));
  MutexHandle opened = 0;
  EXPECT_TRUE(platform::OpenNamedMutex(longest.c_str(), &opened));
  platform::CloseNamedMutex(opened);
  platform::CloseNamedMutex(mutex);
  const std::string tooLong = longest + "x";
  EXPECT_FALSE(platform::CreateNamedMutex(tooLong.c_str(), false, &mutex));
  EXPECT_EQ(platform::LastError(), kErrFilenameTooLong);
  // Mappings have the same length limit and the same error as mutexes.
  EXPECT_FALSE(platform::CreateSharedMemory(tooLong.c_str(), 16, &mapping));
  EXPECT_EQ(platform::LastError(), kErrFilenameTooLong);
}

}  // namespace
