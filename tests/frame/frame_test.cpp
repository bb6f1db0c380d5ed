// The generic frame against a fake host: the walk, the five entry points,
// interface objects and their reference counting, registration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/module_entry.h"
#include "frame/registration.h"

namespace {

// --- a fake host ----------------------------------------------------------

struct FakeAllocator : IKemBlockAllocator {
  int failuresLeft = 0;  // the next N allocations fail
  // Blocks handed out and not yet freed; the tests read it to see whether an object's memory has
  // gone back.
  int live = 0;
  KemResult KEM_CALL QueryInterface(const KemGuid*, void**) override { return kKemNoInterface; }
  // The count is a constant because the allocator is a local or a member of the test's own data
  // and is not freed through Release.
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  void* KEM_CALL Allocate(uint32_t size) override {
    if (failuresLeft > 0) {
      --failuresLeft;
      return nullptr;
    }
    ++live;
    return std::malloc(size);
  }
  void KEM_CALL Free(void* block) override {
    --live;
    std::free(block);
  }
};

// The instance's own IKemUnknown, counting references.
struct FakeInstanceUnknown : IKemUnknown {
  // Starts at 1 for the instance itself, so whatever is above 1 is held by interface objects.
  // Reaching 0 deletes nothing.
  int refs = 1;
  KemResult KEM_CALL QueryInterface(const KemGuid*, void**) override { return kKemNoInterface; }
  uint32_t KEM_CALL AddRef() override { return static_cast<uint32_t>(++refs); }
  uint32_t KEM_CALL Release() override { return static_cast<uint32_t>(--refs); }
};

// The header points at members of the same struct, so a copy would still point into the original;
// use each instance in place. The header comes first, which makes the struct's address the
// header's address too.
struct FakeInstance {
  KemInstanceHeader header{};
  FakeInstanceUnknown self;
  FakeAllocator allocator;
  FakeInstance() {
    header.self = &self;
    header.allocator = &allocator;
  }
};

// --- a module under test ----------------------------------------------------

struct ITestPing : IKemUnknown {
  virtual int32_t KEM_CALL Ping() = 0;
};
constexpr KemGuid IID_ITestPing = {0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 5}};
// Differs from IID_ITestPing in the last byte alone, so a comparison that skips the end of the id
// would confuse the two.
constexpr KemGuid IID_ITestOther = {0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 6}};
constexpr KemGuid CLSID_First = {0xA0000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr KemGuid CLSID_Second = {0xA0000002, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
// In no row of kClasses, for the lookups that must fail.
constexpr KemGuid CLSID_Missing = {0xA0000003, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};

class TestPing : public kem::InterfaceObject<ITestPing> {
 public:
  int32_t KEM_CALL Ping() override { return 7; }
};

KemResult KEM_CALL CreateProc(void*) { return kKemOk; }
KemResult KEM_CALL DestroyProc(void*) { return kKemOk; }

const kem::InterfaceDef kFirstInterfaces[] = {{IID_ITestPing, 0x101, kem::CreatorOf<ITestPing, TestPing>()}};
// Both rows create a TestPing, so a result found under IID_ITestOther may be cast to ITestPing.
// Only this class offers IID_ITestOther, while IID_ITestPing is in both classes.
const kem::InterfaceDef kSecondInterfaces[] = {{IID_ITestOther, 0x201, kem::CreatorOf<ITestPing, TestPing>()},
                                               {IID_ITestPing, 0x202, kem::CreatorOf<ITestPing, TestPing>()}};
// The classes differ in version, size and number of interfaces, so an answer taken from the wrong
// row shows. The last number of a row is the length of its interface array and must change with
// it.
const kem::ClassDef kClasses[] = {
    {CLSID_First, 0x10, 100, CreateProc, DestroyProc, kFirstInterfaces, 1},
    {CLSID_Second, 0x20, 200, CreateProc, DestroyProc, kSecondInterfaces, 2},
};
const kem::ClassTable kTable{kClasses, 2};

// Uses the first field alone, which is enough to tell the test classes apart: CLSID_First gives
// "A0000001".
std::string Hex(const KemGuid& id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(id.d1));
  return text;
}

// --- the walk ---------------------------------------------------------------

struct Trace {
  std::vector<std::string> seen;
  // The entry, spelled as in seen, at which a visitor ends the walk. Left empty it matches no
  // entry, so the walk runs to its end.
  std::string stopAt;
};

KemResult TraceClass(void* context, const kem::ClassDef& cls) {
  auto* trace = static_cast<Trace*>(context);
  trace->seen.push_back("class " + Hex(cls.id));
  // 42 here against 43 in TraceInterface shows which of the two visitors ended a walk.
  return trace->stopAt == trace->seen.back() ? 42 : 0;
}

KemResult TraceInterface(void* context, const kem::ClassDef& cls, const kem::InterfaceDef& iface) {
  auto* trace = static_cast<Trace*>(context);
  trace->seen.push_back(Hex(cls.id) + " v" + std::to_string(iface.version));
  return trace->stopAt == trace->seen.back() ? 43 : 0;
}

TEST(ClassWalk, VisitsClassesThenTheirInterfacesInTableOrder) {
  Trace trace;
  EXPECT_EQ(kem::WalkClasses(kTable, nullptr, TraceClass, TraceInterface, &trace), 0);
  // The versions are written in decimal: 0x101 is 257, 0x201 is 513 and 0x202 is 514.
  const std::vector<std::string> expected = {"class A0000001", "A0000001 v257", "class A0000002", "A0000002 v513",
                                             "A0000002 v514"};
  EXPECT_EQ(trace.seen, expected);
}

TEST(ClassWalk, AGivenClassIdSkipsTheOthers) {
  Trace trace;
  // The interface visitor may be null; the class is then visited without its interfaces.
  kem::WalkClasses(kTable, &CLSID_Second, TraceClass, nullptr, &trace);
  EXPECT_EQ(trace.seen, std::vector<std::string>{"class A0000002"});
}

TEST(ClassWalk, AVisitorsNonZeroAnswerEndsTheWalkAndIsItsResult) {
  Trace trace;
  trace.stopAt = "A0000002 v513";
  EXPECT_EQ(kem::WalkClasses(kTable, nullptr, TraceClass, TraceInterface, &trace), 43);
  // The four are the first class, its one interface, the second class and the interface that
  // stopped the walk. "A0000002 v514" is not reached.
  EXPECT_EQ(trace.seen.size(), 4u);
}

// --- the entry points -------------------------------------------------------

TEST(ClassForm, GivesSizeAndProceduresOfTheClass) {
  uint32_t size = 0;
  KemCreateProc create = nullptr;
  KemDestroyProc destroy = nullptr;
  EXPECT_EQ(kem::GetClassForm(kTable, &CLSID_Second, &size, &create, &destroy), kKemOk);
  EXPECT_EQ(size, 200u);
  EXPECT_EQ(create, &CreateProc);
  EXPECT_EQ(destroy, &DestroyProc);
}

TEST(ClassForm, AnUnknownClassGivesNoClassAndLeavesTheOutputs) {
  // The starting values make a stray write visible: 12345 is no class's size, a non-null create
  // would show a clearing, and a null destroy would show a filling in.
  uint32_t size = 12345;
  KemCreateProc create = &CreateProc;
  KemDestroyProc destroy = nullptr;
  EXPECT_EQ(kem::GetClassForm(kTable, &CLSID_Missing, &size, &create, &destroy), kKemNoClass);
  EXPECT_EQ(size, 12345u);
  EXPECT_EQ(create, &CreateProc);
  EXPECT_EQ(destroy, nullptr);
}

TEST(EntryPoints, NullIdsFindNothing) {
  uint32_t size = 7;
  KemCreateProc create = nullptr;
  KemDestroyProc destroy = nullptr;
  EXPECT_EQ(kem::GetClassForm(kTable, nullptr, &size, &create, &destroy), kKemNoClass);
  EXPECT_EQ(size, 7u);
  FakeInstance instance;
  void* out = nullptr;
  // A null class id alone means any class, as the GetInterface test shows; it is the null
  // interface id that finds nothing. The owner's count of 1 shows that no reference stayed behind.
  EXPECT_EQ(kem::GetInterface(kTable, &instance, nullptr, nullptr, &out), kKemNoInterface);
  EXPECT_EQ(instance.self.refs, 1);
}

TEST(ClassInfo, OneUnknownRowPerClassThenItsInterfacesThenAZeroRow) {
  FakeAllocator allocator;
  kem::ClassInfoRow* rows = nullptr;
  ASSERT_EQ(kem::GetClassInfo(kTable, &allocator, &rows), kKemOk);
  ASSERT_NE(rows, nullptr);
  struct Expected {
    KemGuid cls;
    uint32_t classVersion;
    KemGuid iface;
    uint32_t interfaceVersion;
  };
  const Expected expected[] = {
      {CLSID_First, 0x10, IID_IKemUnknown, 1},  {CLSID_First, 0x10, IID_ITestPing, 0x101},
      {CLSID_Second, 0x20, IID_IKemUnknown, 1}, {CLSID_Second, 0x20, IID_ITestOther, 0x201},
      {CLSID_Second, 0x20, IID_ITestPing, 0x202},
  };
  // The first class gives 1 + 1 rows and the second 1 + 2, which makes five; the row after them,
  // at index 5, is the zero row that ends the list.
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(rows[i].classId == expected[i].cls);
    EXPECT_EQ(rows[i].classVersion, expected[i].classVersion);
    EXPECT_TRUE(rows[i].interfaceId == expected[i].iface);
    EXPECT_EQ(rows[i].interfaceVersion, expected[i].interfaceVersion);
  }
  const KemGuid zero{};
  EXPECT_TRUE(rows[5].classId == zero);
  EXPECT_TRUE(rows[5].interfaceId == zero);
  // The rows belong to the caller, who gives them back to the allocator passed in.
  allocator.Free(rows);
}

