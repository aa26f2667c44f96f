// The jobs that arrive on the command line, and the choice of the job mode.
//
// ModeNewOne: "...exe newone|bg|clip|output|format|effect": five fields after
// the first '|' that follows ".exe newone", taken by bar split (the last one
// is the rest of the line).
// ModePlain: "...exe L1<L2>L3*L4|L5?BASE": the text after the first ".exe "
// cut at its last '<', then the rest at its last '>', '*', '|' and '?'.
//
// Separators are found whole-character-wise ('|' 0x7C may be a GBK trail
// byte).
#pragma once

#include "platform/afx/cstring.h"
#include "reelwright/export_job.h"

enum class JobMode { None, All, NewOne, Plain };

// The mode of a command line, by the first ".exe ", ".exe all" and
// ".exe newone" (byte for byte): None without ".exe ", All with ".exe all",
// else NewOne with ".exe newone", else Plain.
JobMode ChooseJobMode(LPCSTR lpszCommandLine);

// Fills m_strOutput, m_strClipDir, m_strBgName, m_strClipName, m_nFormat and
// m_nClipEffect. Missing fields read empty (0 for numbers); there is no
// refusal.
void ParseNewOneCommandLine(LPCSTR lpszCommandLine, ExportJob& job);

// Fills m_nClipNo, m_nPictureNo, m_nFormat, m_nCleanup, m_nEffect and
// m_strBaseDir. FALSE (the job is refused, the job unchanged) when ".exe " or
// any of the five separators is missing.
BOOL ParsePlainCommandLine(LPCSTR lpszCommandLine, ExportJob& job);
