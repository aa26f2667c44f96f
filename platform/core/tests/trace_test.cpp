/*
 * Checks the trace switch and the exact text of the trace lines. The first test parses area lists
 * alone; the others run on the headless platform, where a fixture collects the lines through a
 * sink. Tests create their windows first and turn an area on afterwards, so that creation messages
 * stay out of the expected lines.
 */
#include "platform/core/trace.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/tests/test_windows.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(TraceAreas, ComeFromACommaList) {
  struct Case {
    const char* m_pszValue;
    unsigned m_nAreas;
    const char* m_pszUnknown;
  };
  // Spaces around a name and empty items are skipped. Names are case-sensitive, so "Input" is
  // reported as unknown while x11 in the same list still counts.
  const Case kCases[] = {
      {"", 0, ""},
      {"messages", core::kTraceMessages, ""},
      {"input,x11", core::kTraceInput | core::kTraceX11, ""},
      {" messages , input ,", core::kTraceMessages | core::kTraceInput, ""},
      {"all", core::kTraceAll, ""},
      {"message,x11,Input", core::kTraceX11, "message,Input"},
  };
  for (const Case& c : kCases) {
    std::string strUnknown;
    EXPECT_EQ(core::ParseTraceAreas(c.m_pszValue, &strUnknown), c.m_nAreas) << c.m_pszValue;
    EXPECT_EQ(strUnknown, c.m_pszUnknown) << c.m_pszValue;
  }
}

// Must match the tracer's own format: lowercase digits with no leading zeros.
std::string Hex(std::uintptr_t n) {
  char sz[32];
  std::snprintf(sz, sizeof(sz), "0x%" PRIxPTR, n);
  return sz;
}

// The lines go to a sink; the switch is set through the test hook, since
// the environment is read once per process.
class TraceTest : public WindowTest {
 protected:
  // The sink captures this fixture, and it copies each line because a string_view does not own its
  // text.
  void SetUp() override {
    WindowTest::SetUp();
    core::SetTraceSink([this](std::string_view line) { m_aLines.emplace_back(line); });
  }
  // The switch and the sink go first, so that nothing logged while the platform resets can reach
  // this fixture.
  void TearDown() override {
    core::SetTraceAreas(0);
    core::SetTraceSink(nullptr);
    WindowTest::TearDown();
  }
  std::string Window(HWND hWnd) const { return "TestWnd " + Hex(reinterpret_cast<std::uintptr_t>(hWnd)); }
  std::vector<std::string> m_aLines;
};

TEST_F(TraceTest, OneLinePerMessageWithClassNameParametersAndResult) {
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0, [](HWND, UINT uMsg, WPARAM, LPARAM) {
    // Only this message gets 42, shown as 0x2a below; others fall through to the default
    // procedure.
    return uMsg == WM_USER + 5 ? std::optional<LRESULT>(42) : std::nullopt;
  });
  core::SetTraceAreas(core::kTraceMessages);
  SendMessageA(h, WM_USER + 5, 7, 0x1234);
  SendMessageA(h, WM_GETTEXTLENGTH, 0, 0);
  // A registered message is traced by its name in quotes and in lower case.
  const UINT uRegistered = RegisterWindowMessageA("PL_Trace_Probe");
  SendMessageA(h, uRegistered, 0, 0);
  // A number without a name appears as bare hexadecimal.
  SendMessageA(h, 0x0399, 0, 0);
  EXPECT_THAT(m_aLines, ElementsAre("trace msg " + Window(h) + " WM_USER+0x5 wParam=0x7 lParam=0x1234 result=0x2a",
                                    "trace msg " + Window(h) + " WM_GETTEXTLENGTH wParam=0x0 lParam=0x0 result=0x0",
                                    "trace msg " + Window(h) + " \"pl_trace_probe\" wParam=0x0 lParam=0x0 result=0x0",
                                    "trace msg " + Window(h) + " 0x0399 wParam=0x0 lParam=0x0 result=0x0"));
}

TEST_F(TraceTest, AMessageSentFromAHandlerComesFirst) {
  HWND hInner = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  HWND hOuter = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0, [hInner](HWND, UINT uMsg, WPARAM, LPARAM) {
    if (uMsg != WM_USER) return std::optional<LRESULT>();
    // A line holds the result, so it can be written only once the procedure has returned. The
    // inner call ends first with 0, and the outer one then returns 0 + 1.
    return std::optional<LRESULT>(SendMessageA(hInner, WM_GETTEXTLENGTH, 0, 0) + 1);
  });
  core::SetTraceAreas(core::kTraceMessages);
  SendMessageA(hOuter, WM_USER, 0, 0);
  EXPECT_THAT(m_aLines,
              ElementsAre("trace msg " + Window(hInner) + " WM_GETTEXTLENGTH wParam=0x0 lParam=0x0 result=0x0",
                          "trace msg " + Window(hOuter) + " WM_USER+0x0 wParam=0x0 lParam=0x0 result=0x1"));
}

TEST_F(TraceTest, InputLinesNameTheEventAndItsTarget) {
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  headless::RunUntilIdle();
  core::SetTraceAreas(core::kTraceInput);
  headless::MouseDown(110, 120);
  headless::MouseUp(110, 120);
  headless::MouseMove(5, 5);  // over no window
  headless::RunUntilIdle();
  // The coordinates are screen positions, not the client position (10,20).
  EXPECT_THAT(m_aLines, ElementsAre("trace input mouse left down (110,120) -> WM_LBUTTONDOWN " + Window(h),
                                    "trace input mouse left up (110,120) -> WM_LBUTTONUP " + Window(h),
                                    "trace input mouse move (5,5) -> dropped"));
}

TEST_F(TraceTest, NothingWhileOff) {
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  // With only input on, a sent message must leave no line; with everything off, neither must a
  // click.
  core::SetTraceAreas(core::kTraceInput);  // not messages
  SendMessageA(h, WM_USER, 0, 0);
  core::SetTraceAreas(0);
  headless::MouseDown(110, 120);
  headless::RunUntilIdle();
  EXPECT_THAT(m_aLines, IsEmpty());
}

}  // namespace
}  // namespace coretest
