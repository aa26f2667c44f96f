/*
 * Checks which files are accepted as pictures or as sound, and the exact reason given for each
 * refusal. Small but valid BMP and WAV files are built byte by byte, so the tests need no media
 * from elsewhere. CheckMediaFile is tried on single files first; CheckManifestMedia then has to
 * put the field and index of the refused file in front of the same reason.
 */
#include "host/media_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/tests/temp_folder.h"

namespace host {
namespace {

// Appends the low byte first, the order both BMP and RIFF use: 102 in four bytes becomes 66 00 00
// 00 in hex. nBytes must not exceed 4, as shifting a 32-bit value by 32 or more is undefined.
void Put(std::string& s, uint32_t v, int nBytes) {
  for (int i = 0; i < nBytes; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}

// A 4 x 4 grey picture, 24 bits a pixel.
std::string Bitmap() {
  // The headers take 14 + 40 = 54 bytes, which is also where the pixels start. A row is 4 x 3 = 12
  // bytes, already a multiple of four, so it needs no padding and four rows make 48.
  std::string s = "BM";
  Put(s, 54 + 48, 4);
  Put(s, 0, 4);
  Put(s, 54, 4);
  Put(s, 40, 4);
  Put(s, 4, 4);
  Put(s, 4, 4);
  Put(s, 1, 2);
  Put(s, 24, 2);
  Put(s, 0, 4);
  Put(s, 48, 4);
  Put(s, 2835, 4);
  Put(s, 2835, 4);
  Put(s, 0, 4);
  Put(s, 0, 4);
  s += std::string(48, '\x80');
  return s;
}

// A tenth of a second of 16-bit mono silence.
std::string Wave() {
  // 4410 samples at 44100 a second last 0.1 s; at two bytes each they take 8820 bytes.
  const uint32_t nData = 4410 * 2;
  std::string s = "RIFF";
  // The RIFF size leaves out its own eight bytes of tag and length, so the 44 bytes of header
  // count as 36.
  Put(s, 36 + nData, 4);
  s += "WAVEfmt ";
  Put(s, 16, 4);
  Put(s, 1, 2);
  Put(s, 1, 2);
  Put(s, 44100, 4);
  Put(s, 88200, 4);
  Put(s, 2, 2);
  Put(s, 16, 2);
  s += "data";
  Put(s, nData, 4);
  s += std::string(nData, '\0');
  return s;
}

class MediaCheckTest : public TempFolderTest {};

// What the video component would turn down is refused with its reason;
// what it takes passes.
TEST_F(MediaCheckTest, EachFileIsTakenOrRefusedWithItsReason) {
  Write("grey.bmp", Bitmap());
  Write("tone.wav", Wave());
  Write("text.png", "not a picture at all\n");
  Write("text.mp3", "not a sound at all\n");
  Write("empty.png", "");
  struct Case {
    const char* file;
    MediaUse use;
    const char* why;  // empty when taken
  };
  // The names ending in .png and .mp3 hold plain text, so an extension alone does not get a file
  // through. gone.wav is never written.
  const Case cases[] = {
      {"grey.bmp", MediaUse::kPictures, ""},
      {"tone.wav", MediaUse::kSound, ""},
      {"text.png", MediaUse::kPictures, "is no picture, video or sound file that FFmpeg can decode"},
      {"text.mp3", MediaUse::kSound, "is no picture, video or sound file that FFmpeg can decode"},
      {"empty.png", MediaUse::kPictures, "is empty"},
      {"grey.bmp", MediaUse::kSound, "is a picture, not sound"},
      {"tone.wav", MediaUse::kPictures, "is sound only, not a picture or video"},
      {"gone.wav", MediaUse::kSound, "cannot be read"},
  };
  for (const Case& c : cases) {
    std::string why;
    const bool bTaken = CheckMediaFile(Path(c.file), c.use, &why);
    EXPECT_EQ(bTaken, *c.why == '\0') << c.file << ": " << why;
    if (*c.why != '\0') {
      EXPECT_EQ(why, "\"" + Path(c.file) + "\" " + c.why);
    }
  }
}

// The manifest's first refused file is named by its field.
TEST_F(MediaCheckTest, TheManifestNamesTheFieldOfTheFirstRefusedFile) {
  Manifest m;
  m.clips = {{Write("grey.bmp", Bitmap()), 0, 2}, {Path("grey.bmp"), 2, 4}};
  m.audio = {{Write("tone.wav", Wave()), 0, 4}};
  std::string error;
  EXPECT_TRUE(CheckManifestMedia(m, &error)) << error;
  // The first entry is good sound, so the error has to carry index 1 and not just the name of the
  // list.
  m.backgroundAudio = {{Path("tone.wav"), 0, 1}, {Path("grey.bmp"), 1, 4}};
  EXPECT_FALSE(CheckManifestMedia(m, &error));
  EXPECT_EQ(error, "background_audio[1].path: \"" + Path("grey.bmp") + "\" is a picture, not sound");
  // Leaves the background clip as the only file to refuse, so the message does not depend on which
  // list is checked first.
  m.backgroundAudio.clear();
  m.backgroundClips = {{Path("tone.wav"), 0, 4}};
  EXPECT_FALSE(CheckManifestMedia(m, &error));
  EXPECT_EQ(error, "background_clips[0].path: \"" + Path("tone.wav") + "\" is sound only, not a picture or video");
}

}  // namespace
}  // namespace host
