/*
 * Checks how the picture cache counts uses, decodes files, frees entries and forms its keys. The
 * cache is reached through static calls, so its content outlives a single test; each test
 * therefore releases what it loaded and frees it by a purge or by a release with 1. Pictures are
 * written to a temporary folder and loaded by their Windows-style paths. Decodes are compared with
 * a count taken beforehand, since earlier tests add to it.
 */
#include "lunadesk/shell/image_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "lunadesk/cximage/tests/picture_writer.h"
#include "lunadesk/shell/resolve_picture_path.h"

namespace {

using picture_test::Frame;
using picture_test::SolidFrame;
using picture_test::TempFolder;

// Gives each test a 10 x 4 a.png and demands an empty cache before and after it. A leak is
// reported in TearDown by the test that caused it, and the fatal assertion in SetUp keeps the next
// test from running on leftovers.
class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ImageCache::GetSize(), 0u) << "an earlier test left pictures in the cache";
    ASSERT_TRUE(picture_test::WritePng(m_dir.File("a.png"), SolidFrame(10, 4, 0xFF112233u)));
    m_strA = m_dir.WinFile("a.png");
  }
  void TearDown() override { EXPECT_EQ(ImageCache::GetSize(), 0u); }

  TempFolder m_dir;
  std::string m_strA;
};

// Two loads of one path share a picture and cost one decode. The first purge meets a count of 1
// and must leave the picture valid; the second meets 0 and removes it.
TEST_F(ImageCacheTest, UsesAreCountedAndPurgeFreesOnlyUnusedPictures) {
  const unsigned long nDecodes = ImageCache::GetDecodeCount();
  CxImage* p1 = ImageCache::Load(m_strA.c_str());
  CxImage* p2 = ImageCache::Load(m_strA.c_str());
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(ImageCache::GetUseCount(m_strA.c_str()), 2);
  EXPECT_EQ(ImageCache::GetDecodeCount(), nDecodes + 1);

  ImageCache::Release(m_strA.c_str(), 0);
  ImageCache::Purge();
  EXPECT_EQ(ImageCache::GetUseCount(m_strA.c_str()), 1);
  EXPECT_TRUE(p1->IsValid());

  ImageCache::Release(m_strA.c_str(), 0);
  EXPECT_EQ(ImageCache::GetUseCount(m_strA.c_str()), 0);
  EXPECT_EQ(ImageCache::GetSize(), 1u);  // idle until the purge
  ImageCache::Purge();
  // nullopt means that no entry exists, unlike the 0 of an idle entry above.
  EXPECT_EQ(ImageCache::GetUseCount(m_strA.c_str()), std::nullopt);
  EXPECT_EQ(ImageCache::GetSize(), 0u);
}

// Reaching a count of 0 does not drop the picture: the next load returns the same pointer and
// raises the count to 1.
TEST_F(ImageCacheTest, AnIdlePictureIsTakenUpAgainWithoutDecoding) {
  const unsigned long nDecodes = ImageCache::GetDecodeCount();
  CxImage* p1 = ImageCache::Load(m_strA.c_str());
  ImageCache::Release(m_strA.c_str(), 0);
  // Even a file gone by now is not read again.
  std::filesystem::remove(m_dir.File("a.png"));
  CxImage* p2 = ImageCache::Load(m_strA.c_str());
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(ImageCache::GetUseCount(m_strA.c_str()), 1);
  EXPECT_EQ(ImageCache::GetDecodeCount(), nDecodes + 1);
  ImageCache::Release(m_strA.c_str(), 0);
  ImageCache::Purge();
}

// Follows one entry through the counts 2, 1, 0 and -1. Only a release that passes 1 and lands
// exactly on 0 frees at once.
TEST_F(ImageCacheTest, DestroyNowOneFreesAtZeroOtherValuesWait) {
  ImageCache::Load(m_strA.c_str());
  ImageCache::Load(m_strA.c_str());
  ImageCache::Release(m_strA.c_str(), 1);  // count 1: stays
  EXPECT_EQ(ImageCache::GetUseCount(m_strA.c_str()), 1);
  ImageCache::Release(m_strA.c_str(), 2);  // not exactly 1: waits
  EXPECT_EQ(ImageCache::GetUseCount(m_strA.c_str()), 0);
  ImageCache::Release(m_strA.c_str(), 1);  // below zero: no destruction
  EXPECT_EQ(ImageCache::GetUseCount(m_strA.c_str()), -1);
  EXPECT_EQ(ImageCache::GetSize(), 1u);
  // The purge takes an entry at -1 too, not just one at 0.
  ImageCache::Purge();
  EXPECT_EQ(ImageCache::GetSize(), 0u);

  // A fresh load starts at 1 again, so this release reaches 0 and frees the picture without a
  // purge.
  ImageCache::Load(m_strA.c_str());
  ImageCache::Release(m_strA.c_str(), 1);
  EXPECT_EQ(ImageCache::GetSize(), 0u);
}

