// The project's media read before anything starts, as the video component
// reads them when it is given the job (its own reader, FFmpeg): a file it
// would turn down is named with its reason at once, instead of an export
// that fails after the X server and Reelwright have started.
#pragma once

#include <string>

#include "host/manifest.h"

namespace host {

// What a file is wanted for: a clip shows pictures (a still or a video), an
// audio span plays sound.
enum class MediaUse { kPictures, kSound };

// False with *pWhy ("\"/a/b.png\" is empty") when the component would not
// take the file for that use.
bool CheckMediaFile(const std::string& strPath, MediaUse use, std::string* pWhy);

// Every media file of the manifest; false with a one-line *pError naming
// the field ("audio[1].path: ...").
bool CheckManifestMedia(const Manifest& manifest, std::string* pError);

}  // namespace host
