/*
 * Finds handlers for commands and component events by walking chained tables. The virtual map
 * getters choose the starting table, and pfnGetBaseMap leads on until it is null, as in the root
 * maps here. An entry with a null pfn ends each table, so every table must have one.
 */
#include "platform/afx/cmd_target.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY s_entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP s_map = {nullptr, &s_entries[0]};
  return &s_map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_EVENTSINKMAP* CCmdTarget::GetThisEventSinkMap() {
  static const AFX_EVENTSINKMAP_ENTRY s_entries[] = {{0, 0, nullptr}};
  static const AFX_EVENTSINKMAP s_map = {nullptr, &s_entries[0]};
  return &s_map;
}

const AFX_EVENTSINKMAP* CCmdTarget::GetEventSinkMap() const { return GetThisEventSinkMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
  for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
       pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn != nullptr; ++e) {
      // A registered message's number is read through the pointer at lookup time; while it is
      // still 0, the next line skips the entry.
      const UINT nEntryMsg = e->pnRegistered != nullptr ? *e->pnRegistered : e->nMessage;
      if (nEntryMsg != nMessage || nEntryMsg == 0) continue;
      if (e->nCode != nCode) continue;
      // Both ends of the id range are included.
      if (nID < e->nID || nID > e->nLastID) continue;
      return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
  if (e == nullptr) return FALSE;
  LRESULT lResult = 0;
  // Only the first match runs; if it returns FALSE, base maps are not tried.
  return e->pfn(this, nID, 0, &lResult);
}

BOOL CCmdTarget::OnEvent(UINT nCtlID, DISPID dispid, const std::vector<VARIANT>& params) {
  for (const AFX_EVENTSINKMAP* pMap = GetEventSinkMap(); pMap != nullptr;
       pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
    for (const AFX_EVENTSINKMAP_ENTRY* e = pMap->lpEntries; e->pfn != nullptr; ++e) {
      if (e->nCtlID == nCtlID && e->dispid == dispid) return e->pfn(this, params);
    }
  }
  return FALSE;
}
