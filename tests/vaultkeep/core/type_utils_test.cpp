// Host value conversion against kemhost's own host services.
#include "vaultkeep/core/type_utils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/support/host_callback.h"

namespace vk {
namespace {

using kemhost::Value;

using Callback = kemtest::HostCallback;

// Each test gets a host, callback and converter of its own. Expected results are compared as the
// host's printed text, so a failure shows the whole value and not just one field.
class TypeUtilsTest : public ::testing::Test {
 protected:
  TypeUtilsTest() : callback_(host_), interfaces_(&callback_), utils_(&interfaces_) {}

  // Entries are appended in the order given and without looking for an equal key, so a test can
  // pass both "name" and "NAME" and leave it to the conversion to settle them.
  static Value PropList(std::vector<std::pair<std::string, Value>> entries) {
    Value list = Value::NewPropList();
    for (auto& entry : entries) list.props().emplace_back(Value::SymbolNamed(entry.first), entry.second);
    return list;
  }

  // What a made value holds, as kemhost prints it. kemhost prints a symbol
  // with the first spelling it saw, which depends on the tests run before:
  // symbol names are shown in lower case.
  static std::string Printed(KemValue* made) {
    // The made value is taken over here and the caller's record is then blanked, which is why one
    // `made` can serve several Make calls in a row.
    const Value value = Value::Adopt(*made);
    *made = KemValue{};
    std::string text = kemhost::Literal(value);
    bool inSymbol = false;
    // A "#" switches lower-casing on, and the first character that is not a letter, digit or "_"
    // switches it off. In [#Kind: "X"] the colon ends the symbol, so the result is [#kind: "X"]
    // and the quoted X keeps its case.
    for (char& c : text) {
      if (c == '#') {
        inSymbol = true;
      } else if (inSymbol && (std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
        // The cast to unsigned char matters: the cctype functions are undefined for negative
        // values, which a plain char may hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      } else {
        inSymbol = false;
      }
    }
    return text;
  }

  // The map hands out each value as a plain word, which is really a pointer to a TDataValue.
  // Numbers get a "#" in front so that the number 3 ("#3") cannot be mistaken for the text "3",
  // and each entry ends in a blank.
  static std::string Shown(const TDataValueMap& map) {
    std::string text;
    map.ForEachEntry([&](const TString& key, uintptr_t word) {
      const TDataValue& v = *reinterpret_cast<const TDataValue*>(word);
      text += std::string(key.Text()) + "=" + (v.IsNumber() ? "#" + std::to_string(v.NumberValue()) : v.TextValue().Text()) + " ";
    });
    return text;
  }

  // The order of these members matters: each one below is built on the address of, or a reference
  // to, the one above. They are built from the top down and destroyed from the bottom up, so the
  // host outlives its users.
  kemhost::Host host_;
  Callback callback_;
  TKemInterfaces interfaces_;
  TTypeUtils utils_;
};

TEST_F(TypeUtilsTest, APropertyListBecomesAMapOfNumbersAndTexts) {
  const Value list = PropList({{"Title", Value::String("X")},
                               {"Count", Value::Integer(3)},
                               {"Ratio", Value::Float(1.5)},
                               {"Kind", Value::SymbolNamed("Arcade")},
                               {"CategoryName", Value::String("Games")}});
  const KemValue lent = list.Lend();
  // MapOf returns a map on the heap that the caller must delete.
  TDataValueMap* map = utils_.MapOf(lent);
  // Keys lower-cased and in key order; the float and the symbol arrive as
  // the host's text of them.
  EXPECT_EQ(Shown(*map), "categoryname=Games count=#3 kind=Arcade ratio=1.5000 title=X ");
  delete map;
}

TEST_F(TypeUtilsTest, ALaterEntryWithTheSameKeyReplacesAnEarlierOne) {
  // The two keys differ only in case, so both become "name". The values differ in type as well, so
  // "#2" shows that the later entry replaced the earlier one whole.
  const Value list = PropList({{"name", Value::String("first")}, {"NAME", Value::Integer(2)}});
  const KemValue lent = list.Lend();
  TDataValueMap* map = utils_.MapOf(lent);
  EXPECT_EQ(Shown(*map), "name=#2 ");
  delete map;
}

TEST_F(TypeUtilsTest, AMapBecomesAPropertyListInKeyOrder) {
  TDataValueMap map;
  // "b" is set before "a", so the expected order can only come from the keys and not from the
  // order of insertion.
  map.SetValue("b", TDataValue::Text("two"));
  map.SetValue("a", TDataValue::Number(1));
  KemValue made{};
  utils_.MakePropList(map, &made);
  EXPECT_EQ(Printed(&made), "[#a: 1, #b: \"two\"]");

  TDataValueMap empty;
  // An empty map must still give a property list: "[:]" is the empty one, while "[]" would be an
  // empty plain list.
  utils_.MakePropList(empty, &made);
  EXPECT_EQ(Printed(&made), "[:]");
}

TEST_F(TypeUtilsTest, ASymbolListBecomesAGroupOfLowerCaseNames) {
  Value list = Value::NewList();
  list.items().push_back(Value::SymbolNamed("Name"));
  list.items().push_back(Value::SymbolNamed("Date"));
  const KemValue lent = list.Lend();
  TPtrGroup<TString>* names = utils_.NamesOf(lent);
  // ASSERT ends the test on a wrong count, before At is called with an index that may not exist.
  ASSERT_EQ(names->Count(), 2);
  EXPECT_STREQ(names->At(0)->Text(), "name");
  EXPECT_STREQ(names->At(1)->Text(), "date");
  delete names;
}

TEST_F(TypeUtilsTest, MapsOfAResultBecomeAListOfPropertyListsInKeyOrder) {
  // TMap holds bare words and cannot know that they are pointers, so it is given the function that
  // deletes the inner maps.
  TMap results([](uintptr_t word) { delete reinterpret_cast<TDataValueMap*>(word); });
  auto* second = new TDataValueMap;
  second->SetValue("moviename", TDataValue::Text("Zap"));
  auto* first = new TDataValueMap;
  first->SetValue("moviename", TDataValue::Text("Ace"));
  first->SetValue("position", TDataValue::Number(1));
  // Key "2" goes in before "1", so the expected list shows the order of the keys.
  results.Set("2", reinterpret_cast<uintptr_t>(second));
  results.Set("1", reinterpret_cast<uintptr_t>(first));
  KemValue made{};
  utils_.MakeListOfMaps(results, &made);
  EXPECT_EQ(Printed(&made), "[[#moviename: \"Ace\", #position: 1], [#moviename: \"Zap\"]]");

  TMap none;
  utils_.MakeListOfMaps(none, &made);
  EXPECT_EQ(Printed(&made), "[]");
}

TEST_F(TypeUtilsTest, MakesTextsSymbolsAndPropertyLists) {
  KemValue made{};
  utils_.MakePropListWithText("CategoryName", "Games", &made);
  EXPECT_EQ(Printed(&made), "[#categoryname: \"Games\"]");
  utils_.MakeSymbolValue("GetInfo", &made);
  EXPECT_EQ(Printed(&made), "#getinfo");
  utils_.MakeTextValue("a b", &made);
  EXPECT_EQ(Printed(&made), "\"a b\"");
  utils_.MakeIntegerValue(-7, &made);
  EXPECT_EQ(Printed(&made), "-7");

  Value outer = Value::NewPropList();
  // The lent record refers to the same list as `outer`: what is appended through it is seen in
  // `outer` below.
  KemValue outerLent = outer.Lend();
  TDataValueMap inner;
  inner.SetValue("x", TDataValue::Number(5));
  utils_.AppendMapAsProp(&outerLent, "Row", inner);
  // Printed takes over the record it is given, so it gets one from ToKem and not the lent record,
  // whose list still belongs to `outer`.
  KemValue outerCopy = outer.ToKem();
  EXPECT_EQ(Printed(&outerCopy), "[#row: [#x: 5]]");
}

TEST_F(TypeUtilsTest, ARectComesFromThePlayersRectHandler) {
  KemValue made{};
  utils_.MakeRect(0, 20, 1024, 748, &made);
  EXPECT_EQ(Printed(&made), "rect(0, 20, 1024, 748)");
}

TEST_F(TypeUtilsTest, ArgumentsAreReadByPositionFromOne) {
  // The arguments are only lent from these values, so the array has to live as long as the call
  // record is used.
  const Value values[] = {Value::SymbolNamed("Movies"), Value::String("x"), Value::Integer(5), Value::Float(0.25)};
  KemValue args[4];
  for (int i = 0; i < 4; ++i) args[i] = values[i].Lend();
  const KemCallRecord call{12, KemValue{}, 4, args};
  EXPECT_STREQ(utils_.ArgSymbolName(call, 1).Text(), "movies");
  EXPECT_STREQ(utils_.ArgText(call, 2).Text(), "x");
  EXPECT_EQ(utils_.ArgInteger(call, 3), 5);
  EXPECT_DOUBLE_EQ(utils_.ArgDouble(call, 4), 0.25);
  // Past the count, or before the first: the starting state.
  EXPECT_STREQ(utils_.ArgText(call, 5).Text(), "");
  // Position 1 is args[0], so 0 lies before the first argument, just as 5 lies past the count of
  // 4.
  EXPECT_EQ(utils_.ArgInteger(call, 0), 0);
  // A missing argument still gives a new, empty map and not null, and the caller deletes it as
  // usual.
  TDataValueMap* map = utils_.ArgMap(call, 9);
  EXPECT_EQ(map->Count(), 0);
  delete map;
}

TEST(TypeUtilsWithoutHost, EveryConversionGivesItsStartingState) {
  TTypeUtils utils(nullptr);
  // The 42 makes the expected zero meaningful: it cannot have been read from the value.
  const KemValue value{1, 0, 42};
  EXPECT_STREQ(utils.TextOf(value).Text(), "");
  EXPECT_EQ(utils.IntegerOf(value), 0);
  EXPECT_EQ(utils.SymbolOf("x"), 0u);
  TDataValueMap* map = utils.MapOf(value);
  EXPECT_EQ(map->Count(), 0);
  delete map;
  // The record is filled with sevens beforehand to show that, without a host, the Make call leaves
  // it untouched. Callers must therefore set up the record themselves.
  KemValue made{7, 0, 7};
  utils.MakeTextValue("x", &made);
  EXPECT_EQ(made.type, 7u);
}

// A host that offers some services and records the order of releases.
class RecordingHost : public IKemHostCallback {
 public:
  // Recorders live inside the host's vector, so Release only notes the name and deletes nothing.
  // They implement just the three IKemUnknown methods, so nothing else may be called through the
  // pointers handed out.
  struct Recorder : IKemUnknown {
    RecordingHost* host;
    std::string name;
    KemResult KEM_CALL QueryInterface(const KemGuid*, void**) override { return kKemNoInterface; }
    uint32_t KEM_CALL AddRef() override { return 2; }
    uint32_t KEM_CALL Release() override {
      host->released.push_back(name);
      return 1;
    }
  };

