#include "lunadesk/controls/spin_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/headless_test_api.h"

// Reaches the control's inner state, which has no public accessor.
class CSpinEditTestAccess {
 public:
  static const CString& LastText(const CSpinEdit& spin) { return spin.m_strLastText; }
  static int Focused(const CSpinEdit& spin) { return spin.m_bFocused; }
  static int Hover(const CSpinEdit& spin) { return spin.m_bHover; }
  static int UpPressed(const CSpinEdit& spin) { return spin.m_bUpPressed; }
  static int DownPressed(const CSpinEdit& spin) { return spin.m_bDownPressed; }
  static CSize MemorySize(const CSpinEdit& spin) {
    BITMAP bm{};
    spin.m_bmpMem.GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
  }
};

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(177, 177, 177);
constexpr COLORREF kGreen = RGB(122, 162, 0);
constexpr COLORREF kArrowGrey = RGB(102, 102, 102);

// Where the panel puts the year field, and its id there.
constexpr RECT kFieldRect = {15, 14, 86, 34};
constexpr UINT kFieldId = 103;

struct Notification {
  WPARAM wParam;
  std::string strText;
};

// Stands in for the panel: records the field's notifications with a copy
// of the text they point to, and what the field's value read back then.
class CTestParent : public CWnd {
 public:
  BOOL CreateParent() {
    return CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 80, 200, 120, nullptr,
                    nullptr);
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SPINEDIT_CHANGED) {
      m_aNotes.push_back(Notification{wParam, reinterpret_cast<LPCSTR>(lParam)});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

  std::vector<Notification> m_aNotes;
};

class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }

  void TearDown() override {
    m_pSpin.reset();
    m_pParent.reset();
    headless::Reset();
  }

  // The panel's year field: range 1901..2050, step 1, painted once.
  void MakeYearField(int nYear, bool bPaint = true) {
    m_pParent = std::make_unique<CTestParent>();
    ASSERT_TRUE(m_pParent->CreateParent());
    m_pSpin = std::make_unique<CSpinEdit>();
    ASSERT_TRUE(m_pSpin->Create("Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, kFieldRect,
                                m_pParent.get(), kFieldId));
    m_pSpin->SetRange(1901, 2050);
    m_pSpin->SetValue(nYear);
    m_pSpin->SetStep(1);
    if (bPaint) headless::RunUntilIdle();
  }

  HWND Edit() const { return m_pSpin->GetEdit() != nullptr ? m_pSpin->GetEdit()->m_hWnd : nullptr; }

  std::string EditText() const {
    char sz[64] = "";
    ::GetWindowTextA(Edit(), sz, sizeof(sz));
    return sz;
  }

  std::vector<std::string> NotedTexts() const {
    std::vector<std::string> a;
    for (const Notification& n : m_pParent->m_aNotes) a.push_back(n.strText);
    return a;
  }

  COLORREF Pixel(int x, int y) const { return headless::ClientPixel(m_pSpin->m_hWnd, x, y); }

  std::unique_ptr<CTestParent> m_pParent;
  std::unique_ptr<CSpinEdit> m_pSpin;
};

TEST_F(SpinEditTest, FirstPaintCreatesTheEditChildWithTheValueAndNotifies) {
  MakeYearField(2026, false);
  EXPECT_EQ(m_pSpin->GetEdit(), nullptr);
  EXPECT_TRUE(m_pParent->m_aNotes.empty());
  headless::RunUntilIdle();
  ASSERT_NE(Edit(), nullptr);
  EXPECT_EQ(::GetDlgCtrlID(Edit()), static_cast<int>(IDC_SPIN_EDIT));
  EXPECT_EQ(EditText(), "2026");
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"2026"});
  EXPECT_EQ(m_pParent->m_aNotes[0].wParam, kFieldId);
  EXPECT_EQ(m_pSpin->GetValue(), 2026);
  EXPECT_EQ(CSpinEditTestAccess::LastText(*m_pSpin), "2026");
}

TEST_F(SpinEditTest, TypingActsOnlyOnFourCharacters) {
  MakeYearField(2026);
  m_pParent->m_aNotes.clear();
  ::SetFocus(Edit());
  ::SendMessageA(Edit(), EM_SETSEL, 0, -1);
  headless::TypeText("2");
  headless::RunUntilIdle();
  headless::TypeText("0");
  headless::RunUntilIdle();
  headless::TypeText("5");
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "205");
  EXPECT_TRUE(m_pParent->m_aNotes.empty());
  headless::TypeText("5");
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "2050");
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"2050"});
  DWORD nStart = 0;
  DWORD nEnd = 0;
  ::SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
  EXPECT_EQ(nStart, 4u);
  EXPECT_EQ(nEnd, 4u);
}

}  // namespace
