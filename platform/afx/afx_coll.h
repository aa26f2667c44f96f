// Doubly linked lists in the MFC style: CPtrList (of void*) and CStringList
// (of CString). Positions (POSITION) are opaque node handles that stay valid
// until their node is removed. Nodes are allocated in blocks of a chosen
// size (10 unless told) and reused through a free list; all blocks are given
// back when the list becomes empty.
//
// Misuse that MFC only asserts against (reading the head of an empty list, a
// null position) is harmless here: it reads a default value and changes
// nothing.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/base/win_types.h"

struct POSITION__;
using POSITION = POSITION__*;

template <class TYPE, class ARG_TYPE>
class CListCore {
 public:
  explicit CListCore(int nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
  ~CListCore() { RemoveAll(); }
  CListCore(const CListCore&) = delete;
  CListCore& operator=(const CListCore&) = delete;

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return m_pHead ? m_pHead->data : Dummy(); }
  const TYPE& GetHead() const { return m_pHead ? m_pHead->data : m_dummy; }
  TYPE& GetTail() { return m_pTail ? m_pTail->data : Dummy(); }
  const TYPE& GetTail() const { return m_pTail ? m_pTail->data : m_dummy; }

  TYPE RemoveHead() {
    if (!m_pHead) return TYPE();
    TYPE value = std::move(m_pHead->data);
    RemoveAt(Pos(m_pHead));
    return value;
  }
  TYPE RemoveTail() {
    if (!m_pTail) return TYPE();
    TYPE value = std::move(m_pTail->data);
    RemoveAt(Pos(m_pTail));
    return value;
  }

  POSITION AddHead(ARG_TYPE newElement) {
    CNode* p = NewNode(nullptr, m_pHead, newElement);
    if (m_pHead) {
      m_pHead->pPrev = p;
    } else {
      m_pTail = p;
    }
    m_pHead = p;
    return Pos(p);
  }
  POSITION AddTail(ARG_TYPE newElement) {
    CNode* p = NewNode(m_pTail, nullptr, newElement);
    if (m_pTail) {
      m_pTail->pNext = p;
    } else {
      m_pHead = p;
    }
    m_pTail = p;
    return Pos(p);
  }
  // Copies every element of another list (which may be this one).
  void AddHead(const CListCore* pNewList) {
    if (!pNewList) return;
    std::vector<TYPE> values = pNewList->Values();
    for (auto it = values.rbegin(); it != values.rend(); ++it) AddHead(*it);
  }
  void AddTail(const CListCore* pNewList) {
    if (!pNewList) return;
    std::vector<TYPE> values = pNewList->Values();
    for (const TYPE& v : values) AddTail(v);
  }

  void RemoveAll() {
    for (CNode* p = m_pHead; p; p = p->pNext) p->data.~TYPE();
    m_pHead = m_pTail = m_pFree = nullptr;
    m_nCount = 0;
    m_blocks.clear();
  }

  POSITION GetHeadPosition() const { return Pos(m_pHead); }
  POSITION GetTailPosition() const { return Pos(m_pTail); }

  // The element at rPosition; rPosition moves to the next / previous one
  // (null after the last / first).
  TYPE& GetNext(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    if (!p) return Dummy();
    rPosition = Pos(p->pNext);
    return p->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    if (!p) return m_dummy;
    rPosition = Pos(p->pNext);
    return p->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    if (!p) return Dummy();
    rPosition = Pos(p->pPrev);
    return p->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    if (!p) return m_dummy;
    rPosition = Pos(p->pPrev);
    return p->data;
  }

  TYPE& GetAt(POSITION position) {
    CNode* p = Node(position);
    return p ? p->data : Dummy();
  }
  const TYPE& GetAt(POSITION position) const {
    CNode* p = Node(position);
    return p ? p->data : m_dummy;
  }
  void SetAt(POSITION pos, ARG_TYPE newElement) {
    if (CNode* p = Node(pos)) p->data = newElement;
  }

  void RemoveAt(POSITION position) {
    CNode* p = Node(position);
    if (!p) return;
    if (p->pPrev) {
      p->pPrev->pNext = p->pNext;
    } else {
      m_pHead = p->pNext;
    }
    if (p->pNext) {
      p->pNext->pPrev = p->pPrev;
    } else {
      m_pTail = p->pPrev;
    }
    FreeNode(p);
  }

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = Node(position);
    if (!pOld) return AddHead(newElement);
    CNode* p = NewNode(pOld->pPrev, pOld, newElement);
    if (pOld->pPrev) {
      pOld->pPrev->pNext = p;
    } else {
      m_pHead = p;
    }
    pOld->pPrev = p;
    return Pos(p);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = Node(position);
    if (!pOld) return AddTail(newElement);
    CNode* p = NewNode(pOld, pOld->pNext, newElement);
    if (pOld->pNext) {
      pOld->pNext->pPrev = p;
    } else {
      m_pTail = p;
    }
    pOld->pNext = p;
    return Pos(p);
  }

  // The first element equal to searchValue after startAfter (from the head
  // when null), or null.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* p = startAfter ? Node(startAfter)->pNext : m_pHead;
    for (; p; p = p->pNext) {
      if (p->data == searchValue) return Pos(p);
    }
    return nullptr;
  }
  // The position of the nIndex-th element (0-based), or null.
  POSITION FindIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pHead;
    while (nIndex-- > 0) p = p->pNext;
    return Pos(p);
  }

 private:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    union {
      TYPE data;
    };
    CNode() {}   // data is constructed when the node is taken into use
    ~CNode() {}  // and destroyed when it is given back
  };

  static POSITION Pos(CNode* p) { return reinterpret_cast<POSITION>(p); }
  static CNode* Node(POSITION pos) { return reinterpret_cast<CNode*>(pos); }

  TYPE& Dummy() {
    m_dummy = TYPE();
    return m_dummy;
  }

  std::vector<TYPE> Values() const {
    std::vector<TYPE> values;
    values.reserve(static_cast<std::size_t>(m_nCount));
    for (CNode* p = m_pHead; p; p = p->pNext) values.push_back(p->data);
    return values;
  }

  CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value) {
    if (!m_pFree) {
      // A new block, chained into the free list so that its nodes are used
      // in address order.
      m_blocks.emplace_back(new CNode[static_cast<std::size_t>(m_nBlockSize)]);
      CNode* block = m_blocks.back().get();
      for (int i = m_nBlockSize - 1; i >= 0; --i) {
        block[i].pNext = m_pFree;
        m_pFree = &block[i];
      }
    }
    CNode* p = m_pFree;
    m_pFree = p->pNext;
    ::new (static_cast<void*>(&p->data)) TYPE(value);
    p->pPrev = pPrev;
    p->pNext = pNext;
    ++m_nCount;
    return p;
  }

  void FreeNode(CNode* p) {
    p->data.~TYPE();
    p->pNext = m_pFree;
    m_pFree = p;
    if (--m_nCount == 0) RemoveAll();
  }

  CNode* m_pHead = nullptr;
  CNode* m_pTail = nullptr;
  CNode* m_pFree = nullptr;
  int m_nCount = 0;
  int m_nBlockSize;
  std::vector<std::unique_ptr<CNode[]>> m_blocks;
  TYPE m_dummy{};
};

class CPtrList : public CListCore<void*, void*> {
 public:
  explicit CPtrList(int nBlockSize = 10) : CListCore(nBlockSize) {}
};

class CStringList : public CListCore<CString, const CString&> {
 public:
  explicit CStringList(int nBlockSize = 10) : CListCore(nBlockSize) {}
};
