#include "reelwright/reelwright_dlg.h"

#include <cstdio>
#include <string>

#include "platform/afx/afx_controls.h"
#include "platform/system/paths.h"
#include "platform/system/process.h"
#include "reelwright/host_messages.h"
#include "reelwright/job_files.h"
#include "reelwright/lyric_pictures.h"
#include "reelwright/about_dlg.h"
#include "reelwright/dialog_resources.h"
#include "reelwright/exit_signals.h"
#include "videoedit/video_edit_ids.h"

namespace {

// The host's request to stop, registered once before the program starts.
const UINT WM_PL_LOADPLCONTROLEXIT = RegisterWindowMessageA(kControlExitMessage);

// 程序在C盘创建临时文件时发生意外！有可能您的C盘没有写权限！
const char* const kJobFileMessage =
    "\xb3\xcc\xd0\xf2\xd4\xda\x43\xc5\xcc\xb4\xb4\xbd\xa8\xc1\xd9\xca\xb1\xce\xc4\xbc\xfe\xca\xb1\xb7\xa2\xc9\xfa"
    "\xd2\xe2\xcd\xe2\xa3\xa1\xd3\xd0\xbf\xc9\xc4\xdc\xc4\xfa\xb5\xc4\x43\xc5\xcc\xc3\xbb\xd3\xd0\xd0\xb4\xc8\xa8"
    "\xcf\xde\xa3\xa1";
// 程序在运行过程中发生混乱导致错误！
const char* const kConfusionMessage =
    "\xb3\xcc\xd0\xf2\xd4\xda\xd4\xcb\xd0\xd0\xb9\xfd\xb3\xcc\xd6\xd0\xb7\xa2\xc9\xfa\xbb\xec\xc2\xd2\xb5\xbc\xd6"
    "\xc2\xb4\xed\xce\xf3\xa3\xa1";

CReelwrightDlg* g_pCurrent = nullptr;

// A refused job is also one line on standard error, for whoever started the
// program by hand: the message box alone says nothing in a terminal.
void TellRefusal(const std::string& strWhat) { std::fprintf(stderr, "reelwright: %s\n", strWhat.c_str()); }
const std::string kPlainJobForm = "CLIP<PICTURE>UNUSED*FORMAT|FLAGS?BASE (see reelwright(1))";

// A command-line clip (ModeNewOne, ModePlain) lasts this long; its effect
// runs over all of it.
constexpr double kClipSeconds = 2.0;
// The colour depth every mode puts.
constexpr short kColorDepth = 24;

// A failed export's line on standard error stays short enough to read.
constexpr size_t kMaxFailureText = 300;

// Whether the component's reason names a file itself ("cannot read
// /x/a.avi", "song.mp3: not a sound file"); else the line names the output.
bool NamesAFile(const std::string& strReason) {
  return strReason.find_first_of("/\\") != std::string::npos || strReason.find(": ") != std::string::npos;
}

// Cut to at most nMax bytes, not inside a UTF-8 character; one line.
std::string OneShortLine(std::string str, size_t nMax) {
  for (char& c : str) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (str.size() <= nMax) return str;
  size_t n = nMax;
  while (n > 0 && (static_cast<unsigned char>(str[n]) & 0xC0) == 0x80) --n;
  return str.substr(0, n) + "...";
}

}  // namespace

ExportJob& TheExportJob() {
  static ExportJob s_job;
  return s_job;
}

BEGIN_MESSAGE_MAP(CReelwrightDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_REGISTERED_MESSAGE(WM_PL_LOADPLCONTROLEXIT, &CReelwrightDlg::OnExitRequest)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CReelwrightDlg, CDialog)
  ON_EVENT(CReelwrightDlg, IDC_VIDEOEDIT, DISPID_VE_ExportFinished, OnExportFinished, VTS_NONE)
  ON_EVENT(CReelwrightDlg, IDC_VIDEOEDIT, DISPID_VE_ExportProgress, OnExportProgress, VTS_R8 VTS_R8)
END_EVENTSINK_MAP()

