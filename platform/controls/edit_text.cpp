/*
 * Edits a GBK byte string through a caret and an anchor, both byte offsets into it. Positions go
 * through Boundary, which finds character starts by walking from the beginning of the text.
 * Replace puts bytes in place of the selection, and Backspace and Delete call it with no bytes
 * when something is selected. WordAt changes nothing and compares character kinds to find a run.
 */
#include "platform/controls/edit_text.h"

#include <algorithm>
#include <cctype>

namespace controls {

namespace {

// Bytes of the character that starts at i.
int CharSize(const std::string& s, int i) {
  const auto n = static_cast<int>(s.size());
  if (i >= n) return 0;
  const auto c = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
  // A lead byte at the end of the text or before an invalid trail byte counts as one byte, so a
  // walk still advances over damaged text.
  if (IsGbkLeadByte(c) && i + 1 < n && IsGbkTrailByte(static_cast<unsigned char>(s[static_cast<size_t>(i + 1)])))
    return 2;
  return 1;
}

enum class CharKind { kSpace, kWord, kDouble, kOther };

CharKind KindAt(const std::string& s, int i) {
  if (CharSize(s, i) == 2) return CharKind::kDouble;
  const auto c = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
  if (std::isspace(c)) return CharKind::kSpace;
  if (std::isalnum(c) || c == '_') return CharKind::kWord;
  return CharKind::kOther;
}

}  // namespace

int EditText::Boundary(int nPos) const {
  if (nPos <= 0) return 0;
  if (nPos >= Length()) return Length();
  int i = 0;
  // The walk starts at 0 because a GBK trail byte can have the value of a lead byte, so one byte
  // alone does not show where a character begins. With two double-byte characters, position 3
  // steps to 2, finds 2 + 2 > 3 and gives 2.
  while (i < nPos) {
    const int n = CharSize(m_strText, i);
    if (i + n > nPos) break;
    i += n;
  }
  return i;
}

int EditText::PrevBoundary(int nPos) const {
  nPos = Boundary(nPos);
  if (nPos == 0) return 0;
  return Boundary(nPos - 1);
}

int EditText::NextBoundary(int nPos) const {
  nPos = Boundary(nPos);
  // At the end CharSize is 0, so the step becomes 1 and std::min brings the result back to
  // Length().
  return std::min(Length(), nPos + std::max(1, CharSize(m_strText, nPos)));
}

void EditText::SetText(std::string_view text) {
  m_strText.assign(text.data(), text.size());
  m_nCaret = m_nAnchor = 0;
}

void EditText::SetSel(int nAnchor, int nCaret) {
  if (nCaret < 0 || nCaret > Length()) nCaret = Length();
  if (nAnchor == -1) {
    m_nAnchor = m_nCaret;
    return;
  }
  if (nAnchor < 0 || nAnchor > Length()) nAnchor = Length();
  m_nAnchor = Boundary(nAnchor);
  m_nCaret = Boundary(nCaret);
}

void EditText::MoveTo(int nPos, bool bExtend) {
  m_nCaret = Boundary(std::clamp(nPos, 0, Length()));
  if (!bExtend) m_nAnchor = m_nCaret;
}

bool EditText::Replace(std::string_view bytes, int nLimit, bool* pbTruncated) {
  if (pbTruncated != nullptr) *pbTruncated = false;
  const int nStart = SelStart();
  const int nEnd = SelEnd();
  // Bytes that fit once the selection is gone: limit 10, length 8 and 3 selected leave 10 - 5 = 5.
  // Three double-byte characters are then cut to 4 bytes.
  const int nRoom = std::max(0, nLimit - (Length() - (nEnd - nStart)));
  // Cut the insertion at a character boundary of its own.
  int nTake = 0;
  const auto nBytes = static_cast<int>(bytes.size());
  while (nTake < nBytes) {
    int n = 1;
    if (IsGbkLeadByte(static_cast<unsigned char>(bytes[static_cast<size_t>(nTake)])) && nTake + 1 < nBytes &&
        IsGbkTrailByte(static_cast<unsigned char>(bytes[static_cast<size_t>(nTake + 1)])))
      n = 2;
    if (nTake + n > nRoom) {
      if (pbTruncated != nullptr) *pbTruncated = true;
      break;
    }
    nTake += n;
  }
  // With a selection the edit goes on even if no byte fits, and the selection is deleted.
  if (nTake == 0 && nStart == nEnd) return false;
  m_strText.replace(static_cast<size_t>(nStart), static_cast<size_t>(nEnd - nStart), bytes.substr(0, static_cast<size_t>(nTake)));
  m_nCaret = m_nAnchor = nStart + nTake;
  return true;
}

bool EditText::Backspace() {
  if (HasSelection()) return Replace({}, Length());
  if (m_nCaret == 0) return false;
  const int nPrev = PrevBoundary(m_nCaret);
  m_strText.erase(static_cast<size_t>(nPrev), static_cast<size_t>(m_nCaret - nPrev));
  m_nCaret = m_nAnchor = nPrev;
  return true;
}

bool EditText::Delete() {
  if (HasSelection()) return Replace({}, Length());
  if (m_nCaret >= Length()) return false;
  const int nNext = NextBoundary(m_nCaret);
  m_strText.erase(static_cast<size_t>(m_nCaret), static_cast<size_t>(nNext - m_nCaret));
  return true;
}

void EditText::WordAt(int nPos, int* pStart, int* pEnd) const {
  nPos = Boundary(nPos);
  // A position at or past the end takes the last character, so KindAt gets a valid index.
  if (nPos >= Length()) nPos = PrevBoundary(Length());
  if (Length() == 0) {
    *pStart = *pEnd = 0;
    return;
  }
  const CharKind kind = KindAt(m_strText, nPos);
  int nStart = nPos;
  while (nStart > 0) {
    const int nPrev = PrevBoundary(nStart);
    if (KindAt(m_strText, nPrev) != kind) break;
    nStart = nPrev;
  }
  // The end is exclusive: in "ab cd", position 3 gives 3 to 5.
  int nEnd = NextBoundary(nPos);
  while (nEnd < Length() && KindAt(m_strText, nEnd) == kind) nEnd = NextBoundary(nEnd);
  *pStart = nStart;
  *pEnd = nEnd;
}

}  // namespace controls
