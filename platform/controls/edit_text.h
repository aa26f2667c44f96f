// The text of a single-line edit with its caret and selection, apart from
// any window: GBK byte strings where a double-byte character is one unit
// that the caret never splits. Positions count bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/system/gbk_codec.h"

namespace controls {

class EditText {
 public:
  const std::string& Text() const { return m_strText; }
  int Length() const { return static_cast<int>(m_strText.size()); }
  int Caret() const { return m_nCaret; }
  int Anchor() const { return m_nAnchor; }
  int SelStart() const { return m_nAnchor < m_nCaret ? m_nAnchor : m_nCaret; }
  int SelEnd() const { return m_nAnchor < m_nCaret ? m_nCaret : m_nAnchor; }
  bool HasSelection() const { return m_nAnchor != m_nCaret; }

  // Replaces everything; the caret goes to the start with nothing selected.
  void SetText(std::string_view text);
  // Anchor and caret; -1 for the anchor drops the selection (the caret
  // stays), a negative or too large caret means the end of the text. Both
  // are moved back onto character boundaries.
  void SetSel(int nAnchor, int nCaret);
  // Puts the caret at a position; with bExtend the anchor stays.
  void MoveTo(int nPos, bool bExtend);

  // Replaces the selection by the bytes, as far as the limit (in bytes)
  // allows without cutting a character. Returns whether the text changed;
  // *pbTruncated tells whether the limit cut the insertion.
  bool Replace(std::string_view bytes, int nLimit, bool* pbTruncated = nullptr);
  // Deletes the selection, else the character before (Backspace) or after
  // (Delete) the caret. Return whether the text changed.
  bool Backspace();
  bool Delete();

  // Character boundaries around a position.
  int PrevBoundary(int nPos) const;
  int NextBoundary(int nPos) const;
  // The nearest boundary at or before a byte position.
  int Boundary(int nPos) const;
  // The run of letters and digits (or of double-byte characters) around a
  // position, for a double click.
  void WordAt(int nPos, int* pStart, int* pEnd) const;

 private:
  std::string m_strText;
  int m_nCaret = 0;
  int m_nAnchor = 0;
};

}  // namespace controls