TEST(ClassInfo, AFailedAllocationGivesOutOfMemoryAndNull) {
  FakeAllocator allocator;
  allocator.failuresLeft = 1;
  // An arbitrary non-null address that is not read through; it is there to show that the failure
  // clears the pointer.
  kem::ClassInfoRow* rows = reinterpret_cast<kem::ClassInfoRow*>(&allocator);
  EXPECT_EQ(kem::GetClassInfo(kTable, &allocator, &rows), kKemOutOfMemory);
  EXPECT_EQ(rows, nullptr);
}

TEST(GetInterface, FindsTheInterfaceInTheGivenClassOrAnyClass) {
  FakeInstance instance;
  void* out = nullptr;
  // The table does have IID_ITestOther, but in the second class, so a given class id must limit
  // the search.
  EXPECT_EQ(kem::GetInterface(kTable, &instance, &CLSID_First, &IID_ITestOther, &out),
            kKemNoInterface);
  EXPECT_EQ(kem::GetInterface(kTable, &instance, nullptr, &IID_ITestOther, &out), kKemOk);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(static_cast<ITestPing*>(out)->Ping(), 7);
  static_cast<ITestPing*>(out)->Release();
}

// --- interface objects ------------------------------------------------------

TEST(InterfaceObject, CreationHoldsTwoOwnerReferencesAndCountsTheObject) {
  FakeInstance instance;
  // The object count belongs to the module and not to an instance, so it is compared with its
  // value at the start.
  const int32_t before = kem::ModuleObjectCount();
  void* out = nullptr;
  ASSERT_EQ(kem::GetInterface(kTable, &instance, nullptr, &IID_ITestPing, &out), kKemOk);
  // One reference is the instance's own and two are the new object's.
  EXPECT_EQ(instance.self.refs, 3);
  EXPECT_EQ(kem::ModuleObjectCount(), before + 1);
  EXPECT_EQ(kem::CanUnloadNow(), kKemStillInUse);

  auto* ping = static_cast<ITestPing*>(out);
  // An AddRef on the object takes one more on the owner as well, from 3 to 4. The two Release
  // calls below undo it all: 4 - 1 - 2 = 1.
  EXPECT_EQ(ping->AddRef(), 2u);
  EXPECT_EQ(instance.self.refs, 4);

  // The first Release keeps the object and releases the owner once...
  EXPECT_EQ(ping->Release(), 1u);
  EXPECT_EQ(instance.self.refs, 3);
  EXPECT_EQ(instance.allocator.live, 1);

  // ...the second frees it and releases the owner twice.
  EXPECT_EQ(ping->Release(), 0u);
  EXPECT_EQ(instance.self.refs, 1);
  EXPECT_EQ(instance.allocator.live, 0);
  EXPECT_EQ(kem::ModuleObjectCount(), before);
  // The answer is for the whole module, so an object leaked by an earlier test in the same process
  // could spoil it.
  EXPECT_EQ(kem::CanUnloadNow(), kKemOk);
}

