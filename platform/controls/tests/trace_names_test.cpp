// The controls' messages appear by name in PLATFORM_TRACE's lines.
#include "platform/controls/tests/control_test_util.h"
#include "platform/core/trace.h"

namespace controltest {
namespace {

// Checks that MessageName gives each constant's own name, and that WM_APP + 2 comes out as WM_APP
// plus a hexadecimal offset.
TEST(TraceNames, ControlMessagesByName) {
  const std::pair<UINT, const char*> kNames[] = {
      {BM_CLICK, "BM_CLICK"},         {CB_ADDSTRING, "CB_ADDSTRING"}, {CB_GETLBTEXT, "CB_GETLBTEXT"},
      {EM_SETSEL, "EM_SETSEL"},       {STM_SETICON, "STM_SETICON"},   {MN_GETHMENU, "MN_GETHMENU"},
      {WM_SETTEXT, "WM_SETTEXT"},     {WM_APP + 2, "WM_APP+0x2"},
  };
  for (const auto& [nMsg, pszName] : kNames) EXPECT_EQ(core::MessageName(nMsg), pszName);
}

class TraceControlTest : public ControlTest {
 protected:
  void TearDown() override {
    // The sink writes to a vector local to the test body, which is gone by now, so tracing stops
    // before the base teardown can cause more messages.
    core::SetTraceAreas(0);
    core::SetTraceSink(nullptr);
    ControlTest::TearDown();
  }
};

TEST_F(TraceControlTest, AControlMessageLine) {
  HWND h = Make(WC_COMBOBOXA, "", CBS_DROPDOWNLIST, RECT{4, 4, 100, 100}, 101);
  std::vector<std::string> aLines;
  core::SetTraceSink([&](std::string_view line) { aLines.emplace_back(line); });
  // Switched on only after Make, so creating the window adds no lines and the one send below
  // accounts for the single line expected.
  core::SetTraceAreas(core::kTraceMessages);
  SendMessageA(h, CB_GETCOUNT, 0, 0);
  ASSERT_EQ(aLines.size(), 1u);
  EXPECT_EQ(aLines[0], "trace msg " + core::TraceWindow(h) + " CB_GETCOUNT wParam=0x0 lParam=0x0 result=0x0");
  EXPECT_EQ(core::TraceWindow(h).rfind("ComboBox 0x", 0), 0u);
}

}  // namespace
}  // namespace controltest
