/*
 * Turns typed C++ calls into dispatch calls on the video-editing control. Property setters go
 * through SetProperty and methods through InvokeHelper, with a DISPID and type codes that say how
 * to read the variadic arguments. Codes and values must agree in order and type, as the compiler
 * does not check one against the other. The two export queries first make sure that there is a
 * control to ask; the other calls go straight on.
 */
#include "reelwright/video_edit_ctrl.h"

#include "videoedit/video_edit_ids.h"

// A short is promoted to int in a variadic call, so the cast spells out what is really passed,
// while VT_I2 names the type the property takes.
void CVideoEdit::SetLevelA(short nValue) { SetProperty(DISPID_VE_LevelA, VT_I2, static_cast<int>(nValue)); }
void CVideoEdit::SetFrameHeight(short nValue) { SetProperty(DISPID_VE_FrameHeight, VT_I2, static_cast<int>(nValue)); }
void CVideoEdit::SetFrameWidth(short nValue) { SetProperty(DISPID_VE_FrameWidth, VT_I2, static_cast<int>(nValue)); }
void CVideoEdit::SetColorDepth(short nValue) { SetProperty(DISPID_VE_ColorDepth, VT_I2, static_cast<int>(nValue)); }
void CVideoEdit::SetOutputFormat(long nValue) { SetProperty(DISPID_VE_OutputFormat, VT_I4, nValue); }
void CVideoEdit::SetClipFit(long nValue) { SetProperty(DISPID_VE_ClipFit, VT_I4, nValue); }
// A float travels as a double through variadic arguments, even though the property is VT_R4.
void CVideoEdit::SetFrameRate(float fValue) { SetProperty(DISPID_VE_FrameRate, VT_R4, static_cast<double>(fValue)); }
void CVideoEdit::SetSwitchA(BOOL bValue) { SetProperty(DISPID_VE_SwitchA, VT_BOOL, static_cast<int>(bValue)); }
void CVideoEdit::SetSwitchB(BOOL bValue) { SetProperty(DISPID_VE_SwitchB, VT_BOOL, static_cast<int>(bValue)); }
void CVideoEdit::SetSwitchC(BOOL bValue) { SetProperty(DISPID_VE_SwitchC, VT_BOOL, static_cast<int>(bValue)); }
void CVideoEdit::SetOutputWidth(short nValue) {
  SetProperty(DISPID_VE_OutputWidth, VT_I2, static_cast<int>(nValue));
}
void CVideoEdit::SetOutputHeight(short nValue) {
  SetProperty(DISPID_VE_OutputHeight, VT_I2, static_cast<int>(nValue));
}
void CVideoEdit::SetSwitchD(BOOL bValue) { SetProperty(DISPID_VE_SwitchD, VT_BOOL, static_cast<int>(bValue)); }
void CVideoEdit::SetLevelB(short nValue) { SetProperty(DISPID_VE_LevelB, VT_I2, static_cast<int>(nValue)); }

// bResult starts FALSE, so a call that stores no result reads as a failure. The same holds for the
// Add methods below.
BOOL CVideoEdit::ExportVideo(LPCSTR lpszPath) {
  static const BYTE kParams[] = VTS_BSTR;
  BOOL bResult = FALSE;
  InvokeHelper(DISPID_VE_ExportVideo, DISPATCH_METHOD, VT_BOOL, &bResult, kParams, lpszPath);
  return bResult;
}

BOOL CVideoEdit::AddAudio(LPCSTR lpszPath, double dStart, double dEnd) {
  // Adjacent string literals join into one array with a type code per argument, here path, start
  // and end; a new parameter needs its code at the same position.
  static const BYTE kParams[] = VTS_BSTR VTS_R8 VTS_R8;
  BOOL bResult = FALSE;
  InvokeHelper(DISPID_VE_AddAudio, DISPATCH_METHOD, VT_BOOL, &bResult, kParams, lpszPath, dStart, dEnd);
  return bResult;
}

BOOL CVideoEdit::AddVideo(LPCSTR lpszPath, double dStart, double dEnd, short nFlag) {
  static const BYTE kParams[] = VTS_BSTR VTS_R8 VTS_R8 VTS_I2;
  BOOL bResult = FALSE;
  InvokeHelper(DISPID_VE_AddVideo, DISPATCH_METHOD, VT_BOOL, &bResult, kParams, lpszPath, dStart, dEnd,
               static_cast<int>(nFlag));
  return bResult;
}

