// The video-editing component: a timeline editor and encoder on MLT behind
// the dispatch interface that CLSID_VideoEdit offers. All calls come on the
// user-interface thread; rendering runs on the export's own threads, which
// hand progress and the end back through PostUiTask, so that events reach
// the sink on the user-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/component_registry.h"
#include "videoedit/media_probe.h"
#include "videoedit/mlt_runtime.h"
#include "videoedit/video_edit_ids.h"
#include "videoedit/video_project.h"

namespace videoedit {

class ExportRun;
class PartialOutput;

class CVideoEditComponent : public IDispatchObject {
 public:
  CVideoEditComponent();
  ~CVideoEditComponent() override;
  CVideoEditComponent(const CVideoEditComponent&) = delete;
  CVideoEditComponent& operator=(const CVideoEditComponent&) = delete;

  // IDispatchObject.
  bool SetProperty(DISPID dispid, const VARIANT& value) override;
  bool GetProperty(DISPID dispid, VARIANT* value) override;
  bool Invoke(DISPID dispid, const std::vector<VARIANT>& args, VARIANT* result) override;
  void SetEventSink(DispatchEventSink sink) override;

  // The methods in C++ form; paths are GBK Windows-style text.
  void NewProject();
  bool AddVideo(const std::string& path, double start, double end, SHORT flag);
  bool AddVideoEx(const std::string& path, double start, double end, SHORT flag, SHORT effect, double effectSeconds);
  bool AddBgVideo(const std::string& path, double start, double end, SHORT flag);
  bool AddAudio(const std::string& path, double start, double end);
  bool AddBgAudio(const std::string& path, double start, double end);
  bool AddEffect(SHORT code, double start, double end);
  bool AddOverlayPicture(const std::string& path, LONG x, LONG y, double start, double end, BOOL flag);
  bool ExportVideo(const std::string& path);
  void StopExport();

  bool IsExporting() const { return m_pRun != nullptr; }
  VideoExportStatus ExportStatus() const { return m_eStatus; }
  bool LastExportFailed() const { return m_eStatus == VE_EXPORT_FAILED; }
  // Why the last export failed, naming the file and the reason ("cannot
  // write /x/y.mpg: Read-only file system"); also DISPID_VE_LastExportError.
  const std::string& LastExportError() const { return m_strLastError; }
  const VideoProject& Project() const { return m_project; }
  const MediaProbeCache& ProbeCache() const { return m_probes; }

 private:
  struct EventGate;

  bool AddClipTo(TrackId track, const std::string& path, double start, double end, SHORT flag);
  bool FailExport(const std::string& why);
  void OnRunFrames(uint64_t runId, int64_t framesDone);
  void OnRunEnded(uint64_t runId);
  void OnRefusedExportEnded(uint64_t stopCount);
  void Fire(DISPID event, std::vector<VARIANT> params);
  bool FrameRate(int* num, int* den) const;
  SHORT OutputWidth() const { return m_bOutputWidthPut ? m_nOutputWidth : m_nFrameWidth; }
  SHORT OutputHeight() const { return m_bOutputHeightPut ? m_nOutputHeight : m_nFrameHeight; }
  void DropPartialFile();

  MltRuntimeRef m_runtime;  // first: outlives every MLT object below
  VideoProject m_project;
  MediaProbeCache m_probes;  // a file added again is not opened again

  // Settings as put.
  SHORT m_nLevelA = 0;
  SHORT m_nLevelB = 0;
  SHORT m_nFrameWidth = 352;
  SHORT m_nFrameHeight = 288;
  SHORT m_nOutputWidth = 352;
  SHORT m_nOutputHeight = 288;
  // Until the output size is put, it follows the frame size.
  bool m_bOutputWidthPut = false;
  bool m_bOutputHeightPut = false;
  SHORT m_nColorDepth = 24;
  LONG m_nOutputFormat = 0;
  LONG m_nClipFit = VE_FIT_STRETCH;  // for the picture clips added next
  float m_fFrameRate = 25.0f;
  BOOL m_bSwitchA = FALSE;
  BOOL m_bSwitchB = FALSE;
  BOOL m_bSwitchC = FALSE;
  BOOL m_bSwitchD = FALSE;

  DispatchEventSink m_fnSink;
  std::shared_ptr<EventGate> m_pGate;
  std::unique_ptr<ExportRun> m_pRun;
  // The run renders into a partial file that takes the output's place
  // only when the export succeeds: a stop or a failure leaves whatever the
  // output path held before.
  std::unique_ptr<PartialOutput> m_pPartial;
  uint64_t m_nRunId = 0;      // tasks of older runs are dropped
  uint64_t m_nStopCount = 0;  // finishes owed from before a stop are dropped
  int m_nOwedFinishes = 0;    // refused exports whose finish is on its way
  double m_dLastProgress = -1.0;
  VideoExportStatus m_eStatus = VE_EXPORT_NONE;
  std::string m_strLastError;
};

}  // namespace videoedit
