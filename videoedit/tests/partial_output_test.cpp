// The file an export writes before it becomes the output: unnamed while
// written, a locked hidden file where the file system has no unnamed files,
// and the clean-up of hidden files that no writer holds.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "videoedit/partial_output.h"
#include "videoedit/tests/editor_fixture.h"

namespace videoedit_test {
namespace {

using videoedit::IsPartialNameOf;
using videoedit::PartialOutput;
using videoedit::RemoveStalePartials;
using videoedit::SetUnnamedFileOpener;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes as FFmpeg's file protocol does: a new open of the path, truncated.
bool WriteThrough(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(fd) == 0 && ok;
}

bool MakeFile(const std::string& path, const std::string& bytes = "x") { return WriteThrough(path, bytes); }

mode_t Mode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A file system without O_TMPFILE, as each kind of kernel says it.
int g_nRefusal = EOPNOTSUPP;
int RefuseUnnamed(const char*, int, mode_t) {
  errno = g_nRefusal;
  return -1;
}

// Installs a refusing opener for its lifetime.
class NoUnnamedFiles {
 public:
  explicit NoUnnamedFiles(int error = EOPNOTSUPP) {
    g_nRefusal = error;
    SetUnnamedFileOpener(&RefuseUnnamed);
  }
  ~NoUnnamedFiles() { SetUnnamedFileOpener(nullptr); }
};

// Sets the umask for its lifetime.
class Umask {
 public:
  explicit Umask(mode_t mask) : m_old(umask(mask)) {}
  ~Umask() { umask(m_old); }

 private:
  mode_t m_old;
};

TEST(PartialOutput, UnnamedWhileWrittenThenInPlaceWithTheUsualPermissions) {
  TempDir dir;
  const std::string out = dir.File("song.mp4");
  std::string previous = "earlier";
  ASSERT_TRUE(MakeFile(out, previous));
  for (mode_t mask : {mode_t{022}, mode_t{027}}) {
    SCOPED_TRACE(mask);
    Umask umaskForTest(mask);
    PartialOutput partial;
    std::string error;
    ASSERT_TRUE(partial.Create(out, &error)) << error;
    EXPECT_TRUE(partial.IsUnnamed());
    const std::string bytes = "new video " + std::to_string(mask);
    ASSERT_TRUE(WriteThrough(partial.WritePath(), bytes));
    // Read back by name, as an MP4's second pass does.
    EXPECT_EQ(ReadFile(partial.WritePath()), bytes);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"song.mp4"});
    EXPECT_EQ(ReadFile(out), previous);
    ASSERT_TRUE(partial.Commit(&error)) << error;
    EXPECT_EQ(ReadFile(out), bytes);
    EXPECT_EQ(Mode(out), 0644 & ~mask);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"song.mp4"});
    previous = bytes;
  }
}

