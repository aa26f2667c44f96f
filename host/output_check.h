// Whether a project may write its output where it asks to: the finished
// video replaces the output by a rename, so an output that exists must be a
// regular file, and never one of the project's own files (its manifest,
// lyrics or media, by device and inode, whatever the spelling or link).
#pragma once

#include <string>
#include <vector>

#include "host/manifest.h"

namespace host {

// False with a one-line *pWhy ("... is a character device, not a file";
// "... is the project's lyric file") when the output may not be written.
bool CheckOutputFile(const std::string& strOutput, const std::vector<std::string>& inputs, std::string* pWhy);

// The files a project reads: the manifest, the lyric file and every media
// file.
std::vector<std::string> ProjectInputs(const Manifest& manifest, const std::string& strManifestPath);

}  // namespace host
