// The job folder of a ModeAll export, as Reelwright reads it: in the folder
// of drive C (Reelwright's "C:\winpldll\"), the job file
// "finalvcdpass.ini", and with lyrics the picture-end list
// "finallrcpass.ini" and the lyric file "lrc.lrc"; the lyric pictures in
// "C:\pictures\PLOutBuffer\". All GBK text with CR LF line ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/karaoke_plan.h"
#include "host/lyric_picture.h"
#include "host/lyric_song.h"
#include "host/manifest.h"
#include "host/text_encoding.h"

namespace host {

// The lines of the lyric file Reelwright's picture-end table holds.
constexpr int kReelwrightLyricLines = 65535;

// The picture folder named on line 4 of the job file.
constexpr char kPictureFolder[] = "C:\\pictures";

// The job file's text.
std::string FormatJobFile(const Manifest& manifest);

// The compression of the lyric pictures: stored while they are small
// together (fastest to write and for Reelwright to read), else libdeflate's
// fastest level, which makes them a third to a fifth of their stored size at
// a few times the cost.
constexpr unsigned long long kStoredPicturesAtMost = 32ull * 1000 * 1000;
int LyricPictureLevel(int nPictures, const LyricPictureLayout& layout);

// Reads the user's lyric file. False with *pError when it cannot be read or
// is neither UTF-8 nor GBK.
bool ReadUserLyricFile(const std::string& strPath, LyricSong& song, std::string* pError,
                       TextEncoding* pEncoding = nullptr, const std::function<bool()>& stopEarly = {});

struct JobFolderReport {
  int nPictures = 0;
  TextEncoding lyricEncoding = TextEncoding::kUtf8;
  // What the video shows otherwise than the lyric file says, a line each:
  // characters GBK or every installed face lacks, lines cut short or left
  // out, lines after the end of the video.
  std::vector<std::string> warnings;
};

// The lyric file Reelwright reads holds one line per cue (karaoke_plan.h):
// its stamp and text, in time order; the picture-end list counts each
// cue's pictures.
struct PlannedCue {
  int nMs = 0;
  std::string strGbk;                 // the lyric file's text
  LyricCueText text;                  // the rows drawn
  std::vector<WipeCurve> curves;      // one per sung line of the cue
  PicturePlan pictures;               // none when nCount is 0
};
struct LyricJobPlan {
  std::vector<PlannedCue> cues;
  int nPictures = 0;
  std::vector<std::string> warnings;
};
// Plans the lyric pictures of a song for a manifest. False with *pError
// when the song has more cues than Reelwright's picture-end table holds, or
// when stopEarly (asked between cues, when given) says to stop.
bool PlanLyricJob(const LyricSong& song, const Manifest& manifest, LyricJobPlan& plan, std::string* pError,
                  const std::function<bool()>& stopEarly = {});
// The lyric file and the picture-end list of a plan.
std::string FormatCueLyricFile(const LyricJobPlan& plan);
std::string FormatPictureEnds(const LyricJobPlan& plan);

// Writes the job folder in steps, so that other work (starting the X
// server, or Reelwright on a display that waits for the host) can go on
// while the lyric pictures are made: Begin reads the lyrics and starts the
// writer threads; DrawLines draws lines and hands their pictures to the
// writers, until asked to stop; Finish draws what is left, waits for the
// pictures and writes the job's text files, the job file last. The
// manifest must live until Finish.
class JobFolderWriter {
 public:
  JobFolderWriter() = default;
  ~JobFolderWriter();
  JobFolderWriter(const JobFolderWriter&) = delete;
  JobFolderWriter& operator=(const JobFolderWriter&) = delete;

  // Asked between lines and pictures in every step: when it says so (the
  // user's interrupt), the step gives up, false with *pError "stopped", and
  // no picture is written any more.
  void SetStopRequest(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }
  bool StopRequested() const { return m_stopRequested && m_stopRequested(); }

  // strDriveC: the Unix folder of drive C, which must exist. False with
  // *pError when the lyrics cannot be read or a line cannot be drawn.
  bool Begin(const Manifest& manifest, const std::string& strDriveC, std::string* pError);
  // What Begin found: the encoding, the warnings, the pictures' count.
  const JobFolderReport& Report() const { return m_report; }
  // Draws the cues not drawn yet, asking stopEarly (when given) before
  // each one whether to stop for now. False with *pError when a line
  // cannot be drawn.
  bool DrawLines(const std::function<bool()>& stopEarly, std::string* pError);
  // False with *pError when a file cannot be written.
  bool Finish(std::string* pError);
  // For a job given up: waits until no picture is being written any more,
  // so that the folder can be removed.
  void Stop();

 private:
  const Manifest* m_pManifest = nullptr;
  LyricPictureLayout m_layout;
  LyricJobPlan m_plan;
  size_t m_nNextCue = 0;
  std::string m_strJobDir;
  std::string m_strPictureDir;
  std::string m_strLyricFile;
  std::string m_strPictureEnds;
  JobFolderReport m_report;
  std::unique_ptr<PictureWriter> m_pWriter;
  std::function<bool()> m_stopRequested;

  bool GiveUp(std::string* pError);
};

// Both steps at once.
bool WriteJobFolder(const Manifest& manifest, const std::string& strDriveC, JobFolderReport& report,
                    std::string* pError);

}  // namespace host