CReelwrightDlg::CReelwrightDlg(CWnd* pParent, ExportJob* pJob, LPCSTR lpszCommandLine)
    : CDialog(static_cast<UINT>(IDD), pParent),
      m_job(pJob != nullptr ? *pJob : TheExportJob()),
      m_stop([this] { return PollForStop(); }) {
  RegisterReelwrightResources();
  m_strCommandLine = lpszCommandLine != nullptr ? lpszCommandLine : GetCommandLineA();
  m_hIcon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CReelwrightDlg::~CReelwrightDlg() {
  if (g_pCurrent == this) g_pCurrent = nullptr;
}

CReelwrightDlg* CReelwrightDlg::Current() { return g_pCurrent; }

void CReelwrightDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VIDEOEDIT, m_videoEdit);
}

BOOL CReelwrightDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  g_pCurrent = this;

  CString strAboutMenu;
  if (strAboutMenu.LoadString(IDS_ABOUTBOX) && !strAboutMenu.IsEmpty()) {
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  RunJob(m_strCommandLine);
  return TRUE;
}

void CReelwrightDlg::RunJob(LPCSTR lpszCommandLine) {
  m_eMode = ChooseJobMode(lpszCommandLine);
  if (m_eMode == JobMode::None) {
    TellRefusal("no job on the command line: it is \"all\", \"newone|...\" or " + kPlainJobForm);
    Close();
    return;
  }
  m_job.ResetForJob();
  m_videoEdit.SetSwitchD(FALSE);
  m_videoEdit.SetLevelB(0);
  m_videoEdit.SetSwitchC(FALSE);
  m_videoEdit.SetSwitchA(FALSE);
  m_videoEdit.SetSwitchB(FALSE);
  switch (m_eMode) {
    case JobMode::All:
      ModeAll();
      break;
    case JobMode::NewOne:
      ModeNewOne(lpszCommandLine);
      break;
    default:
      ModePlain(lpszCommandLine);
      break;
  }
}

void CReelwrightDlg::ModeAll() {
  m_job.m_bAllMode = TRUE;
  HideWindow();
  auto onHeader = [this] {
    if (m_job.m_bLyrics) {
      m_nLyricCount = m_lyrics.GetCount();
      m_dLyricShift = LyricShift(m_job);
    }
    m_videoEdit.SetColorDepth(kColorDepth);
    const JobOutput output = JobFileOutput(m_job.m_nFormat);
    m_videoEdit.SetFrameWidth(static_cast<short>(output.size.cx));
    m_videoEdit.SetFrameHeight(static_cast<short>(output.size.cy));
    m_videoEdit.SetOutputWidth(static_cast<short>(output.size.cx));
    m_videoEdit.SetOutputHeight(static_cast<short>(output.size.cy));
    m_videoEdit.SetFrameRate(output.fFrameRate);
    m_videoEdit.SetOutputFormat(output.nOutputFormat);
    m_videoEdit.NewProject();
  };
  // The fit is put only when a line asks for another one than the last:
  // jobs without fits make exactly the calls they always made.
  long nFitPut = VE_FIT_STRETCH;
  auto onMedia = [this, &nFitPut](const MediaLine& media) {
    if (media.call == MediaCall::AddVideo || media.call == MediaCall::AddBgVideo) {
      const long nFit = media.nFit >= 0 ? media.nFit : static_cast<long>(VE_FIT_STRETCH);
      if (nFit != nFitPut) m_videoEdit.SetClipFit(nFit);
      nFitPut = nFit;
    }
    switch (media.call) {
      case MediaCall::AddVideo:
        m_videoEdit.AddVideo(media.strPath, media.dStart, media.dEnd, media.nFlag);
        break;
      case MediaCall::AddBgVideo:
        m_videoEdit.AddBgVideo(media.strPath, media.dStart, media.dEnd, media.nFlag);
        break;
      case MediaCall::AddAudio:
        m_videoEdit.AddAudio(media.strPath, media.dStart, media.dEnd);
        break;
      case MediaCall::AddBgAudio:
        m_videoEdit.AddBgAudio(media.strPath, media.dStart, media.dEnd);
        break;
    }
  };
  if (!ReadJobFolder(GetJobFolder(), m_job, m_lyrics, onHeader, onMedia, &m_stop)) {
    Refuse(kJobFileMessage, "cannot read the job file " + TranslatePath(GetJobFilePath()));
    return;
  }
  if (EndIfStopped()) return;
  if (m_job.m_bLyrics) {
    m_videoEdit.SetSwitchC(TRUE);
    m_videoEdit.SetSwitchA(TRUE);
    AddLyricPictures();
    if (EndIfStopped()) return;
  }
  Export(m_job.m_strOutput);
}

