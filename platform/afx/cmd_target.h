// CObject and CCmdTarget: the roots of the class library. A command target
// owns a message map and an event sink map, and routes commands (WM_COMMAND
// with an id and a notification code) to the handler its map names.
#pragma once

#include "platform/afx/message_map.h"

class CObject {
 public:
  CObject() = default;
  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

class CCmdTarget : public CObject {
 public:
  // Runs the map's handler for command nID with notification nCode (ranges
  // included); TRUE when one ran. pExtra and pHandlerInfo are unused.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
  // A component event from control nCtlID; TRUE when a handler took it.
  BOOL OnEvent(UINT nCtlID, DISPID dispid, const std::vector<VARIANT>& params);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_EVENTSINKMAP* GetThisEventSinkMap();
  virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;
  // Finds the first entry (derived maps first) for a message and code/id.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};
