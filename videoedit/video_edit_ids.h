// The video-editing component as its users see it: class identifier,
// DISPIDs of properties, methods and events, and the registration call.
// Programs include only this header and talk to the component through the
// component registry.
#pragma once

#include "platform/system/component_registry.h"

// {90F929DB-B6D8-493C-BBE4-C6C5AFE12467}
inline constexpr CLSID CLSID_VideoEdit = {0x90F929DB, 0xB6D8, 0x493C, {0xBB, 0xE4, 0xC6, 0xC5, 0xAF, 0xE1, 0x24, 0x67}};
inline constexpr const char kVideoEditClsidText[] = "{90F929DB-B6D8-493C-BBE4-C6C5AFE12467}";

// The latest time on the timeline, in seconds: a clip, sound or picture
// ending later is refused (MLT counts frames in 32 bits).
inline constexpr double kVideoEditMaxSeconds = 36000.0;

enum VideoEditDispid : DISPID {
  // Properties (put; also readable).
  DISPID_VE_LevelA = 0x03,        // I2, kept
  DISPID_VE_FrameHeight = 0x0B,   // I2, 16..4096, even
  DISPID_VE_FrameWidth = 0x0C,    // I2, 16..4096, even
  DISPID_VE_ColorDepth = 0x0D,    // I2, 24 or 32
  DISPID_VE_OutputFormat = 0x0F,  // I4: a VideoOutputFormat
  DISPID_VE_FrameRate = 0x10,     // R4, frames per second
  DISPID_VE_SwitchA = 0x28,       // BOOL, kept
  DISPID_VE_SwitchB = 0x29,       // BOOL, kept
  DISPID_VE_SwitchC = 0x2E,       // BOOL, kept
  DISPID_VE_OutputWidth = 0x35,   // I2, 16..4096, even
  DISPID_VE_OutputHeight = 0x36,  // I2, 16..4096, even
  DISPID_VE_SwitchD = 0x4A,       // BOOL, kept
  DISPID_VE_LevelB = 0x4B,        // I2, kept

  // Methods.
  DISPID_VE_ExportVideo = 0x4C,        // (BSTR path) -> BOOL
  DISPID_VE_AddAudio = 0x51,           // (BSTR path, R8 start, R8 end) -> BOOL
  DISPID_VE_AddVideo = 0x52,           // (BSTR path, R8 start, R8 end, I2 flag) -> BOOL
  DISPID_VE_AddBgVideo = 0x53,         // (BSTR path, R8 start, R8 end, I2 flag) -> BOOL
  DISPID_VE_AddEffect = 0x54,          // (I2 code, R8 start, R8 end) -> BOOL
  DISPID_VE_NewProject = 0x5A,         // () -> none
  DISPID_VE_StopExport = 0x5B,         // () -> none
  DISPID_VE_AddBgAudio = 0x61,         // (BSTR path, R8 start, R8 end) -> BOOL
  DISPID_VE_AddVideoEx = 0x78,         // (BSTR path, R8 start, R8 end, I2 flag, I2 code, R8 effect seconds) -> BOOL
  DISPID_VE_AddOverlayPicture = 0x7B,  // (BSTR path, I4 x, I4 y, R8 start, R8 end, BOOL flag) -> BOOL

  // Queries added for programs that must tell success from failure.
  DISPID_VE_LastExportFailed = 0xC8,  // () -> BOOL: the last export failed
  DISPID_VE_ExportStatus = 0xC9,      // () -> I4: a VideoExportStatus
  DISPID_VE_LastExportError = 0xCA,   // () -> BSTR: why it failed (ASCII)

  // How picture clips meet the frame's shape.
  DISPID_VE_ClipFit = 0xCB,  // I4 property: a VideoClipFit for the clips added after it

  // Events.
  DISPID_VE_ExportFinished = 1,  // ()
  DISPID_VE_ExportProgress = 2,  // (R8 position, R8 total), seconds
};

// OutputFormat codes. Frame size and frame rate always come from the
// properties; the code chooses the encoding. Every code not named here
// gives a DVD file.
enum VideoOutputFormat : LONG {
  VE_FORMAT_VCD = 0,        // MPEG-1 program stream for Video CD, PAL (GOP 15)
  VE_FORMAT_DVD = 1,        // MPEG-2 program stream for DVD-Video, PAL (GOP 15)
  VE_FORMAT_SVCD = 2,       // MPEG-2 program stream for Super Video CD, PAL (GOP 15)
  VE_FORMAT_AVI = 8,        // MPEG-4 Part 2 and MP3 in AVI
  VE_FORMAT_VCD_NTSC = 10,  // as VCD with NTSC's GOP of 18, for 352 x 240 at 29.97
  VE_FORMAT_SVCD_NTSC = 11, // as SVCD with NTSC's GOP of 18, for 480 x 480 at 29.97
  VE_FORMAT_DVD_NTSC = 12,  // as DVD with NTSC's GOP of 18, for 720 x 480 at 29.97
  VE_FORMAT_MP4 = 20,       // H.264 High and AAC in MP4, square pixels, moov first
};

// ClipFit values: how a picture clip whose shape differs from the frame's
// (as shown, pixel shape included) is laid on it.
enum VideoClipFit : LONG {
  VE_FIT_STRETCH = 0,       // scaled to fill the frame, shape lost (the default)
  VE_FIT_CONTAIN = 1,       // whole, centred, black bars
  VE_FIT_CONTAIN_BLUR = 2,  // whole, centred, over a blurred, darkened copy filling the frame
  VE_FIT_COVER = 3,         // fills the frame, centred, the overhang cut off
};

enum VideoExportStatus : LONG {
  VE_EXPORT_NONE = 0,       // no export yet since the component was made
  VE_EXPORT_RUNNING = 1,
  VE_EXPORT_SUCCEEDED = 2,
  VE_EXPORT_FAILED = 3,
  VE_EXPORT_STOPPED = 4,    // ended by StopExport; the file was deleted
};

// Registers CLSID_VideoEdit with the component registry. Programs call it
// once at start, before creating dialogs that hold the component.
void RegisterVideoEditComponent();
