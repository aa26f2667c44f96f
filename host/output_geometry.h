// The picture an export makes, as the host needs it: the job file's format
// code, the frame, its shape on the screen, the frame rate, and where and
// how large Reelwright shows the lyric pictures. Reelwright puts a lyric
// picture's top-left corner at (0, nLyricRowTop); the pictures are drawn
// for that frame pixel for pixel.
#pragma once

#include "host/manifest.h"

namespace host {

struct OutputGeometry {
  int nJobFormatCode = 0;  // line 1 of the job file
  int nFrameWidth = 0;
  int nFrameHeight = 0;
  // The frame's shape on the screen (4:3 for the discs, the frame's own
  // for MP4) and the shape of one pixel, width : height.
  int nDisplayAspectNum = 4;
  int nDisplayAspectDen = 3;
  double dPixelAspect = 1.0;
  // Frames per second as a fraction (30000/1001 for NTSC).
  int nFpsNum = 25;
  int nFpsDen = 1;
  // The lyric row: its top (Reelwright's y), the rows from there the
  // pictures may use, and the glyph height suggested for a line that fits.
  int nLyricRowTop = 0;
  int nLyricRowHeight = 0;
  int nTextHeight = 0;
};

// The geometry of a format, size and rate (size and rate count for MP4
// only; an MP4 rate other than 30 is 25).
OutputGeometry GeometryFor(OutputFormat format, Mp4Size size = Mp4Size::k720p, int nFps = 25);
// The same for a manifest's format, size and fps.
OutputGeometry GeometryFor(const Manifest& manifest);

}  // namespace host
