/*
 * Turns property puts and method calls into a timeline project, and exports that project to a file
 * through a background run. The Add methods check spans and probe files before storing anything;
 * ExportVideo then turns the project and settings into a timeline, a partial file and an
 * ExportRun. The run's callbacks post tasks through EventGate to the user-interface thread, where
 * the On... handlers check that the task still applies, update the status and fire events. A run
 * and its partial file live and end together: the run is released first, then the file is
 * committed or dropped. The run id and the stop count are what make queued tasks stale.
 */
#include "videoedit/video_edit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <numeric>
#include <utility>

#include "platform/system/ui_task.h"
#include "videoedit/export_run.h"
#include "videoedit/media_path.h"
#include "videoedit/media_probe.h"
#include "videoedit/mlt_timeline.h"
#include "videoedit/output_formats.h"
#include "videoedit/partial_output.h"

namespace videoedit {

namespace {

constexpr double kMaxSeconds = kVideoEditMaxSeconds;

// Finite checks come first because infinity would pass some of the comparisons. An empty span (end
// equal to start) is refused, while an end of exactly kMaxSeconds is allowed. At the highest frame
// rate accepted, 240, that limit gives 8,640,000 frames, well within 32 bits.
bool ValidSpan(double start, double end) {
  return std::isfinite(start) && std::isfinite(end) && start >= 0.0 && end > start && end <= kMaxSeconds;
}

// Both sides must be even because 4:2:0 video stores one colour sample for each 2 x 2 block of
// pixels.
bool ValidFrameSide(SHORT v) { return v >= 16 && v <= 4096 && v % 2 == 0; }

// The pixel shape of an encoding's frames: square, or the shape that shows
// width x height as a 4:3 picture, the display shape of VCD, SVCD and DVD
// video.
void DisplaySar(const OutputEncoding& encoding, int width, int height, int* num, int* den) {
  if (encoding.bSquarePixels) {
    *num = 1;
    *den = 1;
    return;
  }
  // Pixel shape = (4/3) / (width/height), kept in whole numbers. For 352 x 288: 1152/1056, divided
  // by 96, gives 12/11; 352 pixels of that shape are as wide as 384 square ones, and 384:288 is
  // 4:3.
  int n = 4 * height;
  int d = 3 * width;
  const int g = std::gcd(n, d);
  *num = n / g;
  *den = d / g;
}

// Argument types of each method, in order.
struct MethodSignature {
  DISPID dispid;
  std::vector<VARTYPE> args;
};

// Invoke checks arguments against this table and then reads them by position, so a row must agree
// in count, order and type with the matching case there. A new method needs both a row and a case.
const std::vector<MethodSignature>& Signatures() {
  static const std::vector<MethodSignature> kSignatures = {
      {DISPID_VE_ExportVideo, {VT_BSTR}},
      {DISPID_VE_AddAudio, {VT_BSTR, VT_R8, VT_R8}},
      {DISPID_VE_AddVideo, {VT_BSTR, VT_R8, VT_R8, VT_I2}},
      {DISPID_VE_AddBgVideo, {VT_BSTR, VT_R8, VT_R8, VT_I2}},
      {DISPID_VE_AddEffect, {VT_I2, VT_R8, VT_R8}},
      {DISPID_VE_NewProject, {}},
      {DISPID_VE_StopExport, {}},
      {DISPID_VE_AddBgAudio, {VT_BSTR, VT_R8, VT_R8}},
      {DISPID_VE_AddVideoEx, {VT_BSTR, VT_R8, VT_R8, VT_I2, VT_I2, VT_R8}},
      {DISPID_VE_AddOverlayPicture, {VT_BSTR, VT_I4, VT_I4, VT_R8, VT_R8, VT_BOOL}},
      {DISPID_VE_LastExportFailed, {}},
      {DISPID_VE_ExportStatus, {}},
      {DISPID_VE_LastExportError, {}},
  };
  return kSignatures;
}

// What a posted task reports. For kTaskFrames the value is the number of frames done; the other
// two send 0. kTaskRefused carries the stop count in the place of the run id.
enum TaskKind { kTaskFrames, kTaskEnded, kTaskRefused };

// Whether the output file is one of the project's media files (the same
// file, by any name): writing it would destroy what is being read.
bool OverwritesInput(const VideoProject& project, const std::string& output) {
  struct stat out {};
  // An output that does not exist yet cannot be an input. stat follows symbolic links, and device
  // plus inode identify the file itself, so a link or another spelling of the path is recognised
  // too.
  if (stat(output.c_str(), &out) != 0) return false;
  auto same = [&out](const std::string& path) {
    struct stat in {};
    return stat(path.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  };
  for (TrackId track : {TrackId::kMain, TrackId::kBackground, TrackId::kAudio, TrackId::kBgAudio}) {
    for (const Clip& c : project.Clips(track)) {
      if (same(c.strPath)) return true;
    }
  }
  for (const Overlay& o : project.Overlays()) {
    if (same(o.strPath)) return true;
  }
  return false;
}

}  // namespace

// Posted tasks reach the component through the gate; the component drops
// it when destroyed, so late tasks find nobody.
struct CVideoEditComponent::EventGate {
  // Valid for as long as the gate can be locked: the component holds the lasting reference and
  // lets go of it in its destructor, on the same thread that runs the tasks.
  CVideoEditComponent* pOwner;

