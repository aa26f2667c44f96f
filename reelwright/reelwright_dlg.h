// CReelwrightDlg: Reelwright's main dialog. Its initialisation runs the
// whole job: it chooses the mode from the command line, reads the job,
// puts the settings and media into the video-editing control, starts the
// export and hides itself. The modal loop then waits, invisible, for the
// control's progress and finish events and the host's exit request, which
// are reported to the host's windows; the first of the finish and the exit
// request ends the dialog.
#pragma once

#include <string>

#include "platform/afx/afxwin.h"
#include "reelwright/command_line_job.h"
#include "reelwright/export_job.h"
#include "reelwright/job_stop.h"
#include "reelwright/lyric_file.h"
#include "reelwright/resource.h"
#include "reelwright/video_edit_ctrl.h"

// The process-wide job: one job per process.
ExportJob& TheExportJob();

class CReelwrightDlg : public CDialog {
 public:
  // The job and the command line default to the process's own; tests give
  // their own.
  explicit CReelwrightDlg(CWnd* pParent = nullptr, ExportJob* pJob = nullptr, LPCSTR lpszCommandLine = nullptr);
  ~CReelwrightDlg() override;

  enum { IDD = IDD_REELWRIGHT_DIALOG };

  // How the run ended, for the program's exit status.
  enum class Outcome {
    kNone,        // no job ran (no ".exe ", the dialog ended otherwise)
    kRefused,     // a job that was refused or could not be read
    kExporting,   // the export is under way
    kSucceeded,   // the component reported a successful export
    kFailed,      // the component reported a failed export
    kStopped,     // stopped on the host's exit request
  };
  Outcome GetOutcome() const { return m_eOutcome; }
  // The program's exit status after this run: 128 + the signal after a
  // termination signal; 0 after a successful export or a stop on request;
  // 1 otherwise.
  int GetExitStatus() const;
  JobMode GetMode() const { return m_eMode; }
  int GetLyricCount() const { return m_nLyricCount; }
  double GetLyricShift() const { return m_dLyricShift; }

  // The exit request: stop the export, tell the host (100, 0), close.
  // Also reached from a termination signal.
  LRESULT OnExitRequest(WPARAM wParam, LPARAM lParam);

  // The dialog now running, or null.
  static CReelwrightDlg* Current();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  void OnExportFinished();
  void OnExportProgress(double dPosition, double dTotal);

  HICON m_hIcon = nullptr;
  CVideoEdit m_videoEdit;
  CLyricFile m_lyrics;
  int m_nLyricCount = 0;
  double m_dLyricShift = 0.0;

 private:
  void RunJob(LPCSTR lpszCommandLine);
  void ModeAll();
  void ModeNewOne(LPCSTR lpszCommandLine);
  void ModePlain(LPCSTR lpszCommandLine);
  void PutClipSettings();
  void AddLyricPictures();
  // The poller of m_stop: a termination signal, a dialog already ended, or
  // the host's request or a window close waiting in the queue (handled
  // here). True when the job must end.
  bool PollForStop();
  // After a loop: true when the job was stopped, which is then ended as
  // the host's exit request ends it.
  bool EndIfStopped();
  // Starts the export of everything put; the output named for a failure.
  void Export(LPCSTR lpszOutput);
  // One line on standard error for a failed export.
  void TellFailure();
  void HideWindow();
  // Shows the message, says what could not be read on standard error, closes.
  void Refuse(LPCSTR lpszMessage, const std::string& strWhat);
  void Close();

  ExportJob& m_job;
  CString m_strCommandLine;
  JobMode m_eMode = JobMode::None;
  Outcome m_eOutcome = Outcome::kNone;
  bool m_bClosed = false;  // the first of the finish and the exit request closed it
  CString m_strOutput;     // the file the export writes
  JobStop m_stop;          // heard by the job's long loops

  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};