TEST(InterfaceObject, QueryInterfaceGoesToTheOwner) {
  FakeInstance instance;
  void* out = nullptr;
  ASSERT_EQ(kem::GetInterface(kTable, &instance, nullptr, &IID_ITestPing, &out), kKemOk);
  auto* ping = static_cast<ITestPing*>(out);
  void* other = &instance;
  // The fake owner knows no interface, so the object's answer is its.
  EXPECT_EQ(ping->QueryInterface(&IID_ITestPing, &other), kKemNoInterface);
  ping->Release();
}

// A new-handler takes no arguments, so it reaches the allocator and its counter through globals.
// The test sets both before it installs the handler.
int gHandlerCalls = 0;
FakeAllocator* gHandlerAllocator = nullptr;
void FreeUpMemory() {
  ++gHandlerCalls;
  // The first call changes nothing, so the allocation has to fail again before the second call
  // lets it through.
  if (gHandlerCalls == 2) gHandlerAllocator->failuresLeft = 0;
}

TEST(InterfaceObject, AFailedAllocationRetriesWhileAnOutOfMemoryHandlerExists) {
  FakeInstance instance;
  // Far more failures than the retries use up, so only the handler can bring success. The first
  // try fails (99 left), handler call 1; the second fails (98 left), handler call 2 sets 0; the
  // third succeeds.
  instance.allocator.failuresLeft = 100;
  gHandlerAllocator = &instance.allocator;
  gHandlerCalls = 0;
  std::new_handler previous = std::set_new_handler(FreeUpMemory);
  void* out = nullptr;
  EXPECT_EQ(kem::GetInterface(kTable, &instance, nullptr, &IID_ITestPing, &out), kKemOk);
  // The handler is process-wide. It is put back before the ASSERT below, which could leave the
  // test early and let later tests run with a handler whose allocator is gone.
  std::set_new_handler(previous);
  EXPECT_EQ(gHandlerCalls, 2);
  ASSERT_NE(out, nullptr);
  static_cast<ITestPing*>(out)->Release();
}

