/*
 * Finds out whether media files suit the use a project has for them, and words each refusal as one
 * line. CheckMediaFile runs cheap stat tests first and a decoder probe last, ending at the first
 * failure. CheckManifestMedia applies it to the four span lists in turn, puts the field name and
 * index before the reason, and stops at the first refused file.
 */
#include "host/media_check.h"

extern "C" {
#include <libavutil/log.h>
}
#include <sys/stat.h>

#include <map>
#include <utility>

#include "videoedit/media_probe.h"

namespace host {

bool CheckMediaFile(const std::string& strPath, MediaUse use, std::string* pWhy) {
  auto Refuse = [&](const std::string& why) {
    if (pWhy != nullptr) *pWhy = "\"" + strPath + "\" " + why;
    return false;
  };
  struct stat st {};
  if (stat(strPath.c_str(), &st) != 0) return Refuse("cannot be read");
  if (!S_ISREG(st.st_mode)) return Refuse("is not a file");
  if (st.st_size == 0) return Refuse("is empty");
  // FFmpeg's lines about a file it cannot read would come before, and say
  // less than, the host's one line.
  av_log_set_level(AV_LOG_QUIET);
  const videoedit::MediaProbe probe = videoedit::ProbeMedia(strPath);
  if (!probe.bOk) return Refuse("is no picture, video or sound file that FFmpeg can decode");
  if (use == MediaUse::kPictures && !probe.bHasVideo) return Refuse("is sound only, not a picture or video");
  // A video with a sound track passes for both uses; a still and a silent video fail here with
  // different words.
  if (use == MediaUse::kSound && !probe.bHasAudio)
    return Refuse(probe.eKind == videoedit::MediaKind::kStill ? "is a picture, not sound" : "has no sound");
  return true;
}

bool CheckManifestMedia(const Manifest& m, std::string* pError) {
  struct Field {
    const char* pszName;
    const std::vector<MediaSpan>* pSpans;
    MediaUse use;
  };
  const Field fields[] = {{"clips", &m.clips, MediaUse::kPictures},
                          {"background_clips", &m.backgroundClips, MediaUse::kPictures},
                          {"audio", &m.audio, MediaUse::kSound},
                          {"background_audio", &m.backgroundAudio, MediaUse::kSound}};
  // A file used many times is read once for each use.
  std::map<std::pair<std::string, MediaUse>, std::string> verdicts;
  for (const Field& f : fields) {
    for (size_t i = 0; i < f.pSpans->size(); ++i) {
      const std::string& strPath = (*f.pSpans)[i].strPath;
      // The use is part of the key because a silent video passes as a clip but fails as audio. An
      // empty verdict means accepted, so a repeated path costs no second probe.
      auto [it, bNew] = verdicts.try_emplace({strPath, f.use});
      // A refusal must leave some text, as an empty verdict would count as accepted.
      if (bNew && !CheckMediaFile(strPath, f.use, &it->second) && it->second.empty()) it->second = "is refused";
      if (!it->second.empty()) {
        if (pError != nullptr) *pError = std::string(f.pszName) + "[" + std::to_string(i) + "].path: " + it->second;
        return false;
      }
    }
  }
  return true;
}

}  // namespace host