  RecordingHost() {
    const std::pair<const KemGuid*, const char*> offered[] = {{&IID_IKemTypeServices, "types"},
                                                              {&IID_IKemTitleMachine, "titlemachine"},
                                                              {&IID_IKemHandleServices, "handles"}};
    // All recorders are added before any pointer to one is given out. Growing the vector later
    // would move them and leave those pointers dangling.
    for (const auto& o : offered) services.push_back({o.first, Recorder{}});
    for (size_t i = 0; i < 3; ++i) {
      services[i].second.host = this;
      services[i].second.name = offered[i].second;
    }
  }
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override {
    // Refused requests are noted too, so the test can check the full order of asking.
    asked.push_back(iid);
    for (auto& s : services) {
      if (*s.first == *iid) {
        *out = &s.second;
        return kKemOk;
      }
    }
    *out = nullptr;
    return kKemNoInterface;
  }
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  KemResult KEM_CALL CreateInstance(const KemGuid*, const KemGuid*, void**) override { return kKemNoClass; }
  KemResult KEM_CALL UseModuleResources(void*, void**) override { return kKemOk; }
  KemResult KEM_CALL RestoreResources(void*) override { return kKemOk; }

  std::vector<std::pair<const KemGuid*, Recorder>> services;
  std::vector<const KemGuid*> asked;
  std::vector<std::string> released;
};

TEST(KemInterfaces, AsksForTheEightServicesInOrderAndReleasesWhatItGot) {
  // The host is declared outside the inner block, so the interfaces are destroyed, and their
  // releases recorded, while it still exists.
  RecordingHost host;
  {
    TKemInterfaces interfaces(&host);
    EXPECT_NE(interfaces.types, nullptr);
    EXPECT_EQ(interfaces.lists, nullptr);
    EXPECT_NE(interfaces.titleMachine, nullptr);
    // The host is itself a callback, but this member is filled only by asking for the service,
    // which this host refuses.
    EXPECT_EQ(interfaces.callback, nullptr);
  }
  const KemGuid* expected[] = {&IID_IKemTypeServices,    &IID_IKemListServices,         &IID_IKemTitleMachine,
                               &IID_IKemPlayerServices,  &IID_IKemScriptValues,         &IID_IKemNotificationRegistry,
                               &IID_IKemHandleServices,  &IID_IKemHostCallback};
  ASSERT_EQ(host.asked.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_TRUE(*host.asked[i] == *expected[i]) << i;
  // Releases follow the order of asking, and the five refused services do not appear.
  EXPECT_EQ(host.released, (std::vector<std::string>{"types", "titlemachine", "handles"}));
}

}  // namespace
}  // namespace vk