// a.png exists on disk but was never loaded, so releasing it must not create an entry with a
// negative count.
TEST_F(ImageCacheTest, ReleaseOfUnknownOrEmptyPathsDoesNothing) {
  ImageCache::Release("", 1);
  ImageCache::Release(nullptr, 1);
  ImageCache::Release(m_strA.c_str(), 1);
  EXPECT_EQ(ImageCache::GetSize(), 0u);
  EXPECT_EQ(ImageCache::Load(""), nullptr);
  EXPECT_EQ(ImageCache::Load(nullptr), nullptr);
}

// a and c become idle while b stays in use, so the purge must remove two entries and pass over the
// one whose name lies between them.
TEST_F(ImageCacheTest, PurgeGoesByKeysAndKeepsUsedPictures) {
  ASSERT_TRUE(picture_test::WritePng(m_dir.File("b.png"), SolidFrame(5, 5, 0xFF000000u)));
  ASSERT_TRUE(picture_test::WritePng(m_dir.File("c.png"), SolidFrame(5, 5, 0xFF000000u)));
  const std::string strB = m_dir.WinFile("b.png");
  const std::string strC = m_dir.WinFile("c.png");
  for (const std::string& s : {m_strA, strB, strC}) ASSERT_NE(ImageCache::Load(s.c_str()), nullptr);
  ImageCache::Release(m_strA.c_str(), 0);
  ImageCache::Release(strC.c_str(), 0);
  ImageCache::Purge();
  EXPECT_EQ(ImageCache::GetSize(), 1u);
  EXPECT_EQ(ImageCache::GetUseCount(strB.c_str()), 1);
  ImageCache::Release(strB.c_str(), 0);
  ImageCache::Purge();
}

TEST_F(ImageCacheTest, KeysAreExactBytes) {
  // X.PNG is decoded as PNG, and its key keeps the capitals.
  ASSERT_TRUE(picture_test::WritePng(m_dir.File("X.PNG"), SolidFrame(6, 3, 0xFF445566u)));
  const std::string strUpper = m_dir.WinFile("X.PNG");
  CxImage* p = ImageCache::Load(strUpper.c_str());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetWidth(), 6u);
  EXPECT_EQ(ImageCache::GetUseCount(strUpper.c_str()), 1);
  std::string strLower = strUpper;
  // Only the last five characters, the file name, change case; the folder part stays equal.
  strLower.replace(strLower.size() - 5, 5, "x.png");
  EXPECT_EQ(ImageCache::GetUseCount(strLower.c_str()), std::nullopt);

  // One file, two spellings: two entries.
  std::string strSlashes = m_strA;
  // Only the last separator is changed, which is enough for another key.
  strSlashes[strSlashes.rfind('\\')] = '/';
  CxImage* pA = ImageCache::Load(m_strA.c_str());
  CxImage* pSlashes = ImageCache::Load(strSlashes.c_str());
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pSlashes, nullptr);
  EXPECT_NE(pA, pSlashes);
  // X.PNG, a.png after a backslash and a.png after a slash.
  EXPECT_EQ(ImageCache::GetSize(), 3u);
  for (const std::string& s : {strUpper, m_strA, strSlashes}) ImageCache::Release(s.c_str(), 0);
  ImageCache::Purge();
}

TEST_F(ImageCacheTest, RelativePathsWithAndWithoutBackslashShareTheirKey) {
  // Relative paths are resolved against the executable's folder, so the picture has to lie there
  // and not in the temporary folder.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::string strSub = "PictureFileTest" + std::to_string(getpid());
  const std::filesystem::path folder = exe.parent_path() / strSub;
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(picture_test::WritePng((folder / "a.png").string(), SolidFrame(10, 2, 0xFF00FF00u)));
  const std::string strRelative = strSub + "\\a.png";
  const std::string strLeading = "\\" + strRelative;
  CxImage* p1 = ImageCache::Load(strRelative.c_str());
  CxImage* p2 = ImageCache::Load(strLeading.c_str());
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(ImageCache::GetSize(), 1u);
  // The count is 2 under the resolved path, so both spellings were counted on one entry. Each is
  // then released once, in the other order.
  EXPECT_EQ(ImageCache::GetUseCount(ResolvePicturePath(strRelative.c_str())), 2);
  ImageCache::Release(strLeading.c_str(), 0);
  ImageCache::Release(strRelative.c_str(), 0);
  ImageCache::Purge();
  std::filesystem::remove_all(folder);
}

