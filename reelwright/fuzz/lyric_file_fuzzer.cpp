// Any bytes as a lyric file: the reader must not fail, and its entries must
// come out sorted, each with a text and a line of the file.
#include <cstdint>
#include <cstdlib>

#include "reelwright/fuzz/fuzz_folder.h"
#include "reelwright/lyric_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = WriteFuzzFile("lrc.lrc", data, size);
  int nLines = 1;
  for (std::size_t i = 0; i < size; ++i) nLines += data[i] == '\n';

  CLyricFile lyrics;
  if (!lyrics.Load(path.c_str())) std::abort();
  double dLast = -1e300;
  for (int i = 0; i < lyrics.GetCount(); ++i) {
    const LyricEntry* p = lyrics.GetAt(i);
    if (!p || p->dTime < dLast || p->nLine < 0 || p->nLine >= nLines || !p->posText) std::abort();
    dLast = p->dTime;
    if (lyrics.GetText(p).GetLength() > static_cast<int>(size)) std::abort();
  }
  if (lyrics.GetAt(lyrics.GetCount()) != nullptr) std::abort();
  // Reading twice gives the same count: a load starts from empty.
  int nCount = lyrics.GetCount();
  if (!lyrics.Load(path.c_str()) || lyrics.GetCount() != nCount) std::abort();
  return 0;
}
