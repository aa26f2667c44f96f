// A user's LRC file as a player shows it, and the lyric file Reelwright gets
// from it.
//
// Players read "[01:02.50]" as 62.5 s (the fraction by its digits) and take
// "[offset:+N]" to show every line N ms sooner, wherever the tag stands.
// Reelwright's reader would apply an offset the other way and only to later
// lines, so the host applies the offset to the stamps itself and writes the
// lyric file without the tag, every stamp with three fraction digits: the
// video then shows each line when the user's player does.
#pragma once

#include <string>
#include <vector>

namespace host {

struct LyricLine {
  enum class Kind { kOther, kTag, kTimed };
  Kind kind = Kind::kOther;
  std::vector<int> stampsMs;  // kTimed: times with the offset applied, never below 0
  std::string text;           // kTimed: the text shown (UTF-8, trimmed); kTag: the whole line
};

struct LyricSong {
  std::vector<LyricLine> lines;  // one per line of the user's file
  int nOffsetMs = 0;             // the user's offset tag (positive = sooner)
};

// Reads the user's text (UTF-8, one LRC line per line; CR LF or LF).
LyricSong ParseUserLyrics(const std::string& utf8);

// A stamp's text ("01:02.50", "1:00:00.5", "75") in milliseconds, the
// fraction counted by its digits; false when it is not a stamp.
bool ParseStamp(const std::string& text, int& nMs);
// "[mm:ss.mmm]" (minutes may pass 59).
std::string FormatStamp(int nMs);

// The characters of a timed line that the karaoke wipe moves over: every
// character but blanks. Their number is the line's picture count.
int CountWipeCharacters(const std::string& utf8Text);

// The lyric file for Reelwright, in GBK with CR LF line ends, line k holding
// line k of the song: timed lines as stamps and text (a timed line without
// text keeps a blank so that it still clears the screen), tag lines as they
// stand, everything else (the offset tag included) empty. Characters GBK
// cannot hold become '?' and are reported in *pWarnings with their line.
std::string FormatLyricFile(const LyricSong& song, std::vector<std::string>* pWarnings);

}  // namespace host
