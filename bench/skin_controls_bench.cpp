// Speed of the skinned controls on the headless driver: a hover-timer tick
// of the month list that changes its look (the platform's default step, the
// rings and the button drawn twice, each button through one off-screen
// copy), a tick that changes nothing, and a full paint of the year field.
#include <benchmark/benchmark.h>

#include "lunadesk/controls/skin_combo.h"
#include "lunadesk/controls/spin_edit.h"
#include "platform/testing/headless_test_api.h"

namespace {

class CBenchParent : public CWnd {
 public:
  BOOL CreateParent() {
    m_fontSmall.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");  // 宋体
    return CreateEx(0, AfxRegisterWndClass(0), "panel", WS_POPUP | WS_VISIBLE, 0, 0, 503, 268, nullptr, nullptr);
  }
  CFont m_fontSmall;
};

// The panel's month list: 62 x 20 at (96, 14).
void MakeMonthList(CBenchParent* pParent, CSkinCombo* pCombo) {
  pParent->CreateParent();
  const RECT rc = {96, 14, 158, 210};
  pCombo->Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, rc, pParent, 102);
  pCombo->SetFont(&pParent->m_fontSmall);
  pCombo->SetItemHeight(-1, 14);
  pCombo->SetItemHeight(1, 14);
  pCombo->ShowWindow(SW_SHOW);
  pCombo->AddString("\xA1\xA1\xD2\xBB\xD4\xC2");  // 　一月
  pCombo->SetCurSel(0);
  headless::RunUntilIdle();
}

// Each iteration moves the pointer across the control's edge and delivers
// one tick of the hover timer: hover and normal looks alternate.
void BM_SkinComboTickChangingLook(benchmark::State& state) {
  headless::Start();
  {
    CBenchParent parent;
    CSkinCombo combo;
    MakeMonthList(&parent, &combo);
    bool bInside = false;
    for (auto _ : state) {
      bInside = !bInside;
      ::SetCursorPos(bInside ? 120 : 300, 24);
      ::SendMessageA(combo.m_hWnd, WM_TIMER, IDT_COMBO_HOVER, 0);
    }
    benchmark::DoNotOptimize(combo.IsPointerOver());
  }
  headless::Reset();
}
BENCHMARK(BM_SkinComboTickChangingLook)->Unit(benchmark::kMicrosecond);

// The pointer stays where it was: the tick only runs the default step.
void BM_SkinComboTickUnchanged(benchmark::State& state) {
  headless::Start();
  {
    CBenchParent parent;
    CSkinCombo combo;
    MakeMonthList(&parent, &combo);
    ::SetCursorPos(120, 24);
    ::SendMessageA(combo.m_hWnd, WM_TIMER, IDT_COMBO_HOVER, 0);
    for (auto _ : state) ::SendMessageA(combo.m_hWnd, WM_TIMER, IDT_COMBO_HOVER, 0);
    benchmark::DoNotOptimize(combo.IsPointerOver());
  }
  headless::Reset();
}
BENCHMARK(BM_SkinComboTickUnchanged)->Unit(benchmark::kMicrosecond);

// The year field's whole paint: the memory surface filled, framed, the two
// arrows, one copy to the window, and the edit child's paint after it.
void BM_SpinEditFullPaint(benchmark::State& state) {
  headless::Start();
  {
    CBenchParent parent;
    parent.CreateParent();
    CSpinEdit spin;
    const RECT rc = {15, 14, 86, 34};
    spin.Create("Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rc, &parent, 103);
    spin.SetFont(&parent.m_fontSmall);
    spin.SetRange(1901, 2050);
    spin.SetValue(2026);
    spin.SetStep(1);
    headless::RunUntilIdle();
    for (auto _ : state) {
      ::InvalidateRect(spin.m_hWnd, nullptr, FALSE);
      ::UpdateWindow(spin.m_hWnd);
      headless::RunUntilIdle();
    }
  }
  headless::Reset();
}
BENCHMARK(BM_SpinEditFullPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
