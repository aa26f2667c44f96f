// CVideoEdit: the wrapper of the video-editing control (CLSID_VideoEdit),
// control 1001 of the main dialog. Properties are put and methods called by
// DISPID through the window's control site; Reelwright checks no result
// except the export's outcome, which decides its exit status.
#pragma once

#include "platform/afx/afxwin.h"

class CVideoEdit : public CWnd {
 public:
  // Properties (put only).
  void SetLevelA(short nValue);
  void SetFrameHeight(short nValue);
  void SetFrameWidth(short nValue);
  void SetColorDepth(short nValue);
  void SetOutputFormat(long nValue);
  void SetFrameRate(float fValue);
  void SetSwitchA(BOOL bValue);
  void SetSwitchB(BOOL bValue);
  void SetSwitchC(BOOL bValue);
  void SetOutputWidth(short nValue);
  void SetOutputHeight(short nValue);
  void SetSwitchD(BOOL bValue);
  void SetLevelB(short nValue);
  // How the picture clips added next meet the frame (a VideoClipFit).
  void SetClipFit(long nValue);

  // Methods; times in seconds, paths GBK.
  BOOL ExportVideo(LPCSTR lpszPath);
  BOOL AddAudio(LPCSTR lpszPath, double dStart, double dEnd);
  BOOL AddVideo(LPCSTR lpszPath, double dStart, double dEnd, short nFlag);
  BOOL AddBgVideo(LPCSTR lpszPath, double dStart, double dEnd, short nFlag);
  BOOL AddEffect(short nCode, double dStart, double dEnd);
  void NewProject();
  void StopExport();
  BOOL AddBgAudio(LPCSTR lpszPath, double dStart, double dEnd);
  BOOL AddVideoEx(LPCSTR lpszPath, double dStart, double dEnd, short nFlag, short nEffect, double dEffectSeconds);
  BOOL AddOverlayPicture(LPCSTR lpszPath, long x, long y, double dStart, double dEnd, BOOL bFlag);

  // The state of the last export (a VideoExportStatus): 2 succeeded, 3
  // failed, 4 stopped; 0 without a component.
  long GetExportStatus();
  // Why the last export failed, as the component says it; empty without a
  // component or a reason.
  CString GetLastExportError();
};