void CReelwrightDlg::AddLyricPictures() {
  // With no entries (a missing or empty lyric file) there is nothing to add.
  if (m_nLyricCount <= 0) return;
  ForEachLyricPicture(
      m_job, m_lyrics, m_dLyricShift,
      [this](const LyricPicture& p) { m_videoEdit.AddOverlayPicture(p.strPath, p.x, p.y, p.dStart, p.dEnd, FALSE); },
      &m_stop);
}

bool CReelwrightDlg::PollForStop() {
  if (ReceivedExitSignal() != 0 || !ContinueModal()) return true;
  // Only what ends the job is taken out of the queue; the rest waits for
  // the modal loop. Peeking also runs the queued tasks (a signal's among
  // them) and reads what the display brought.
  MSG msg;
  while (ContinueModal() && ::PeekMessageA(&msg, m_hWnd, WM_PL_LOADPLCONTROLEXIT, WM_PL_LOADPLCONTROLEXIT, PM_REMOVE)) {
    ::DispatchMessageA(&msg);
  }
  while (ContinueModal() && ::PeekMessageA(&msg, m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ::DispatchMessageA(&msg);
  while (ContinueModal() && ::PeekMessageA(&msg, m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) &&
         (msg.wParam & 0xFFF0) == SC_CLOSE) {
    ::PeekMessageA(&msg, m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE);
    ::DispatchMessageA(&msg);
  }
  return ReceivedExitSignal() != 0 || !ContinueModal();
}

bool CReelwrightDlg::EndIfStopped() {
  if (!m_stop.IsRequested() && !m_stop.PollNow()) return false;
  // A signal's task may not have run yet; the request ends the job now and
  // the task finds it ended.
  if (ContinueModal()) OnExitRequest(0, 0);
  return true;
}

void CReelwrightDlg::Export(LPCSTR lpszOutput) {
  m_strOutput = lpszOutput;
  m_eOutcome = Outcome::kExporting;
  m_videoEdit.ExportVideo(lpszOutput);
}

void CReelwrightDlg::TellFailure() {
  const std::string strReason = static_cast<LPCSTR>(m_videoEdit.GetLastExportError());
  const std::string strOutput = TranslatePath(m_strOutput);
  std::string strText;
  if (strReason.empty()) {
    strText = strOutput + ": the video component failed without saying why";
  } else if (NamesAFile(strReason)) {
    strText = strReason;
  } else {
    strText = strOutput + ": " + strReason;
  }
  std::fprintf(stderr, "reelwright: export failed: %s\n", OneShortLine(strText, kMaxFailureText).c_str());
}

int CReelwrightDlg::GetExitStatus() const {
  if (const int nSignal = ReceivedExitSignal()) return 128 + nSignal;
  return m_eOutcome == Outcome::kSucceeded || m_eOutcome == Outcome::kStopped ? 0 : 1;
}

void CReelwrightDlg::PutClipSettings() {
  const JobOutput output = CommandLineOutput(m_job.m_nFormat);
  m_videoEdit.SetFrameWidth(static_cast<short>(output.size.cx));
  m_videoEdit.SetFrameHeight(static_cast<short>(output.size.cy));
  m_videoEdit.SetOutputFormat(output.nOutputFormat);
  m_videoEdit.SetFrameRate(output.fFrameRate);
  m_videoEdit.SetColorDepth(kColorDepth);
  m_videoEdit.SetLevelA(0);
  m_videoEdit.SetSwitchC(FALSE);
  m_videoEdit.NewProject();
}

void CReelwrightDlg::ModeNewOne(LPCSTR lpszCommandLine) {
  ParseNewOneCommandLine(lpszCommandLine, m_job);
  PutClipSettings();
  m_videoEdit.AddVideoEx(m_job.GetClipPath(), 0.0, kClipSeconds, 0, static_cast<short>(m_job.m_nClipEffect),
                         kClipSeconds);
  m_videoEdit.AddBgVideo(m_job.GetBgPath(), 0.0, kClipSeconds, 0);
  if (EndIfStopped()) return;
  Export(m_job.m_strOutput);
  HideWindow();
}

void CReelwrightDlg::ModePlain(LPCSTR lpszCommandLine) {
  if (!ParsePlainCommandLine(lpszCommandLine, m_job)) {
    TellRefusal("cannot read the job of the command line: a plain job is " + kPlainJobForm);
    m_eOutcome = Outcome::kRefused;
    Close();
    return;
  }
  PutClipSettings();
  if (m_job.m_nCleanup != 1) {
    Refuse(kConfusionMessage, "the job's flags field asks for clean-up " + std::to_string(m_job.m_nCleanup) +
                                  " (its second character must be 1)");
    return;
  }
  m_videoEdit.AddVideo(m_job.GetPlainPicturePath(), 0.0, kClipSeconds, 0);
  m_videoEdit.AddBgVideo(m_job.GetPlainBackgroundPath(), 0.0, kClipSeconds, 0);
  m_videoEdit.AddEffect(static_cast<short>(m_job.m_nEffect), 0.0, kClipSeconds);
  if (EndIfStopped()) return;
  Export(m_job.GetPlainOutputPath());
  HideWindow();
}

// Zero size and no taskbar button; the window still gets its messages.
void CReelwrightDlg::HideWindow() {
  SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_HIDEWINDOW);
  ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
}

void CReelwrightDlg::Refuse(LPCSTR lpszMessage, const std::string& strWhat) {
  m_eOutcome = Outcome::kRefused;
  TellRefusal(strWhat);
  AfxMessageBox(lpszMessage, MB_OK | MB_ICONEXCLAMATION);
  Close();
}

void CReelwrightDlg::Close() {
  m_bClosed = true;
  EndDialog(IDOK);
}

void CReelwrightDlg::OnExportProgress(double dPosition, double dTotal) {
  if (!m_job.m_bAllMode || m_bClosed) return;
  int nPercent = 0;
  if (TakeProgressStep(m_job.m_dProgressMark, dPosition, dTotal, &nPercent)) PostProgressToHost(nPercent);
}

void CReelwrightDlg::OnExportFinished() {
  if (m_bClosed) return;
  m_eOutcome = m_videoEdit.GetExportStatus() == VE_EXPORT_SUCCEEDED ? Outcome::kSucceeded : Outcome::kFailed;
  if (m_eOutcome == Outcome::kFailed) TellFailure();
  if (m_job.m_bAllMode) {
    SendToHostMain(kAllFinishedCode, kAllFinishedCode);
  } else if (m_job.m_nCleanup == 1) {
    // The two pictures may be all the user has of the clip: they go only
    // once the clip made of them is written.
    if (m_eOutcome == Outcome::kSucceeded) {
      DeleteFileA(m_job.GetPlainPicturePath());
      DeleteFileA(m_job.GetPlainBackgroundPath());
    }
    SendToHostMain(kStoppedCode, 0);
  }
  Close();
}

LRESULT CReelwrightDlg::OnExitRequest(WPARAM, LPARAM) {
  if (m_bClosed) return 0;
  m_videoEdit.StopExport();
  if (m_eOutcome != Outcome::kRefused) m_eOutcome = Outcome::kStopped;
  SendToHostMain(kStoppedCode, 0);
  // A refused job's message box (or the About box) would keep the program
  // waiting for a button after the request: the other dialogs of this
  // thread close with this one (EndDialog leaves other windows alone).
  const DWORD nThread = ::GetCurrentThreadId();
  for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != m_hWnd && ::GetWindowThreadProcessId(h, nullptr) == nThread) ::EndDialog(h, IDOK);
  }
  Close();
  return 0;
}

void CReelwrightDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

// Minimised, the dialog draws its icon centred in the client area.
void CReelwrightDlg::OnPaint() {
  if (IsIconic()) {
    PaintIconic(m_hIcon);
  } else {
    CDialog::OnPaint();
  }
}

HCURSOR CReelwrightDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }
