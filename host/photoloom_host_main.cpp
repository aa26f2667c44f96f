// photoloom-host: exports a project through Reelwright as the host product
// would: writes the job, owns the windows Reelwright reports to, shows the
// progress and says how it ended.
//
//   photoloom-host export MANIFEST.json [--output FILE] [options]
//   photoloom-host newone --background FILE --clip FILE --output FILE.avi
//                         [--format vcd|svcd|dvd] [--effect N] [options]
//   photoloom-host plain --base DIR --clip-no N --picture-no N
//                        [--format vcd|svcd|dvd] [--effect N] [options]
//
// Options: --reelwright PATH (else $PHOTOLOOM_REELWRIGHT, else beside this
// program), --no-window (keep "视频导出" hidden), --note-log FILE (every
// message received, for tests), --keep-job DIR (write the job folder there
// and keep it).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/child_process.h"
#include "host/display_claim.h"
#include "host/export_session.h"
#include "host/job_folder.h"
#include "host/manifest.h"
#include "host/media_check.h"
#include "host/output_check.h"
#include "host/private_display.h"
#include "host/reelwright_command_line.h"
#include "host/text_encoding.h"
#include "platform/system/paths.h"

namespace {

using namespace host;

constexpr int kUsageError = 2;

void PrintUsage(std::FILE* p) {
  std::fprintf(p,
               "usage: photoloom-host export MANIFEST.json [--output FILE] [options]\n"
               "       photoloom-host newone --background FILE --clip FILE --output FILE.avi\n"
               "                             [--format vcd|svcd|dvd] [--effect N] [options]\n"
               "       photoloom-host plain --base DIR --clip-no N --picture-no N\n"
               "                            [--format vcd|svcd|dvd] [--effect N] [options]\n"
               "options: --reelwright PATH  --no-window  --note-log FILE  --keep-job DIR\n"
               "plain mode reads DIR/buffer/N.bmp and DIR/buffer/DirectPic.bmp, writes\n"
               "DIR/mpgbuffer/N.avi, and deletes the two pictures after a successful export (as Reelwright does).\n");
}

struct Options {
  std::string strCommand;
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  bool bNoWindow = false;
};

bool ParseOptions(int argc, char** argv, Options& o, std::string& strError) {
  static const char* const kValued[] = {"--output",  "--reelwright", "--note-log", "--keep-job",   "--background",
                                        "--clip",    "--format",     "--effect",   "--base",       "--clip-no",
                                        "--picture-no"};
  if (argc < 2) {
    strError = "no command";
    return false;
  }
  o.strCommand = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--no-window") {
      o.bNoWindow = true;
      continue;
    }
    bool bKnown = false;
    for (const char* k : kValued) {
      if (a == k) {
        if (i + 1 >= argc) {
          strError = a + " needs a value";
          return false;
        }
        o.values[a] = argv[++i];
        bKnown = true;
        break;
      }
    }
    if (bKnown) continue;
    if (a.rfind("--", 0) == 0) {
      strError = "unknown option " + a;
      return false;
    }
    o.positional.push_back(a);
  }
  return true;
}

std::string Value(const Options& o, const char* pszKey, const std::string& strDefault = "") {
  auto it = o.values.find(pszKey);
  return it == o.values.end() ? strDefault : it->second;
}

std::string Absolute(const std::string& strPath) {
  if (!strPath.empty() && strPath[0] == '/') return strPath;
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return strPath;
  return std::string(buffer) + "/" + strPath;
}

std::string FolderOf(const std::string& strPath) { return strPath.substr(0, strPath.rfind('/')); }
std::string NameOf(const std::string& strPath) { return strPath.substr(strPath.rfind('/') + 1); }

