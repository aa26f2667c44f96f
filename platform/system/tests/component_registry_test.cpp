/*
 * Tests the text form of class ids and the registry that maps an id to a factory. A small
 * component defined here stands behind the factories, so that a property, a method result and an
 * event can be followed from end to end through the dispatch interface. The registry outlives a
 * single test, and two tests use the same id, so each unregisters it before it ends.
 */
#include "platform/system/component_registry.h"

#include <gtest/gtest.h>

namespace {

const char kTestClsidText[] = "{12345678-9ABC-DEF0-1122-334455667788}";

// Property 1 stores a VT_I4 value; method 2, called without arguments, returns it and fires event
// 7 with the same value. Other ids, and a property value of another type, are refused with false.
class EchoComponent : public IDispatchObject {
 public:
  bool SetProperty(DISPID dispid, const VARIANT& value) override {
    if (dispid != 1 || value.vt != VT_I4) return false;
    m_nValue = value.lVal;
    return true;
  }
  bool Invoke(DISPID dispid, const std::vector<VARIANT>& args, VARIANT* result) override {
    if (dispid != 2 || !args.empty()) return false;
    if (result != nullptr) *result = VariantFromI4(m_nValue);
    // The sink runs inside Invoke, before it returns, which is why the test can check the event
    // right after the call.
    if (m_fnSink) m_fnSink(7, {VariantFromI4(m_nValue)});
    return true;
  }
  void SetEventSink(DispatchEventSink sink) override { m_fnSink = std::move(sink); }

 private:
  LONG m_nValue = 0;
  DispatchEventSink m_fnSink;
};

TEST(ComponentRegistryTest, ClsidTextRoundTripsInEitherCase) {
  CLSID id{};
  ASSERT_TRUE(CLSIDFromString("{90f929db-b6d8-493c-bbe4-c6c5afe12467}", &id));
  EXPECT_EQ(id.Data1, 0x90F929DBu);
  EXPECT_EQ(id.Data2, 0xB6D8);
  EXPECT_EQ(id.Data3, 0x493C);
  // Data4 holds bytes in the order of the text: "bbe4" gives 0xBB, then 0xE4.
  EXPECT_EQ(id.Data4[0], 0xBB);
  EXPECT_EQ(id.Data4[1], 0xE4);
  EXPECT_EQ(id.Data4[7], 0x67);
  EXPECT_EQ(StringFromCLSID(id), "{90F929DB-B6D8-493C-BBE4-C6C5AFE12467}");
}

TEST(ComponentRegistryTest, MalformedClsidTextIsRefused) {
  // Each text breaks one rule: empty, no braces, a digit short, a digit too many, a letter in
  // place of a hyphen, a digit that is not hexadecimal, round brackets.
  const char* bad[] = {"",
                       "90F929DB-B6D8-493C-BBE4-C6C5AFE12467",
                       "{90F929DB-B6D8-493C-BBE4-C6C5AFE1246}",
                       "{90F929DB-B6D8-493C-BBE4-C6C5AFE124677}",
                       "{90F929DBXB6D8-493C-BBE4-C6C5AFE12467}",
                       "{90F929DB-B6D8-493C-BBE4-C6C5AFE1246G}",
                       "(90F929DB-B6D8-493C-BBE4-C6C5AFE12467)"};
  for (const char* text : bad) {
    // Starts from nonzero fields, so that a partly written result would show.
    CLSID id{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const CLSID before = id;
    EXPECT_FALSE(CLSIDFromString(text, &id)) << text;
    EXPECT_EQ(id, before) << text;
  }
}

TEST(ComponentRegistryTest, CreatesRegisteredComponentsAndNullForUnknownOnes) {
  CLSID id{};
  ASSERT_TRUE(CLSIDFromString(kTestClsidText, &id));
  EXPECT_EQ(CreateComponent(id), nullptr);
  // An empty factory is refused and must not take the id, which the next line registers.
  EXPECT_FALSE(RegisterComponent(id, ComponentFactory()));
  ASSERT_TRUE(RegisterComponent(id, [] { return std::make_unique<EchoComponent>(); }));
  EXPECT_TRUE(IsComponentRegistered(id));

  std::unique_ptr<IDispatchObject> a = CreateComponent(kTestClsidText);
  std::unique_ptr<IDispatchObject> b = CreateComponent(id);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());

  // The dispatch interface carries properties, results and events.
  DISPID firedEvent = 0;
  LONG firedValue = 0;
  a->SetEventSink([&](DISPID event, const std::vector<VARIANT>& params) {
    firedEvent = event;
    // A failed ASSERT here leaves only the lambda; the checks on firedEvent and firedValue below
    // then still run.
    ASSERT_EQ(params.size(), 1u);
    firedValue = params[0].lVal;
  });
  EXPECT_TRUE(a->SetProperty(1, VariantFromI4(42)));
  EXPECT_FALSE(a->SetProperty(1, VariantFromI2(42)));
  VARIANT result;
  EXPECT_TRUE(a->Invoke(2, {}, &result));
  EXPECT_EQ(result.lVal, 42);
  EXPECT_EQ(firedEvent, 7);
  EXPECT_EQ(firedValue, 42);
  VARIANT unused;
  // EchoComponent does not override GetProperty, so this tests the answer of the base class.
  EXPECT_FALSE(a->GetProperty(1, &unused));

  EXPECT_EQ(CreateComponent("{00000000-0000-0000-0000-000000000000}"), nullptr);
  EXPECT_EQ(CreateComponent("not a class id"), nullptr);
  EXPECT_TRUE(UnregisterComponent(id));
  EXPECT_FALSE(UnregisterComponent(id));
  EXPECT_EQ(CreateComponent(id), nullptr);
}

TEST(ComponentRegistryTest, RegisteringAgainReplacesTheFactory) {
  CLSID id{};
  ASSERT_TRUE(CLSIDFromString(kTestClsidText, &id));
  int made = 0;
  // A factory may itself return null, and CreateComponent passes that on.
  RegisterComponent(id, [] { return std::unique_ptr<IDispatchObject>(); });
  EXPECT_EQ(CreateComponent(id), nullptr);
  RegisterComponent(id, [&made] {
    ++made;
    return std::make_unique<EchoComponent>();
  });
  EXPECT_NE(CreateComponent(id), nullptr);
  EXPECT_EQ(made, 1);
  // The factory holds a reference to the local variable made, so it has to leave the registry
  // before the test returns.
  UnregisterComponent(id);
}

}  // namespace