TEST(PartialOutput, AnUnnamedFileDiscardedLeavesNothing) {
  TempDir dir;
  {
    PartialOutput partial;
    std::string error;
    ASSERT_TRUE(partial.Create(dir.File("out.mpg"), &error)) << error;
    ASSERT_TRUE(WriteThrough(partial.WritePath(), "half"));
  }
  EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST(PartialOutput, WithoutUnnamedFilesAHiddenLockedFileIsUsed) {
  for (int refusal : {EOPNOTSUPP, EISDIR, EINVAL}) {
    SCOPED_TRACE(refusal);
    NoUnnamedFiles noUnnamed(refusal);
    TempDir dir;
    const std::string out = dir.File("clip.avi");
    PartialOutput partial;
    std::string error;
    ASSERT_TRUE(partial.Create(out, &error)) << error;
    EXPECT_FALSE(partial.IsUnnamed());
    const std::vector<std::string> names = Names(dir.Path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsPartialNameOf(names[0], "clip.avi")) << names[0];
    EXPECT_EQ(partial.WritePath(), dir.File(names[0]));
    // Held: a clean-up leaves it.
    EXPECT_EQ(RemoveStalePartials(out), 0);
    ASSERT_TRUE(WriteThrough(partial.WritePath(), "video"));
    ASSERT_TRUE(partial.Commit(&error)) << error;
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"clip.avi"});
    EXPECT_EQ(ReadFile(out), "video");
    EXPECT_EQ(Mode(out), 0644u);
  }
  // And discarded, it goes.
  NoUnnamedFiles noUnnamed;
  TempDir dir;
  {
    PartialOutput partial;
    std::string error;
    ASSERT_TRUE(partial.Create(dir.File("clip.avi"), &error)) << error;
    EXPECT_EQ(Names(dir.Path()).size(), 1u);
  }
  EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST(PartialOutput, AFolderThatCannotTakeTheFileIsRefusedWithTheReason) {
  TempDir dir;
  std::string error;
  PartialOutput partial;
  EXPECT_FALSE(partial.Create(dir.File("no/such/out.mpg"), &error));
  EXPECT_EQ(error, "cannot write " + dir.File("no/such/out.mpg") + ": No such file or directory");
  // A refusal other than "not supported" is the folder's answer: no
  // named file is tried.
  NoUnnamedFiles readOnly(EROFS);
  EXPECT_FALSE(partial.Create(dir.File("out.mpg"), &error));
  EXPECT_EQ(error, "cannot write " + dir.File("out.mpg") + ": Read-only file system");
  EXPECT_TRUE(Names(dir.Path()).empty());
  // With no name after the refusal, a commit puts nothing in place.
  EXPECT_FALSE(partial.Commit(&error));
  EXPECT_FALSE(FileExists(dir.File("out.mpg")));
}

TEST(PartialOutput, PartialNamesAreMatchedExactly) {
  struct Case {
    const char* file;
    const char* output;
    bool partial;
  };
  const Case cases[] = {
      {".out.part-123456.mpg", "out.mpg", true},
      {".out.part-000000.mpg", "/some/folder/out.mpg", true},
      {".out.tar.part-123456.gz", "out.tar.gz", true},
      {".out.part-123456", "out", true},
      {"..hidden.part-123456", ".hidden", true},
      {".out.part-12345.mpg", "out.mpg", false},
      {".out.part-1234567.mpg", "out.mpg", false},
      {".out.part-12345a.mpg", "out.mpg", false},
      {".out.part--12345.mpg", "out.mpg", false},
      {".out.part-123456.mpg.bak", "out.mpg", false},
      {".out.part-123456.avi", "out.mpg", false},
      {".out.part-123456.MPG", "out.mpg", false},
      {".other.part-123456.mpg", "out.mpg", false},
      {"x.out.part-123456.mpg", "out.mpg", false},
      {"out.part-123456.mpg", "out.mpg", false},
      {".out.part-123456.mpg", "out", false},
      {".out.mpg", "out.mpg", false},
      {"out.mpg", "out.mpg", false},
      {".out.part-123456.mpg", "/folder/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPartialNameOf(c.file, c.output), c.partial) << c.file << " of " << c.output;
}

TEST(PartialOutput, StalePartialsGoHeldOnesAndEverythingElseStay) {
  TempDir dir;
  const std::string out = dir.File("out.mpg");
  const std::string stale1 = ".out.part-123456.mpg";
  const std::string stale2 = ".out.part-000042.mpg";
  const std::string held = ".out.part-654321.mpg";
  const std::vector<std::string> unrelated = {"out.mpg",
                                              "notes.txt",
                                              ".out.part-12345.mpg",
                                              ".out.part-1234567.mpg",
                                              ".out.part-123456.mpg.bak",
                                              ".out.part-123456.avi",
                                              ".other.part-123456.mpg",
                                              "x.out.part-123456.mpg"};
  for (const std::string& name : unrelated) ASSERT_TRUE(MakeFile(dir.File(name))) << name;
  ASSERT_TRUE(MakeFile(dir.File(stale1)));
  ASSERT_TRUE(MakeFile(dir.File(stale2)));
  ASSERT_TRUE(MakeFile(dir.File(held)));
  // A writer that holds its lock (a lock through another open file counts
  // as another writer, as another process's would).
  const int writer = open(dir.File(held).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
  // Names of the pattern that are no regular files: a link to a file, a
  // folder and a pipe.
  ASSERT_TRUE(MakeFile(dir.File("target")));
  ASSERT_EQ(symlink(dir.File("target").c_str(), dir.File(".out.part-111111.mpg").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File(".out.part-222222.mpg").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.File(".out.part-333333.mpg").c_str(), 0644), 0);
  // And a live fallback writer of this very output.
  NoUnnamedFiles noUnnamed;
  PartialOutput live;
  std::string error;
  ASSERT_TRUE(live.Create(out, &error)) << error;

  EXPECT_EQ(RemoveStalePartials(out), 2);

  std::vector<std::string> expected = unrelated;
  expected.insert(expected.end(), {held, "target", ".out.part-111111.mpg", ".out.part-222222.mpg",
                                   ".out.part-333333.mpg", live.WritePath().substr(dir.Path().size() + 1)});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir.Path()), expected);
  // Once its writer is gone, the held one is stale too.
  close(writer);
  EXPECT_EQ(RemoveStalePartials(out), 1);
  EXPECT_FALSE(FileExists(dir.File(held)));
  EXPECT_TRUE(FileExists(live.WritePath()));
}

// The component: stale partials of its output go when an export starts;
// without unnamed files it writes a hidden file, removed on a stop.
using PartialExportTest = EditorTest;

TEST_F(PartialExportTest, AnExportRemovesItsOutputsStalePartialsOnly) {
  TempDir dir;
  for (const char* name : {".out.part-123456.mpg", ".other.part-123456.mpg", "keep.txt"}) {
    ASSERT_TRUE(MakeFile(dir.File(name)));
  }
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.2));
  ASSERT_TRUE(ExportAndWait(dir.File("out.mpg")));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{".other.part-123456.mpg", "keep.txt", "out.mpg"}));
}