bool IsFile(const std::string& strPath) {
  struct stat st {};
  return stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
// A message stays one readable line however long what it quotes (a path, a
// line of the user's file): at most 240 bytes, cut at a character.
std::string Shortened(const std::string& strMessage) {
  constexpr size_t kMost = 240;
  if (strMessage.size() <= kMost) return strMessage;
  size_t nCut = kMost;
  while (nCut > 0 && (static_cast<unsigned char>(strMessage[nCut]) & 0xC0) == 0x80) --nCut;
  return strMessage.substr(0, nCut) + "\xE2\x80\xA6";
}

bool IsFolder(const std::string& strPath) {
  struct stat st {};
  return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadInt(const std::string& strText, int nMin, int nMax, int& n) {
  if (strText.empty()) return false;
  char* pEnd = nullptr;
  const long v = std::strtol(strText.c_str(), &pEnd, 10);
  if (*pEnd != '\0' || v < nMin || v > nMax) return false;
  n = static_cast<int>(v);
  return true;
}

std::string FindReelwright(const Options& o, const char* argv0) {
  std::string strWanted = Value(o, "--reelwright");
  if (strWanted.empty()) {
    if (const char* p = std::getenv("PHOTOLOOM_REELWRIGHT")) strWanted = p;
  }
  if (!strWanted.empty()) return FindProgram(strWanted);
  // Beside this program (an installation), or in the build tree's
  // reelwright folder, or in PATH.
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string strSelf = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : Absolute(argv0);
  const std::string strDir = FolderOf(strSelf);
  for (const std::string& c : {strDir + "/reelwright", strDir + "/../reelwright/reelwright"}) {
    if (access(c.c_str(), X_OK) == 0) return c;
  }
  return FindProgram("reelwright");
}

void RemoveTree(const std::string& strPath) {
  std::error_code error;
  std::filesystem::remove_all(strPath, error);
  if (error) std::fprintf(stderr, "photoloom-host: could not remove %s: %s\n", strPath.c_str(), error.message().c_str());
}

// The job folder's home for one export: a fresh temporary folder, removed
// with this object, or the folder --keep-job names, kept. A job writer
// declared after it has stopped before the folder goes.
class JobDrive {
 public:
  JobDrive() = default;
  ~JobDrive() {
    if (m_bTemporary) RemoveTree(m_strPath);
  }
  JobDrive(const JobDrive&) = delete;
  JobDrive& operator=(const JobDrive&) = delete;

  // False when no folder could be made.
  bool Make(const Options& o) {
    const std::string strKeep = Value(o, "--keep-job");
    if (!strKeep.empty()) {
      mkdir(strKeep.c_str(), 0755);
      if (IsFolder(strKeep)) m_strPath = Absolute(strKeep);
      return !m_strPath.empty();
    }
    // The pictures are many small files read once: a memory-backed folder
    // ($XDG_RUNTIME_DIR, /dev/shm) writes them several times faster than a
    // disk.
    std::string strBase = "/tmp";
    for (const char* pszVar : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
      const char* p = std::getenv(pszVar);
      if (p != nullptr && *p != '\0' && IsFolder(p) && access(p, W_OK) == 0) {
        strBase = p;
        break;
      }
      if (std::string(pszVar) == "XDG_RUNTIME_DIR" && IsFolder("/dev/shm") && access("/dev/shm", W_OK) == 0)
        strBase = "/dev/shm";
    }
    const std::string strTemplate = strBase + "/photoloom-host.XXXXXX";
    std::vector<char> buf(strTemplate.begin(), strTemplate.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) return false;
    m_strPath = buf.data();
    m_bTemporary = true;
    return true;
  }
  const std::string& Path() const { return m_strPath; }
  bool Temporary() const { return m_bTemporary; }

 private:
  std::string m_strPath;
  bool m_bTemporary = false;
};

PrivateDisplay g_display;
DisplayClaim g_claim;

// Without a display, or when another export runs on it, a private one;
// started early, so that it comes up while the job is written.
bool LaunchDisplay() {
  if (g_display.Launched() || g_claim.Claimed()) return true;
  if (const char* pszDisplay = std::getenv("DISPLAY"); pszDisplay != nullptr && *pszDisplay != '\0') {
    if (g_claim.Claim(pszDisplay) != DisplayClaim::Result::kBusy) return true;
    std::fprintf(stderr, "photoloom-host: another export is running on %s; using a private display\n",
                 Shortened(pszDisplay).c_str());
    // Nothing of the host may reach the shared display before the private
    // one is there.
    unsetenv("DISPLAY");
  }
  std::string strError;
  if (!g_display.Launch(&strError)) {
    std::fprintf(stderr, "photoloom-host: %s\n", Shortened(strError).c_str());
    return false;
  }
  return true;
}

// Runs a session on the display.
int RunWithDisplay(SessionSpec& setup) {
  if (setup.strReelwright.empty()) {
    std::fprintf(stderr, "photoloom-host: Reelwright not found (give --reelwright PATH)\n");
    return kUsageError;
  }
  if (!LaunchDisplay()) return 1;
  if (g_display.Launched()) {
    std::string strError;
    if (!g_display.WaitReady(&strError)) {
      std::fprintf(stderr, "photoloom-host: %s\n", Shortened(strError).c_str());
      return 1;
    }
    setup.bPrivateDisplay = true;
  }
  const int nCode = RunSession(setup, stdout, stderr);
  // The job folder is removed while the server ends; main waits for it.
  g_display.BeginStop();
  return nCode;
}

// With PHOTOLOOM_HOST_TIMING set, when a step of the job ended.
void SayTime(const char* pszStep, std::chrono::steady_clock::time_point t0) {
  if (std::getenv("PHOTOLOOM_HOST_TIMING") == nullptr) return;
  std::printf("job folder %s in %lld ms\n", pszStep,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count()));
  std::fflush(stdout);
}

// The user stopped the export before Reelwright started.
int InterruptedBeforeStart() {
  std::fprintf(stderr, "%s before it started\n", InterruptWords(InterruptSignal()).c_str());
  return InterruptStatus(InterruptSignal());
}

// The project the manifest and --output describe, checked before anything
// starts: false when it is refused (said in one line).
bool ReadProject(const Options& o, Manifest& manifest) {
  std::string strError;
  if (!ReadManifestFile(o.positional[0], manifest, &strError)) {
    std::fprintf(stderr, "photoloom-host: %s\n", Shortened(strError).c_str());
    return false;
  }
  const std::string strOutput = Value(o, "--output");
  if (!strOutput.empty()) {
    const std::string strAbs = Absolute(strOutput);
    if (!IsFolder(FolderOf(strAbs)) || IsFolder(strAbs) || strAbs.find_first_of("|\r\n") != std::string::npos ||
        !FitsGbk(strAbs)) {
      std::fprintf(stderr, "photoloom-host: --output: cannot write \"%s\"\n", strAbs.c_str());
      return false;
    }
    manifest.strOutput = strAbs;
  }
  if (std::string strWhy; !CheckOutputFile(manifest.strOutput, ProjectInputs(manifest, o.positional[0]), &strWhy)) {
    std::fprintf(stderr, "photoloom-host: output: %s\n", strWhy.c_str());
    return false;
  }
  if (!CheckManifestMedia(manifest, &strError)) {
    std::fprintf(stderr, "photoloom-host: %s\n", Shortened(strError).c_str());
    return false;
  }
  return true;
}

// Begins the job folder and draws its lines; unless bFinishLater, finishes
// it too. 0, or the exit code when it was refused or interrupted.
int PrepareJob(JobFolderWriter& job, const Manifest& manifest, const std::string& strDrive, bool bFinishLater,
               std::chrono::steady_clock::time_point t0) {
  std::string strError;
  bool bOk = job.Begin(manifest, strDrive, &strError);
  SayTime("begun", t0);
  if (bOk) {
    // Lines are drawn while the private server starts; the rest once
    // Reelwright is on its way.
    bOk = bFinishLater ? job.DrawLines([] { return g_display.Ready(); }, &strError) : job.Finish(&strError);
    if (bOk && !bFinishLater) SayTime("written", t0);
  }
  if (bOk) return 0;
  job.Stop();
  if (InterruptRequested()) return InterruptedBeforeStart();
  std::fprintf(stderr, "photoloom-host: %s\n", Shortened(strError).c_str());
  return kUsageError;
}

// "exporting FILE (vcd, 4.0 s, lyrics read as UTF-8, 75 lyric pictures)"
void SayWhatIsExported(const Manifest& manifest, const JobFolderReport& report) {
  for (const std::string& w : report.warnings) std::fprintf(stderr, "photoloom-host: %s\n", Shortened(w).c_str());
  std::string strLyrics;
  if (manifest.lyrics)
    strLyrics = ", lyrics read as " + std::string(EncodingName(report.lyricEncoding)) + ", " +
                std::to_string(report.nPictures) + " lyric pictures";
  std::printf("exporting %s (%s, %.1f s%s)\n", manifest.strOutput.c_str(), FormatName(manifest.format),
              manifest.Length(), strLyrics.c_str());
  std::fflush(stdout);
}

int RunExport(const Options& o, SessionSpec& setup) {
  if (o.positional.size() != 1) {
    std::fprintf(stderr, "photoloom-host: export takes one manifest\n");
    return kUsageError;
  }
  Manifest manifest;
  if (!ReadProject(o, manifest)) return kUsageError;
  if (!setup.strReelwright.empty() && !LaunchDisplay()) return 1;
  JobDrive drive;
  if (!drive.Make(o)) {
    std::fprintf(stderr, "photoloom-host: cannot make a job folder\n");
    return 1;
  }
  const auto t0 = std::chrono::steady_clock::now();
  JobFolderWriter job;
  // Ctrl-C is heard between the lines and pictures of the job too.
  job.SetStopRequest([] { return InterruptRequested(); });
  // On the private display the pictures are finished while Reelwright
  // starts (the session holds the display meanwhile); otherwise here.
  const bool bFinishLater = !setup.strReelwright.empty() && g_display.Launched();
  if (const int nCode = PrepareJob(job, manifest, drive.Path(), bFinishLater, t0); nCode != 0) return nCode;
  if (InterruptRequested()) {
    for (const std::string& w : job.Report().warnings)
      std::fprintf(stderr, "photoloom-host: %s\n", Shortened(w).c_str());
    return InterruptedBeforeStart();
  }
  SayWhatIsExported(manifest, job.Report());
  if (bFinishLater) {
    setup.finishJob = [&job, t0](std::string* pError) {
      if (!job.Finish(pError)) return false;
      SayTime("written", t0);
      return true;
    };
  }
  setup.args = {"all"};
  setup.env.push_back("PLATFORM_DRIVE_C=" + drive.Path());
  if (drive.Temporary()) setup.strScratchUntilFinish = drive.Path() + "/pictures";
  setup.strOutput = manifest.strOutput;
  setup.finish = FinishNote::kAllMode;
  return RunWithDisplay(setup);
}

int RunNewOne(const Options& o, SessionSpec& setup) {
  const std::string strOutput = Absolute(Value(o, "--output"));
  const std::string strClip = Absolute(Value(o, "--clip"));
  const std::string strBackground = Absolute(Value(o, "--background"));
  if (Value(o, "--output").empty() || Value(o, "--clip").empty() || Value(o, "--background").empty()) {
    std::fprintf(stderr, "photoloom-host: newone needs --background, --clip and --output\n");
    return kUsageError;
  }
  // The job line separates its fields with '|': an output name with one (or
  // with a line end) would be cut there and name another file.
  if (strOutput.find_first_of("|\r\n") != std::string::npos) {
    std::fprintf(stderr, "photoloom-host: --output: a name with '|' or a line end cannot be passed\n");
    return kUsageError;
  }
  if (std::string strWhy; !CheckOutputFile(strOutput, {strClip, strBackground}, &strWhy)) {
    std::fprintf(stderr, "photoloom-host: --output: %s\n", strWhy.c_str());
    return kUsageError;
  }
  for (const auto& [name, path] : {std::pair{"--clip", strClip}, std::pair{"--background", strBackground}}) {
    if (!IsFile(path)) {
      std::fprintf(stderr, "photoloom-host: %s: no such file \"%s\"\n", name, path.c_str());
      return kUsageError;
    }
    // Reelwright takes both from the output's folder.
    if (FolderOf(path) != FolderOf(strOutput)) {
      std::fprintf(stderr, "photoloom-host: %s must lie in the output's folder %s\n", name,
                   FolderOf(strOutput).c_str());
      return kUsageError;
    }
    if (path.find('|') != std::string::npos) {
      std::fprintf(stderr, "photoloom-host: %s: a name with '|' cannot be passed\n", name);
      return kUsageError;
    }
  }
  for (const auto& [name, path] : {std::pair{"--clip", strClip}, std::pair{"--background", strBackground}}) {
    if (std::string strWhy; !CheckMediaFile(path, MediaUse::kPictures, &strWhy)) {
      std::fprintf(stderr, "photoloom-host: %s: %s\n", name, Shortened(strWhy).c_str());
      return kUsageError;
    }
  }
  NewOneJob job;
  job.strBackgroundName = NameOf(strBackground);
  job.strClipName = NameOf(strClip);
  job.strOutput = strOutput;
  if (!CommandLineFormatByName(Value(o, "--format", "vcd"), job.format) ||
      !ReadInt(Value(o, "--effect", "0"), 0, 32767, job.nEffect)) {
    std::fprintf(stderr, "photoloom-host: --format is vcd, svcd or dvd; --effect a number 0 to 32767\n");
    return kUsageError;
  }
  setup.args = {NewOneArgument(job)};
  setup.strOutput = strOutput;
  setup.finish = FinishNote::kNone;
  std::printf("exporting %s\n", strOutput.c_str());
  std::fflush(stdout);
  return RunWithDisplay(setup);
}

int RunPlain(const Options& o, SessionSpec& setup) {
  const std::string strBase = Absolute(Value(o, "--base"));
  PlainJob job;
  if (Value(o, "--base").empty() || !ReadInt(Value(o, "--clip-no"), 0, 999999999, job.nClip) ||
      !ReadInt(Value(o, "--picture-no"), 0, 999999999, job.nPicture) ||
      !CommandLineFormatByName(Value(o, "--format", "vcd"), job.format) ||
      !ReadInt(Value(o, "--effect", "0"), 0, 999, job.nEffect)) {
    std::fprintf(stderr,
                 "photoloom-host: plain needs --base DIR, --clip-no N and --picture-no N; --format is vcd, svcd "
                 "or dvd; --effect a number 0 to 999\n");
    return kUsageError;
  }
  for (const std::string& f : {strBase + "/buffer/" + std::to_string(job.nPicture) + ".bmp",
                               strBase + "/buffer/DirectPic.bmp"}) {
    if (!IsFile(f)) {
      std::fprintf(stderr, "photoloom-host: --base: no such file \"%s\"\n", f.c_str());
      return kUsageError;
    }
  }
  mkdir((strBase + "/mpgbuffer").c_str(), 0755);
  // The base folder becomes drive P:, so that Reelwright's output on the
  // base's drive lands in it.
  job.strBase = "P:";
  setup.args = {PlainArgument(job)};
  setup.env.push_back("PLATFORM_DRIVE_P=" + strBase);
  setup.strOutput = strBase + "/mpgbuffer/" + std::to_string(job.nClip) + ".avi";
  setup.finish = FinishNote::kPlain;
  std::printf("exporting %s\n", setup.strOutput.c_str());
  std::fflush(stdout);
  return RunWithDisplay(setup);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string strError;
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  if (!ParseOptions(argc, argv, o, strError)) {
    std::fprintf(stderr, "photoloom-host: %s\n", Shortened(strError).c_str());
    PrintUsage(stderr);
    return kUsageError;
  }
  SessionSpec setup;
  setup.strReelwright = FindReelwright(o, argv[0]);
  setup.bShowWindow = !o.bNoWindow;
  setup.strNoteLog = Value(o, "--note-log");
  if (o.strCommand != "export" && o.strCommand != "newone" && o.strCommand != "plain") {
    std::fprintf(stderr, "photoloom-host: unknown command %s\n", o.strCommand.c_str());
    PrintUsage(stderr);
    return kUsageError;
  }
  InstallInterruptHandlers();
  const int nCode = o.strCommand == "export"   ? RunExport(o, setup)
                    : o.strCommand == "newone" ? RunNewOne(o, setup)
                                               : RunPlain(o, setup);
  g_display.Stop();
  g_claim.Release();
  return nCode;
}