BOOL CVideoEdit::AddBgVideo(LPCSTR lpszPath, double dStart, double dEnd, short nFlag) {
  static const BYTE kParams[] = VTS_BSTR VTS_R8 VTS_R8 VTS_I2;
  BOOL bResult = FALSE;
  InvokeHelper(DISPID_VE_AddBgVideo, DISPATCH_METHOD, VT_BOOL, &bResult, kParams, lpszPath, dStart, dEnd,
               static_cast<int>(nFlag));
  return bResult;
}

BOOL CVideoEdit::AddEffect(short nCode, double dStart, double dEnd) {
  static const BYTE kParams[] = VTS_I2 VTS_R8 VTS_R8;
  BOOL bResult = FALSE;
  InvokeHelper(DISPID_VE_AddEffect, DISPATCH_METHOD, VT_BOOL, &bResult, kParams, static_cast<int>(nCode), dStart,
               dEnd);
  return bResult;
}

// VT_EMPTY with null result and parameter pointers means no return value and no arguments.
void CVideoEdit::NewProject() { InvokeHelper(DISPID_VE_NewProject, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

void CVideoEdit::StopExport() { InvokeHelper(DISPID_VE_StopExport, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

BOOL CVideoEdit::AddBgAudio(LPCSTR lpszPath, double dStart, double dEnd) {
  static const BYTE kParams[] = VTS_BSTR VTS_R8 VTS_R8;
  BOOL bResult = FALSE;
  InvokeHelper(DISPID_VE_AddBgAudio, DISPATCH_METHOD, VT_BOOL, &bResult, kParams, lpszPath, dStart, dEnd);
  return bResult;
}

BOOL CVideoEdit::AddVideoEx(LPCSTR lpszPath, double dStart, double dEnd, short nFlag, short nEffect,
                            double dEffectSeconds) {
  // Six codes for six arguments. nFlag and nEffect are neighbours of the same type, so swapping
  // them would still match the codes.
  static const BYTE kParams[] = VTS_BSTR VTS_R8 VTS_R8 VTS_I2 VTS_I2 VTS_R8;
  BOOL bResult = FALSE;
  InvokeHelper(DISPID_VE_AddVideoEx, DISPATCH_METHOD, VT_BOOL, &bResult, kParams, lpszPath, dStart, dEnd,
               static_cast<int>(nFlag), static_cast<int>(nEffect), dEffectSeconds);
  return bResult;
}

BOOL CVideoEdit::AddOverlayPicture(LPCSTR lpszPath, long x, long y, double dStart, double dEnd, BOOL bFlag) {
  static const BYTE kParams[] = VTS_BSTR VTS_I4 VTS_I4 VTS_R8 VTS_R8 VTS_BOOL;
  BOOL bResult = FALSE;
  InvokeHelper(DISPID_VE_AddOverlayPicture, DISPATCH_METHOD, VT_BOOL, &bResult, kParams, lpszPath, x, y, dStart,
               dEnd, static_cast<int>(bFlag));
  return bResult;
}

// Without a window or component the answer is 0 and nothing is invoked; nStatus also starts at 0
// for a call that stores nothing.
long CVideoEdit::GetExportStatus() {
  long nStatus = 0;
  if (m_hWnd == nullptr || GetControlUnknown() == nullptr) return 0;
  InvokeHelper(DISPID_VE_ExportStatus, DISPATCH_METHOD, VT_I4, &nStatus, reinterpret_cast<const BYTE*>(VTS_NONE));
  return nStatus;
}

// For VT_BSTR the result pointer is the address of a CString, which stays empty when there is no
// control to ask.
CString CVideoEdit::GetLastExportError() {
  CString strError;
  if (m_hWnd == nullptr || GetControlUnknown() == nullptr) return strError;
  InvokeHelper(DISPID_VE_LastExportError, DISPATCH_METHOD, VT_BSTR, &strError,
               reinterpret_cast<const BYTE*>(VTS_NONE));
  return strError;
}