TEST(InterfaceObject, WithoutAHandlerAFailedAllocationGivesOutOfMemory) {
  FakeInstance instance;
  // One failure is enough: a retry would succeed, and the expected out-of-memory answer would not
  // come.
  instance.allocator.failuresLeft = 1;
  std::new_handler previous = std::set_new_handler(nullptr);
  const int32_t before = kem::ModuleObjectCount();
  void* out = &instance;
  EXPECT_EQ(kem::GetInterface(kTable, &instance, nullptr, &IID_ITestPing, &out), kKemOutOfMemory);
  std::set_new_handler(previous);
  EXPECT_EQ(out, nullptr);
  // The failed creation leaves neither an owner reference nor a counted object behind.
  EXPECT_EQ(instance.self.refs, 1);
  EXPECT_EQ(kem::ModuleObjectCount(), before);
}

// --- registration -----------------------------------------------------------

constexpr KemResult kPutFailed = static_cast<KemResult>(0x80040099u);
// Different from kPutFailed, so that a case can tell which step's failure RegisterEntry passed on.
constexpr KemResult kAddFailed = static_cast<KemResult>(0x80040077u);

// log and failAt have no initial value; set both before the first Put.
struct FakeEntry : IKemRegistryEntry {
  std::vector<std::string>* log;
  int failAt;  // the put (from 1) that fails, 0 for none
  int puts = 0;
  int refs = 1;
  KemResult KEM_CALL QueryInterface(const KemGuid*, void**) override { return kKemNoInterface; }
  uint32_t KEM_CALL AddRef() override { return static_cast<uint32_t>(++refs); }
  uint32_t KEM_CALL Release() override { return static_cast<uint32_t>(--refs); }
  KemResult KEM_CALL Put(int32_t type, const void*, uint32_t size, const char* key) override {
    // Notes key, type and size, but not the bytes, so the tests do not check a value's content.
    log->push_back(std::string(key) + ":" + std::to_string(type) + ":" + std::to_string(size));
    // Counted before the comparison, so the first put is 1 and a failAt of 0 never matches. A
    // failing put is in the log too.
    return ++puts == failAt ? kPutFailed : kKemOk;
  }
};

struct FakeCache : IKemRegistryCache {
  FakeEntry entry;
  KemResult addResult = kKemOk;
  KemResult KEM_CALL QueryInterface(const KemGuid*, void**) override { return kKemNoInterface; }
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  KemResult KEM_CALL AddEntry(void*, const KemGuid*, const KemGuid*, IKemRegistryEntry** out) override {
    if (addResult != kKemOk) return addResult;
    // The caller gets a reference of its own, which takes the count from 1 to 2 until it is
    // released.
    entry.AddRef();
    *out = &entry;
    return kKemOk;
  }
};

TEST(Registration, PutsInOrderAndStopsAtTheFirstFailure) {
  struct Case {
    int failAt;
    KemResult addResult;
    KemResult expected;
    std::vector<std::string> puts;
  };
  // In the second case the first put fails, so "safeForCorvane" must be missing from the log. In
  // the third AddEntry gives no entry, so there is nothing to put into.
  const Case cases[] = {
      {0, kKemOk, kKemOk, {"msgTable:9:0", "safeForCorvane:6:1"}},
      {1, kKemOk, kPutFailed, {"msgTable:9:0"}},
      {0, kAddFailed, kAddFailed, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    FakeCache cache;
    cache.addResult = c.addResult;
    cache.entry.log = &log;
    cache.entry.failAt = c.failAt;
    const kem::RegistryPut puts[] = {kem::MsgTablePut("modlet X\n"), kem::SafeForCorvanePut()};
    EXPECT_EQ(kem::RegisterEntry(&cache, nullptr, CLSID_First, IID_ITestPing, puts, 2), c.expected);
    EXPECT_EQ(log, c.puts);
    // Back at the starting count, also after a failed put.
    EXPECT_EQ(cache.entry.refs, 1) << "the entry is released";
  }
}

}  // namespace
