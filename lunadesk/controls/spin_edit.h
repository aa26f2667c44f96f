// CSpinEdit: a numeric field with an up and a down arrow, drawn flat in the
// green and grey scheme. It is an owner-drawn button (BS_OWNERDRAW) that
// hosts an edit child (IDC_SPIN_EDIT) for typing, made at the first paint.
// The value stays between a minimum and a maximum; every new value is sent
// to the parent as WM_SPINEDIT_CHANGED.
//
// Typed text is acted on only once it has at least 4 characters (a whole
// year): it is then clamped into the range at once, the caret put at its
// end, and the parent told. Shorter texts are left alone while typing and
// repaired when the field loses the focus: a text below the minimum (an
// empty one too) gives way to the last text of 4 or more characters that
// was typed or set, one above the maximum is clamped.
//
// Messages it sends:
//   WM_SPINEDIT_CHANGED  wParam = the control's id; lParam = the new text
//                        (LPCSTR, decimal), valid during the call only.
//                        Sent (not posted), only when there is a parent.
// The parent also sees the button's BN_CLICKED after an arrow click, as
// from any button.
#pragma once

#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_geometry.h"
#include "platform/afx/afxwin.h"

inline constexpr UINT WM_SPINEDIT_CHANGED = 0x0F97;  // 3991
inline constexpr UINT IDC_SPIN_EDIT = 6231;
// While the pointer is over the edit child the field looks every 10 ms
// whether it has left, and stops looking once it has.
inline constexpr UINT_PTR IDT_SPIN_LEAVE = 1;
inline constexpr UINT kSpinLeavePollMs = 10;

// Colours of the scheme.
inline constexpr COLORREF kSpinFrameNormal = RGB(177, 177, 177);
inline constexpr COLORREF kSpinFrameActive = RGB(122, 162, 0);
inline constexpr COLORREF kSpinArrowNormal = RGB(102, 102, 102);
inline constexpr COLORREF kSpinArrowHover = RGB(122, 162, 0);

// Bounding box of an arrow triangle.
struct SpinArrowBox {
  int nLeft;
  int nTop;
  int nRight;
  int nBottom;
};

// Where everything of the field lies in a client rectangle. A pressed arrow
// sits one pixel further from the centre.
struct SpinEditLayout {
  CRect rcEdit;        // the edit child
  int nSeparatorX;     // the vertical line from the top to the bottom
  CRect rcButtons;     // the arrow area
  CRect rcUp;          // its upper half: where the up arrow is hit
  CRect rcDown;        // its lower half
  SpinArrowBox boxUp;
  SpinArrowBox boxDown;
};
SpinEditLayout ComputeSpinEditLayout(const RECT& rcClient, bool bUpPressed, bool bDownPressed);

class CSpinEdit : public CButton {
 public:
  CSpinEdit();
  ~CSpinEdit() override;

  // Sets the range and clamps the value into it, then UpdateText.
  void SetRange(int nMin, int nMax);
  // Sets the value clamped into the range, then UpdateText.
  void SetValue(int nValue);
  // The amount an arrow click adds or takes away.
  void SetStep(int nStep);
  // The number at the start of the field's current text, not clamped; 0
  // when it holds no number.
  int GetValue() const;
  // Shows the value as decimal text. Once the edit child exists this goes
  // through the same handling as typing, so a text of 4 or more characters
  // notifies the parent.
  void UpdateText();

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // Drops the hover look when the pointer is no longer over the field (it
  // may have left while the window was away or the edit child had it);
  // true when the pointer is over it.
  bool RecheckPointer();

  // The edit child; null before the first paint.
  CEdit* GetEdit() const { return m_pEdit; }

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  // Posted at the first paint when the field has the focus but its edit
  // was not there yet.
  static constexpr UINT kMsgFocusToEdit = WM_USER + 1;
  afx_msg LRESULT OnFocusToEdit(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEditChange();
  DECLARE_MESSAGE_MAP()

 private:
  friend class CSpinEditTestAccess;

  void CreateEditChild();
  void PrepareMemorySurface(CDC* pDC);
  void ReleaseMemorySurface();
  void RepairOnLeaving();
  // Writes the edit text without acting on the change it causes.
  void SetEditTextQuietly(LPCSTR pszText);
  void NotifyParent();

  CRect m_rcClient;
  CString m_strText;
  CString m_strLastText;
  CFont m_font;
  int m_nMinTextLen;
  CEdit* m_pEdit;
  CRect m_rcEdit;
  SpinArrowBox m_boxUp;
  SpinArrowBox m_boxDown;
  CRect m_rcButtons;
  CRect m_rcUp;
  CRect m_rcDown;
  int m_bEditCreated;
  int m_bNotify;
  int m_bHover;
  int m_bHoverUp;
  int m_bHoverDown;
  int m_bUpPressed;
  int m_bDownPressed;
  int m_bFocused;
  int m_bLeavePoll = 0;  // timer IDT_SPIN_LEAVE runs
  int m_nMin;
  int m_nMax;
  int m_nStep;
  int m_nValue;
  CDC m_dcMem;
  CBitmap m_bmpMem;
  int m_bMemValid;
};