  // Safe from any thread: works only on the weak pointer it is given.
  static bool Post(const std::weak_ptr<EventGate>& gate, uint64_t runId, int kind, int64_t value) {
    return PostUiTask([gate, runId, kind, value] {
      // The local reference keeps the gate alive if a handler destroys the component. At most one
      // of the tests below matches, so pOwner is not used again after its handler returns.
      std::shared_ptr<EventGate> g = gate.lock();
      if (!g) return;
      if (kind == kTaskFrames) g->pOwner->OnRunFrames(runId, value);
      if (kind == kTaskEnded) g->pOwner->OnRunEnded(runId);
      if (kind == kTaskRefused) g->pOwner->OnRefusedExportEnded(runId);
    });
  }
};

CVideoEditComponent::CVideoEditComponent() : m_pGate(std::make_shared<EventGate>(EventGate{this})) {}

CVideoEditComponent::~CVideoEditComponent() {
  // The run goes before the partial file, so that nothing is still writing when the file is
  // dropped. Tasks already queued then fail to lock the gate.
  m_pRun.reset();  // stops and closes every MLT object of the run
  DropPartialFile();
  m_pGate.reset();
}

void CVideoEditComponent::DropPartialFile() { m_pPartial.reset(); }

void CVideoEditComponent::SetEventSink(DispatchEventSink sink) { m_fnSink = std::move(sink); }

// Returns false for an unknown id, a wrong type or a value out of range. The export copies what it
// needs when it starts, so a put during a running export takes effect from the next one.
bool CVideoEditComponent::SetProperty(DISPID dispid, const VARIANT& value) {
  SHORT i2 = 0;
  switch (dispid) {
    case DISPID_VE_LevelA:
      return VariantGetI2(value, &m_nLevelA);
    case DISPID_VE_LevelB:
      return VariantGetI2(value, &m_nLevelB);
    case DISPID_VE_FrameHeight:
    case DISPID_VE_FrameWidth:
    case DISPID_VE_OutputWidth:
    case DISPID_VE_OutputHeight:
      // Read into a local first, so a refused size leaves the earlier one in place.
      if (!VariantGetI2(value, &i2) || !ValidFrameSide(i2)) return false;
      if (dispid == DISPID_VE_FrameHeight) m_nFrameHeight = i2;
      if (dispid == DISPID_VE_FrameWidth) m_nFrameWidth = i2;
      if (dispid == DISPID_VE_OutputWidth) {
        m_nOutputWidth = i2;
        // From here on the output width stops following the frame width. Putting a frame width of
        // 720 alone makes the output 720; after an output width of 352 has been put, it stays 352.
        // NewProject does not undo this.
        m_bOutputWidthPut = true;
      }
      if (dispid == DISPID_VE_OutputHeight) {
        m_nOutputHeight = i2;
        m_bOutputHeightPut = true;
      }
      return true;
    case DISPID_VE_ColorDepth:
      // Every output is 8 bits a channel; 32 only adds an alpha channel that
      // the encoders drop.
      if (!VariantGetI2(value, &i2) || (i2 != 24 && i2 != 32)) return false;
      m_nColorDepth = i2;
      return true;
    case DISPID_VE_OutputFormat:
      return VariantGetI4(value, &m_nOutputFormat);
    case DISPID_VE_ClipFit: {
      LONG fit = 0;
      // This range check is what lets AddClipTo cast the stored number straight to ClipFit.
      if (!VariantGetI4(value, &fit) || fit < VE_FIT_STRETCH || fit > VE_FIT_COVER) return false;
      m_nClipFit = fit;
      return true;
    }
    case DISPID_VE_FrameRate: {
      float rate = 0.0f;
      // NaN would slip through both comparisons, hence the finite test. Rates too small to express
      // pass here and are refused by FrameRate at export.
      if (!VariantGetR4(value, &rate) || !std::isfinite(rate) || rate <= 0.0f || rate > 240.0f) return false;
      m_fFrameRate = rate;
      return true;
    }
    case DISPID_VE_SwitchA:
      return VariantGetBool(value, &m_bSwitchA);
    case DISPID_VE_SwitchB:
      return VariantGetBool(value, &m_bSwitchB);
    case DISPID_VE_SwitchC:
      return VariantGetBool(value, &m_bSwitchC);
    case DISPID_VE_SwitchD:
      return VariantGetBool(value, &m_bSwitchD);
    default:
      return false;
  }
}

bool CVideoEditComponent::GetProperty(DISPID dispid, VARIANT* value) {
  if (value == nullptr) return false;
  switch (dispid) {
    case DISPID_VE_LevelA: *value = VariantFromI2(m_nLevelA); return true;
    case DISPID_VE_LevelB: *value = VariantFromI2(m_nLevelB); return true;
    case DISPID_VE_FrameHeight: *value = VariantFromI2(m_nFrameHeight); return true;
    case DISPID_VE_FrameWidth: *value = VariantFromI2(m_nFrameWidth); return true;
    // Reads back the size in effect: the frame width until an output width has been put.
    case DISPID_VE_OutputWidth: *value = VariantFromI2(OutputWidth()); return true;
    case DISPID_VE_OutputHeight: *value = VariantFromI2(OutputHeight()); return true;
    case DISPID_VE_ColorDepth: *value = VariantFromI2(m_nColorDepth); return true;
    case DISPID_VE_OutputFormat: *value = VariantFromI4(m_nOutputFormat); return true;
    case DISPID_VE_ClipFit: *value = VariantFromI4(m_nClipFit); return true;
    case DISPID_VE_FrameRate: *value = VariantFromR4(m_fFrameRate); return true;
    case DISPID_VE_SwitchA: *value = VariantFromBool(m_bSwitchA); return true;
    case DISPID_VE_SwitchB: *value = VariantFromBool(m_bSwitchB); return true;
    case DISPID_VE_SwitchC: *value = VariantFromBool(m_bSwitchC); return true;
    case DISPID_VE_SwitchD: *value = VariantFromBool(m_bSwitchD); return true;
    default: return false;
  }
}

bool CVideoEditComponent::Invoke(DISPID dispid, const std::vector<VARIANT>& args, VARIANT* result) {
  const MethodSignature* signature = nullptr;
  for (const MethodSignature& s : Signatures()) {
    if (s.dispid == dispid) signature = &s;
  }
  // Methods that answer with a BOOL get FALSE at once, so a caller that ignores the return value
  // still reads a refusal. The four named here start with an empty VARIANT instead.
  const bool returnsBool = dispid != DISPID_VE_NewProject && dispid != DISPID_VE_StopExport &&
                           dispid != DISPID_VE_ExportStatus && dispid != DISPID_VE_LastExportError;
  if (result != nullptr) *result = returnsBool ? VariantFromBool(FALSE) : VARIANT{};
  if (signature == nullptr || args.size() != signature->args.size()) return false;
  // Types must match exactly, with no conversion: an I4 passed for AddVideo's I2 flag refuses the
  // call. The cases below rely on this when they read a union member directly.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].vt != signature->args[i]) return false;
  }
  bool ok = true;
  switch (dispid) {
    case DISPID_VE_ExportVideo:
      // TRUE means that the export has started; how it ended is known only after ExportFinished.
      ok = ExportVideo(args[0].bstrVal);
      break;
    case DISPID_VE_AddAudio:
      ok = AddAudio(args[0].bstrVal, args[1].dblVal, args[2].dblVal);
      break;
    case DISPID_VE_AddBgAudio:
      ok = AddBgAudio(args[0].bstrVal, args[1].dblVal, args[2].dblVal);
      break;
    case DISPID_VE_AddVideo:
      ok = AddVideo(args[0].bstrVal, args[1].dblVal, args[2].dblVal, args[3].iVal);
      break;
    case DISPID_VE_AddBgVideo:
      ok = AddBgVideo(args[0].bstrVal, args[1].dblVal, args[2].dblVal, args[3].iVal);
      break;
    case DISPID_VE_AddEffect:
      ok = AddEffect(args[0].iVal, args[1].dblVal, args[2].dblVal);
      break;
    case DISPID_VE_AddVideoEx:
      ok = AddVideoEx(args[0].bstrVal, args[1].dblVal, args[2].dblVal, args[3].iVal, args[4].iVal, args[5].dblVal);
      break;
    case DISPID_VE_AddOverlayPicture:
      ok = AddOverlayPicture(args[0].bstrVal, args[1].lVal, args[2].lVal, args[3].dblVal, args[4].dblVal,
                             args[5].boolVal != VARIANT_FALSE);
      break;
    case DISPID_VE_NewProject:
      NewProject();
      return true;
    case DISPID_VE_StopExport:
      StopExport();
      return true;
    case DISPID_VE_LastExportFailed:
      ok = LastExportFailed();
      break;
    case DISPID_VE_ExportStatus:
      if (result != nullptr) *result = VariantFromI4(m_eStatus);
      return true;
    case DISPID_VE_LastExportError:
      if (result != nullptr) *result = VariantFromBstr(m_strLastError);
      return true;
    default:
      return false;
  }
  // For the BOOL methods the result and the return value agree, so LastExportFailed returns false
  // when the last export did not fail.
  if (result != nullptr) *result = VariantFromBool(ok ? TRUE : FALSE);
  return ok;
}

// Empties the project only. Settings such as the clip fit and output size carry over to the next
// one, and a running export and the last status are left alone.
void CVideoEditComponent::NewProject() { m_project.Clear(); }

// Common path of the four Add methods for clips. A bad span is simply refused, but an unreadable
// name or an unusable file also marks the project incomplete, and ExportVideo then refuses it with
// that reason instead of writing a film with a clip missing.
bool CVideoEditComponent::AddClipTo(TrackId track, const std::string& path, double start, double end, SHORT flag) {
  if (!ValidSpan(start, end)) return false;
  std::string file;
  if (!MediaPathFromBstr(path, &file)) {
    m_project.MarkIncomplete("unreadable file name");
    return false;
  }
  MediaProbe probe;
  if (m_runtime.IsValid()) probe = m_probes.Probe(file);
  const bool sound = track == TrackId::kAudio || track == TrackId::kBgAudio;
  // A track asks only for the stream it uses, so a film with sound may go on a sound track; it is
  // then stored as kAudio, whatever kind the probe found.
  if (!probe.bOk || (sound ? !probe.bHasAudio : !probe.bHasVideo)) {
    m_project.MarkIncomplete(
        !probe.bOk && !probe.strError.empty() ? probe.strError : (sound ? "no sound in " : "no pictures in ") + file);
    return false;
  }
  Clip clip;
  clip.strPath = file;
  clip.eKind = sound ? MediaKind::kAudio : probe.eKind;
  clip.dStart = start;
  clip.dEnd = end;
  clip.nFlag = flag;
  // The fit is fixed when the clip is added; a later put changes only the clips that follow.
  if (!sound) clip.eFit = static_cast<ClipFit>(m_nClipFit);
  m_project.AddClip(track, std::move(clip));
  return true;
}

bool CVideoEditComponent::AddVideo(const std::string& path, double start, double end, SHORT flag) {
  return AddClipTo(TrackId::kMain, path, start, end, flag);
}

// The effect length is checked before the clip is added, so a refusal changes nothing. Zero or
// less adds the clip without an effect. For a clip from 10 to 14, 2 seconds gives an effect from
// 10 to 12, and 6 seconds is cut to end at 14.
bool CVideoEditComponent::AddVideoEx(const std::string& path, double start, double end, SHORT flag, SHORT effect,
                                     double effectSeconds) {
  if (!std::isfinite(effectSeconds)) return false;
  if (!AddClipTo(TrackId::kMain, path, start, end, flag)) return false;
  // The effect leads the clip in, over its first effectSeconds.
  if (effectSeconds > 0.0) m_project.AddEffect(Effect{effect, start, std::min(end, start + effectSeconds)});
  return true;
}

bool CVideoEditComponent::AddBgVideo(const std::string& path, double start, double end, SHORT flag) {
  return AddClipTo(TrackId::kBackground, path, start, end, flag);
}

bool CVideoEditComponent::AddAudio(const std::string& path, double start, double end) {
  return AddClipTo(TrackId::kAudio, path, start, end, 0);
}

bool CVideoEditComponent::AddBgAudio(const std::string& path, double start, double end) {
  return AddClipTo(TrackId::kBgAudio, path, start, end, 0);
}

bool CVideoEditComponent::AddEffect(SHORT code, double start, double end) {
  if (!ValidSpan(start, end)) return false;
  m_project.AddEffect(Effect{code, start, end});
  return true;
}

bool CVideoEditComponent::AddOverlayPicture(const std::string& path, LONG x, LONG y, double start, double end,
                                            BOOL flag) {
  (void)flag;  // kept by the interface; it selects nothing
  // A picture whose span starts before the timeline (a lyric shifted
  // early) is shown from 0 to its end; one that ends at or before its start
  // shows nothing.
  if (std::isfinite(start) && std::isfinite(end) && start < 0.0 && end > start) start = 0.0;
  // After the adjustment above, -2 to 3 is shown from 0 to 3, while -5 to -1 has become 0 to -1
  // and is refused here. That refusal does not mark the project incomplete, so the export can go
  // ahead without the picture.
  if (!ValidSpan(start, end)) return false;
  std::string file;
  if (!MediaPathFromBstr(path, &file)) {
    m_project.MarkIncomplete("unreadable file name");
    return false;
  }
  MediaProbe probe;
  // A PNG's header gives its size; the picture itself is decoded when the
  // export starts (a lyric job adds hundreds of them).
  if (m_runtime.IsValid()) probe = ProbePngHeader(file);
  // Pictures whose size the PNG header check could not give, such as a JPEG, take the full probe.
  if (m_runtime.IsValid() && !probe.bOk) probe = m_probes.Probe(file);
  if (!probe.bOk || probe.eKind != MediaKind::kStill) {
    m_project.MarkIncomplete(probe.strError.empty() ? "not a picture: " + file : probe.strError);
    return false;
  }
  Overlay overlay;
  overlay.strPath = file;
  overlay.nX = x;
  overlay.nY = y;
  overlay.nWidth = probe.nWidth;
  overlay.nHeight = probe.nHeight;
  overlay.dStart = start;
  overlay.dEnd = end;
  m_project.AddOverlay(std::move(overlay));
  return true;
}

// Turns the stored float into an exact fraction, because 29.97 is only a rounded name for
// 30000/1001. The NTSC rates are tried first; otherwise 29.97 would come out as 2997/100.
bool CVideoEditComponent::FrameRate(int* num, int* den) const {
  const double r = m_fFrameRate;
  for (int ntsc : {24, 30, 60}) {
    if (std::fabs(r - ntsc * 1000.0 / 1001.0) < 0.005) {
      *num = ntsc * 1000;
      *den = 1001;
      return true;
    }
  }
  if (std::fabs(r - std::round(r)) < 0.001) {
    *num = static_cast<int>(std::lround(r));
    *den = 1;
  } else {
    // Other rates are kept to three decimals: 12.5 gives 12500/1000, which reduces to 25/2.
    const int n = static_cast<int>(std::lround(r * 1000.0));
    const int g = std::gcd(n, 1000);
    *num = n / g;
    *den = 1000 / g;
  }
  // A rate below 0.001 has been rounded to 0 above and is refused here.
  return *num > 0;
}

bool CVideoEditComponent::FailExport(const std::string& why) {
  DropPartialFile();
  m_eStatus = VE_EXPORT_FAILED;
  m_strLastError = why;
  // The host has no failure event: a refused export still ends with
  // ExportFinished, delivered like any other, after this call returns.
  // Each refused export owes its own finish; only a stop cancels them.
  ++m_nOwedFinishes;
  // Sends the stop count, not the run id: an export started after the refusal raises the run id,
  // and that must not cancel the finish still owed.
  EventGate::Post(m_pGate, m_nStopCount, kTaskRefused, 0);
  return false;
}

bool CVideoEditComponent::ExportVideo(const std::string& path) {
  // Not routed through FailExport: that would drop the partial file and overwrite the status of
  // the export in progress.
  if (m_pRun) return false;  // the running export goes on and finishes
  m_strLastError.clear();
  if (!m_runtime.IsValid()) return FailExport("MLT is not available");
  std::string file;
  if (!MediaPathFromBstr(path, &file)) return FailExport("unreadable output file name");
  if (m_project.IsIncomplete()) return FailExport(m_project.IncompleteReason());
  int fpsNum = 0;
  int fpsDen = 1;
  if (!FrameRate(&fpsNum, &fpsDen)) return FailExport("bad frame rate");
  const OutputEncoding& encoding = EncodingForFormat(m_nOutputFormat);
  if (encoding.bMpegFrameRatesOnly && !IsMpegFrameRate(fpsNum, fpsDen)) {
    return FailExport(std::string(encoding.pszName) + " cannot carry this frame rate");
  }
  // The cast comes before the division; in whole numbers 30000/1001 would be 29.
  if (m_project.LengthFrames(static_cast<double>(fpsNum) / fpsDen) <= 0) {
    return FailExport("the project is empty");
  }
  if (OverwritesInput(m_project, file))
    return FailExport("the output would overwrite an input: " + file);
  // The finished file replaces the output by a rename: whatever is there
  // must be a file, never a device, a pipe, a socket or a folder.
  struct stat outStat {};
  if (stat(file.c_str(), &outStat) == 0 && !S_ISREG(outStat.st_mode))
    return FailExport("not a regular file: " + file);
  // Partial files of this output that a killed export left go first.
  RemoveStalePartials(file);
  std::string error;
  // From here on a failure must leave through FailExport, which drops this file.
  m_pPartial = std::make_unique<PartialOutput>();
  if (!m_pPartial->Create(file, &error)) return FailExport(error);

  TimelineSettings settings;
  settings.nWidth = m_nFrameWidth;
  settings.nHeight = m_nFrameHeight;
  settings.nFpsNum = fpsNum;
  settings.nFpsDen = fpsDen;
  // Pixel shape is worked out separately for the frame and the output, as their sizes may differ:
  // a 352 x 288 frame has 12/11, a 480 x 576 output 8/5, and both show as 4:3.
  DisplaySar(encoding, m_nFrameWidth, m_nFrameHeight, &settings.nSarNum, &settings.nSarDen);
  settings.nOutputWidth = OutputWidth();
  settings.nOutputHeight = OutputHeight();
  std::unique_ptr<MltTimeline> timeline = MltTimeline::Build(m_project, settings, &error);
  if (!timeline) return FailExport(error.empty() ? "cannot build the timeline" : error);

  ExportTarget target;
  // Rendering goes to the partial file; the output path itself is not touched until Commit in
  // OnRunEnded.
  target.strPath = m_pPartial->WritePath();
  target.strShownPath = file;
  target.pEncoding = &encoding;
  target.nWidth = OutputWidth();
  target.nHeight = OutputHeight();
  DisplaySar(encoding, target.nWidth, target.nHeight, &target.nSarNum, &target.nSarDen);
  auto run = std::make_unique<ExportRun>(std::move(timeline), std::move(target));

  // Progress a few times a second of video, and always for the last frame.
  const uint64_t runId = ++m_nRunId;
  const int64_t total = run->Frames();
  // A fifth of a second in frames: 5 at 25 fps, 6 at 29.97. At 2 fps it rounds to 0, so the
  // minimum of 1 applies.
  const int64_t step = std::max<int64_t>(1, std::llround(run->Fps() / 5.0));
  // These run on the encoding thread: they touch nothing of this object.
  const std::weak_ptr<EventGate> gate = m_pGate;
  // Held by shared pointer so that copies of the callback share one count.
  auto lastPosted = std::make_shared<std::atomic<int64_t>>(0);
  auto onFrames = [gate, runId, total, step, lastPosted](int64_t done) {
    if (done == total || done - lastPosted->load() >= step) {
      lastPosted->store(done);
      EventGate::Post(gate, runId, kTaskFrames, done);
    }
  };
  auto onEnd = [gate, runId] { EventGate::Post(gate, runId, kTaskEnded, 0); };
  // On failure the run is released before FailExport drops the file it was to write.
  if (!run->Start(onFrames, onEnd, &error)) {
    run.reset();
    return FailExport(error);
  }
  // Tasks the run has posted by now wait until this call returns, so even a very short export
  // finds m_pRun set when its end is handled.
  m_pRun = std::move(run);
  // Below any real position, so the first report passes the test in OnRunFrames.
  m_dLastProgress = -1.0;
  m_eStatus = VE_EXPORT_RUNNING;
  return true;
}

void CVideoEditComponent::StopExport() {
  // Whatever was under way, no ExportFinished follows a stop.
  ++m_nRunId;
  ++m_nStopCount;
  m_nOwedFinishes = 0;
  // With nothing running, the status and error of the last export stay as they were; only its
  // pending finishes are cancelled.
  if (!m_pRun) return;
  m_pRun.reset();
  DropPartialFile();
  m_eStatus = VE_EXPORT_STOPPED;
  m_strLastError = "stopped";
}

void CVideoEditComponent::OnRunFrames(uint64_t runId, int64_t framesDone) {
  // The id rejects tasks of a stopped or earlier run. The null test is needed as well, because a
  // run that ends normally leaves the id unchanged.
  if (runId != m_nRunId || !m_pRun) return;
  const double fps = m_pRun->Fps();
  const double position = static_cast<double>(framesDone) / fps;
  const double total = static_cast<double>(m_pRun->Frames()) / fps;
  // Reports that do not move forward are dropped, so the host sees the position rise strictly
  // within an export.
  if (position <= m_dLastProgress) return;
  m_dLastProgress = position;
  Fire(DISPID_VE_ExportProgress, {VariantFromR8(position), VariantFromR8(total)});
}

void CVideoEditComponent::OnRunEnded(uint64_t runId) {
  if (runId != m_nRunId || !m_pRun) return;
  m_pRun->Stop();
  std::string error;
  bool ok = m_pRun->Succeeded(&error);
  m_pRun.reset();  // releases the media files before the program hears of the end
  // The run must be gone by now, so that the finished file is closed before it is moved into
  // place. A failed Commit turns a good render into a failed export with its own error. m_pPartial
  // is set here because a run is stored only after its file was created.
  if (ok) ok = m_pPartial->Commit(&error);
  m_pPartial.reset();
  if (ok) {
    m_eStatus = VE_EXPORT_SUCCEEDED;
  } else {
    DropPartialFile();
    m_eStatus = VE_EXPORT_FAILED;
    m_strLastError = error;
  }
  // Comes last, with the status and error already in place for a handler that asks for them.
  Fire(DISPID_VE_ExportFinished, {});
}

void CVideoEditComponent::OnRefusedExportEnded(uint64_t stopCount) {
  // Each task pays for one refusal, so two refused exports bring two ExportFinished events; after
  // a stop the count differs and the task does nothing.
  if (stopCount != m_nStopCount || m_nOwedFinishes <= 0) return;
  --m_nOwedFinishes;
  Fire(DISPID_VE_ExportFinished, {});
}

void CVideoEditComponent::Fire(DISPID event, std::vector<VARIANT> params) {
  // The handler may destroy this component (a dialog closing on the finish
  // event), so it runs from a copy and nothing here is touched afterwards.
  DispatchEventSink sink = m_fnSink;
  if (sink) sink(event, params);
}

}  // namespace videoedit

// Registers a factory, so each object made through the registry has its own project, settings and
// export.
void RegisterVideoEditComponent() {
  RegisterComponent(CLSID_VideoEdit, [] { return std::make_unique<videoedit::CVideoEditComponent>(); });
}