TEST_F(ImageCacheTest, BadFilesGiveNullEveryTimeAndLeaveNothing) {
  ASSERT_TRUE(picture_test::WriteBytes(m_dir.File("empty.png"), ""));
  ASSERT_TRUE(picture_test::WriteBytes(m_dir.File("text.png"), "not a picture"));
  const std::string strGood = picture_test::ReadBytes(m_dir.File("a.png"));
  // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes also takes 8 bytes of the chunk
  // before it.
  ASSERT_TRUE(picture_test::WriteBytes(m_dir.File("cut.png"), strGood.substr(0, strGood.size() - 20)));
  for (const char* pszName : {"missing.png", "empty.png", "text.png", "cut.png"}) {
    SCOPED_TRACE(pszName);
    const std::string strPath = m_dir.WinFile(pszName);
    const unsigned long nDecodes = ImageCache::GetDecodeCount();
    EXPECT_EQ(ImageCache::Load(strPath.c_str()), nullptr);
    EXPECT_EQ(ImageCache::Load(strPath.c_str()), nullptr);
    // A failure is not remembered: both loads try to decode, and each try is counted even though
    // no entry results.
    EXPECT_EQ(ImageCache::GetDecodeCount(), nDecodes + 2);  // tried again
    EXPECT_EQ(ImageCache::GetUseCount(strPath.c_str()), std::nullopt);
    EXPECT_EQ(ImageCache::GetSize(), 0u);
  }
  // A file that appears later is found then.
  ASSERT_TRUE(picture_test::WritePng(m_dir.File("missing.png"), SolidFrame(2, 2, 0xFF000000u)));
  const std::string strLate = m_dir.WinFile("missing.png");
  EXPECT_NE(ImageCache::Load(strLate.c_str()), nullptr);
  // Passing 1 frees the picture at once, so TearDown finds the cache empty without a purge.
  ImageCache::Release(strLate.c_str(), 1);
}

// Checks which frame of an icon or GIF the cache keeps, judged by the loaded picture's width and
// height.
TEST_F(ImageCacheTest, SeveralFramesKeepTheLastOnlyWhenItIsLarger) {
  const Frame small = SolidFrame(8, 8, 0xFFFF0000u);
  const Frame wide = SolidFrame(16, 8, 0xFF0000FFu);
  const Frame tall = SolidFrame(8, 12, 0xFF00FF00u);
  const Frame tiny = SolidFrame(4, 4, 0xFF0000FFu);
  struct Case {
    const char* pszName;
    std::vector<Frame> aFrames;
    DWORD nWidth;
    DWORD nHeight;
  };
  // wide and tall each exceed small in one dimension only, so growth in either is enough. With a
  // last frame of 4 x 4 after 8 x 8 the result stays 8 x 8. In three.ico the sizes run 4 x 4, 8 x
  // 8, 16 x 8, and the last one wins.
  const Case aCases[] = {
      {"wider.ico", {small, wide}, 16, 8},  {"taller.gif", {small, tall}, 8, 12},
      {"smaller.ico", {small, tiny}, 8, 8}, {"smaller.gif", {small, tiny}, 8, 8},
      {"same.ico", {small, small}, 8, 8},   {"three.ico", {tiny, small, wide}, 16, 8},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszName);
    const std::string strUnix = m_dir.File(c.pszName);
    const bool bIco = strUnix.ends_with(".ico");
    // The extension selects the writer, so a new case must be named .ico or it is written as a
    // GIF.
    ASSERT_TRUE(bIco ? picture_test::WriteIco(strUnix, c.aFrames) : picture_test::WriteGif(strUnix, c.aFrames));
    const std::string strPath = m_dir.WinFile(c.pszName);
    CxImage* p = ImageCache::Load(strPath.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetWidth(), c.nWidth);
    EXPECT_EQ(p->GetHeight(), c.nHeight);
    ImageCache::Release(strPath.c_str(), 1);
  }
}

}  // namespace
