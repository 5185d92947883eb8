// The records that describe a frame. They travel byte for byte in the frame stream format, so
// their layouts are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "verdiq/formats.h"

// Frames carry the host's flags unchanged; only those named here mean something to Verdiq.
enum eQTimecodeFlags : int32_t { eQTCF_None = 0 };
enum eQFrameFlags : int32_t {
  eQFF_None = 0,
  eQFF_Break = 1,  // The frame does not continue the one before it.
};

enum eQANCFlags : int32_t { eQAF_None = 0, eQAF_AL_Valid = 2 };

// What a clone takes from its source, and which blocks a stream carries.
enum eQFrameClone : int32_t {
  eQFC_Props = 0,     // Time and format only.
  eQFC_Video = 1,     // A copy of the picture.
  eQFC_VideoRef = 2,  // The source's own picture, shared.
  eQFC_Audio = 16,
  eQFC_VideoRef_Audio = 18,
  eQFC_Data = 256,  // Data items and strings.
  eQFC_Data_Audio = 272,
  eQFC_Obj = 512,  // Attached objects.
  eQFC_ObjData_Audio = 784,
  eQFC_Full = 785,  // All of these. FrameClone still takes data items by FourCC, and no strings.
  eQFC_Reference = 786,
};

struct Q_TIMECODE {
  int32_t nHours;
  int32_t nMinutes;
  int32_t nSeconds;
  int32_t nFrames;
  eQTimecodeFlags eTCFlags;
  int32_t nExtraCounter;
};
static_assert(sizeof(Q_TIMECODE) == 24 && offsetof(Q_TIMECODE, eTCFlags) == 16);

struct Q_TIME {
  int64_t rtStartTime;  // In units of 100 ns.
  int64_t rtEndTime;
  Q_TIMECODE tcFrame;
  eQFrameFlags eFFlags;
};
static_assert(sizeof(Q_TIME) == 48 && offsetof(Q_TIME, tcFrame) == 16 &&
              offsetof(Q_TIME, eFFlags) == 40);

struct Q_VID_PROPS {
  eQVideoFormat eVideoFormat;  // A named format fills in the fields left at 0.
  eQFCC fccType;
  int32_t nWidth;
  int32_t nHeight;  // RGB is bottom-up when positive, top-down when negative; YUV is top-down.
  int32_t nRowBytes;
  eQInterlace eInterlace;
  int16_t nAspectX;  // The aspect of the whole picture.
  int16_t nAspectY;
  double dblRate;  // Frames per second.
  eQScaleType eScaleType;
  eQ3DFormat e3DFormat;
};
static_assert(sizeof(Q_VID_PROPS) == 48 && offsetof(Q_VID_PROPS, nRowBytes) == 16 &&
              offsetof(Q_VID_PROPS, nAspectX) == 24 && offsetof(Q_VID_PROPS, dblRate) == 32 &&
              offsetof(Q_VID_PROPS, e3DFormat) == 44);

struct Q_AUD_PROPS {
  int32_t nChannels;
  int32_t nSamplesPerSec;
  int32_t nBitsPerSample;  // 16, 24 or 32; negative for 32-bit float.
  int32_t nTrackSplitBits;
};
static_assert(sizeof(Q_AUD_PROPS) == 16);

// One entry a channel, for the first 32 channels.
struct Q_AUDIO_LOUDNESS {
  float arrVUMeter[32];
  float arrVUPeaks[32];
  float arrRMS[32];
  float arrEBUMode_M[32];
  float arrEBUMode_S[32];
  float arrEBUMode_I[32];
  float arrPeaks_QPPM[32];
  float arrPeaks_TPL[32];
  int32_t nValidChannels;
  int32_t nValidTracks;
  int32_t nTracksSplitBit;
};
static_assert(sizeof(Q_AUDIO_LOUDNESS) == 1036 &&
              offsetof(Q_AUDIO_LOUDNESS, nValidChannels) == 1024);

struct Q_ANC_DATA {
  eQANCFlags eFlags;
  Q_AUDIO_LOUDNESS audOriginal;  // Before any gain.
  Q_AUDIO_LOUDNESS audOutput;
};
static_assert(sizeof(Q_ANC_DATA) == 2076 && offsetof(Q_ANC_DATA, audOutput) == 1040);

struct Q_AV_PROPS {
  Q_VID_PROPS vidProps;
  Q_AUD_PROPS audProps;
  Q_ANC_DATA ancData;
  int32_t bLocked;
};
static_assert(sizeof(Q_AV_PROPS) == 2144 && offsetof(Q_AV_PROPS, audProps) == 48 &&
              offsetof(Q_AV_PROPS, ancData) == 64 && offsetof(Q_AV_PROPS, bLocked) == 2140);

// All of a frame in one call: see IQVFrame::QVBytesGet.
struct FrameBytesInfo {
  uint64_t buffer_id;  // Of the frame's own shared-memory buffer; 0 when it has none.
  Q_TIME time;
  Q_AV_PROPS props;
  int32_t audio_size;
  int32_t video_size;
  int64_t video;  // Addresses in the process that holds the frame.
  int64_t audio;
  int32_t audio_samples;
  uint32_t process_id;
  int32_t data_count;
  int32_t object_count;
  int32_t string_count;
};
static_assert(sizeof(FrameBytesInfo) == 2248 && offsetof(FrameBytesInfo, props) == 56 &&
              offsetof(FrameBytesInfo, audio_size) == 2200 &&
              offsetof(FrameBytesInfo, video) == 2208 &&
              offsetof(FrameBytesInfo, audio_samples) == 2224 &&
              offsetof(FrameBytesInfo, string_count) == 2240);

// Where an overlay or a text goes.
struct OverlayPosition {
  double x, y, w, h;
  // 0: pixels. 1: fractions of the picture. 2: a grid of 14 text lines. Else a grid of that many.
  int32_t unit;
};
static_assert(sizeof(OverlayPosition) == 40 && offsetof(OverlayPosition, unit) == 32);