TEST_F(PartialExportTest, WithoutUnnamedFilesTheHiddenFileIsWrittenAndReplacesTheOutput) {
  NoUnnamedFiles noUnnamed;
  TempDir dir;
  const std::string out = dir.File("long.mpg");
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 600.0));
  ASSERT_TRUE(Export(out));
  ASSERT_TRUE(Drain([&] { return !m_progress.empty(); }, std::chrono::seconds(30)));
  const std::vector<std::string> names = Names(dir.Path());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(IsPartialNameOf(names[0], "long.mpg")) << names[0];
  // Another component's export to the same output leaves it: it is held.
  EXPECT_EQ(RemoveStalePartials(out), 0);
  ASSERT_TRUE(Call(DISPID_VE_StopExport, {}));
  EXPECT_TRUE(Names(dir.Path()).empty());

  ASSERT_TRUE(Call(DISPID_VE_NewProject, {}));
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.2));
  ASSERT_TRUE(ExportAndWait(out));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"long.mpg"});
  EXPECT_EQ(Mode(out), 0644u);
  EXPECT_EQ(Probe(out)["video.codec_name"], "mpeg1video");
}

// A file that cannot grow (the process's file size limit standing in for
// a full disk): the export fails naming the output and the reason, and the
// earlier output is left as it was, with nothing beside it.
TEST_F(PartialExportTest, AWriteFailureNamesTheOutputAndTheReason) {
  TempDir dir;
  const std::string out = dir.File("full.mpg");
  ASSERT_TRUE(MakeFile(out, "earlier"));
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("ramp.mkv"), 0.0, 30.0));
  rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool finished = ExportAndWait(out);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(finished);
  EXPECT_EQ(Editor().ExportStatus(), VE_EXPORT_FAILED);
  EXPECT_EQ(Editor().LastExportError(), "cannot write " + out + ": File too large");
  EXPECT_EQ(ReadFile(out), "earlier");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"full.mpg"});
}

}  // namespace
}  // namespace videoedit_test
