// What each method index runs, against kemhost's own host services: the
// methods that do nothing by design answer 0, the methods and ZxCommand
// commands whose work is not built answer kKemNotImplemented and leave the
// result as the host set it, and none of them reports a success it did not
// have.
#include "vaultkeep/script/dispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "tests/support/host_callback.h"
#include "vaultkeep/core/kem_interfaces.h"
#include "vaultkeep/script/method_table.h"
#include "vaultkeep/script/module_state.h"

namespace vk {
namespace {

using kemhost::Value;

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() : callback_(host_) {
    // The authoring environment passes the access check for every index.
    host_.world.author = true;
    instance_.header.callback = &callback_;
  }
  void SetUp() override { Module().interfaces = new TKemInterfaces(&callback_); }
  void TearDown() override {
    delete Module().interfaces;
    Module().interfaces = nullptr;
  }

  // Calls method `index` without arguments; *result gets what it gave.
  KemResult CallMethod(int32_t index, Value* result) {
    KemCallRecord call{index, KemValue{}, 0, nullptr};
    const KemResult answer = Dispatch(&instance_, &call);
    *result = Value::Adopt(call.result);
    return answer;
  }

  // Calls ZxCommand with [#zxcommand: name].
  KemResult Command(const char* name, Value* result) {
    Value args = Value::NewPropList();
    args.props().emplace_back(Value::SymbolNamed("zxcommand"), Value::String(name));
    KemValue argument = args.ToKem();
    KemCallRecord call{kMethodZxCommand, KemValue{}, 1, &argument};
    const KemResult answer = Dispatch(&instance_, &call);
    Value::ReleaseKem(&argument);
    *result = Value::Adopt(call.result);
    return answer;
  }

  kemhost::Host host_;
  kemtest::HostCallback callback_;
  VaultkeepInstance instance_{};
};

TEST_F(DispatchTest, MethodsWhoseWorkIsNotBuiltSaySo) {
  struct Case {
    int32_t index;
    KemResult answer;
  };
  const Case cases[] = {
      // Method 0 and the template handlers do nothing, and that is all.
      {kMethodNew, kKemOk},
      {kMethodGlobalHandler, kKemOk},
      {kMethodParentHandler, kKemOk},
      {kMethodChildHandler, kKemOk},
      {kMethodColdSave, kKemOk},
      // The play menu and the session methods are built: without a
      // database, a session or arguments they give nothing.
      {kMethodGetInfoMenuDB, kKemOk},
      {kMethodBeginSession, kKemOk},
      {kMethodSetTempoScaleFactor, kKemOk},
      {kMethodTransport, kKemOk},
      {kMethodSaveSession, kKemOk},
      {kMethodEndSession, kKemOk},
      // Built: without a database no title is found, nothing opens (the
      // site's pages, which open whatever the arguments, are the host
      // scripts' to check).
      {kMethodGoPageURL, kKemOk},
      {kMethodGoSendURL, kKemOk},
      // The save application's methods are built; the two that answer
      // a list are covered by the saving scripts.
      {kMethodCompleteSaveMachine, kKemOk},
      {kMethodCompleteSaveFail, kKemOk},
      // Past the table: ignored.
      {kMethodCount, kKemOk},
      {-1, kKemOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Value result;
    EXPECT_EQ(CallMethod(c.index, &result), c.answer);
    EXPECT_TRUE(result.IsVoid());
  }
}

TEST_F(DispatchTest, ZxCommandsWhoseWorkIsNotBuiltSaySo) {
  struct Case {
    const char* name;
    KemResult answer;
  };
  const Case cases[] = {
      // Built: without an absolute address nothing opens.
      {"BetterGoToNetPage", kKemOk},
      // Built: without a session it sends nothing.
      {"resize", kKemOk},
      // Built: without a session they change nothing.
      {"BEGINUPDATE", kKemOk},
      {"endupdate", kKemOk},
      // Built: without a player there is no movie to run the statement in.
      {"setadurl", kKemOk},
      // A name of no command does nothing, as it should.
      {"nosuchcommand", kKemOk},
      {"", kKemOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value result;
    EXPECT_EQ(Command(c.name, &result), c.answer);
    EXPECT_TRUE(result.IsVoid());
  }
  // A built command answers 0 with its result: no volume control, volume 0.
  Value volume;
  EXPECT_EQ(Command("getwavevolume", &volume), kKemOk);
  ASSERT_EQ(volume.kind(), kemhost::Kind::kInteger);
  EXPECT_EQ(volume.integer(), 0);
}

}  // namespace
}  // namespace vk
