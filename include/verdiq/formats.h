// Pixel formats and video formats.
#pragma once

#include <cstdint>

// Little-endian FourCC codes; an RGB format is the first 32 bits of its media subtype.
enum eQFCC : uint32_t {
  eQFCC_Default = 0,
  eQFCC_r210 = 0x30313272,    // 10-bit RGB, one big-endian word a pixel.
  eQFCC_v210 = 0x30313276,    // 10-bit 4:2:2, six pixels in 16 bytes.
  eQFCC_I420 = 0x30323449,    // Planes Y, Cb, Cr.
  eQFCC_YV12 = 0x32315659,    // Planes Y, Cr, Cb.
  eQFCC_NV12 = 0x3231564E,    // Planes Y and interleaved Cb Cr.
  eQFCC_YUY2 = 0x32595559,    // Y0 Cb Y1 Cr.
  eQFCC_HDYC = 0x43594448,    // As UYVY, in BT.709.
  eQFCC_YVYU = 0x55595659,    // Y0 Cr Y1 Cb.
  eQFCC_UYVY = 0x59565955,    // Cb Y0 Cr Y1.
  eQFCC_RGB24 = 0xE436EB7D,   // B G R.
  eQFCC_RGB32 = 0xE436EB7E,   // B G R and an unused byte.
  eQFCC_ARGB32 = 0x773C9AC0,  // B G R A.
  eQFCC_RGB8 = 0xE436EB7A,
  eQFCC_GPU_YUV422 = 0x65FFAF79,
  eQFCC_GPU_RGB444 = 0x65FFAF80,
};

// The low byte names size, rate, interlace and aspect; a stereo format adds eQ3DFormat flags.
enum eQVideoFormat : int32_t {
  eQVF_Custom = 0,
  eQVF_NTSC = 1,
  eQVF_NTSC_2398 = 2,
  eQVF_NTSC_16x9 = 3,
  eQVF_PAL = 4,
  eQVF_PAL_16x9 = 5,
  eQVF_HD720_50p = 6,
  eQVF_HD720_5994p = 7,
  eQVF_HD720_60p = 8,
  eQVF_HD1080_2398p = 9,
  eQVF_HD1080_24p = 10,
  eQVF_HD1080_25p = 11,
  eQVF_HD1080_2997p = 12,
  eQVF_HD1080_30p = 13,
  eQVF_HD1080_50i = 14,
  eQVF_HD1080_5994i = 15,
  eQVF_HD1080_60i = 16,
  eQVF_HD1080_50p = 17,
  eQVF_HD1080_5994p = 18,
  eQVF_HD1080_60p = 19,
  eQVF_2K_2398p = 20,
  eQVF_2K_24p = 21,
  eQVF_2K_25p = 22,
  eQVF_4K_UHD_50i = 23,
  eQVF_4K_UHD_5994i = 24,
  eQVF_4K_UHD_60i = 25,
  eQVF_4K_UHD_2398p = 26,
  eQVF_4K_UHD_24p = 27,
  eQVF_4K_UHD_25p = 28,
  eQVF_4K_UHD_2997p = 29,
  eQVF_4K_UHD_30p = 30,
  eQVF_4K_DCI_2398p = 31,
  eQVF_4K_DCI_24p = 32,
  eQVF_4K_DCI_25p = 33,
  eQVF_Disabled = 34,

  // Side by side.
  eQVF_3D_SbS_720_50p = 0x206,
  eQVF_3D_SbS_720_5994p = 0x207,
  eQVF_3D_SbS_720_60p = 0x208,
  eQVF_3D_SbS_1080_2398p = 0x209,
  eQVF_3D_SbS_1080_24p = 0x20A,
  eQVF_3D_SbS_1080_25p = 0x20B,
  eQVF_3D_SbS_1080_2997p = 0x20C,
  eQVF_3D_SbS_1080_30p = 0x20D,
  eQVF_3D_SbS_1080_50i = 0x20E,
  eQVF_3D_SbS_1080_5994i = 0x20F,
  eQVF_3D_SbS_1080_60i = 0x210,
  eQVF_3D_SbS_1080_50p = 0x211,
  eQVF_3D_SbS_1080_5994p = 0x212,
  eQVF_3D_SbS_1080_60p = 0x213,

  // Top and bottom.
  eQVF_3D_TaB_720_50p = 0x406,
  eQVF_3D_TaB_720_5994p = 0x407,
  eQVF_3D_TaB_720_60p = 0x408,
  eQVF_3D_TaB_1080_2398p = 0x409,
  eQVF_3D_TaB_1080_24p = 0x40A,
  eQVF_3D_TaB_1080_25p = 0x40B,
  eQVF_3D_TaB_1080_2997p = 0x40C,
  eQVF_3D_TaB_1080_30p = 0x40D,
  eQVF_3D_TaB_1080_50p = 0x411,
  eQVF_3D_TaB_1080_5994p = 0x412,
  eQVF_3D_TaB_1080_60p = 0x413,

  // Side by side at full resolution: twice as wide.
  eQVF_3D_Full_SbS_720_50p = 0x1206,
  eQVF_3D_Full_SbS_720_5994p = 0x1207,
  eQVF_3D_Full_SbS_720_60p = 0x1208,
  eQVF_3D_Full_SbS_1080_2398p = 0x1209,
  eQVF_3D_Full_SbS_1080_24p = 0x120A,
  eQVF_3D_Full_SbS_1080_25p = 0x120B,
  eQVF_3D_Full_SbS_1080_2997p = 0x120C,
  eQVF_3D_Full_SbS_1080_30p = 0x120D,
  eQVF_3D_Full_SbS_1080_50i = 0x120E,
  eQVF_3D_Full_SbS_1080_5994i = 0x120F,
  eQVF_3D_Full_SbS_1080_60i = 0x1210,

  // Top and bottom at full resolution: twice as high.
  eQVF_3D_Full_TaB_720_50p = 0x1406,
  eQVF_3D_Full_TaB_720_5994p = 0x1407,
  eQVF_3D_Full_TaB_720_60p = 0x1408,
  eQVF_3D_Full_TaB_1080_2398p = 0x1409,
  eQVF_3D_Full_TaB_1080_24p = 0x140A,
  eQVF_3D_Full_TaB_1080_25p = 0x140B,
  eQVF_3D_Full_TaB_1080_2997p = 0x140C,
  eQVF_3D_Full_TaB_1080_30p = 0x140D,
  eQVF_3D_Full_TaB_1080_50i = 0x140E,
  eQVF_3D_Full_TaB_1080_5994i = 0x140F,
  eQVF_3D_Full_TaB_1080_60i = 0x1410,
};

enum eQInterlace : int32_t {
  eQI_Default = 0,  // That of the video format.
  eQI_Field1First = 1,
  eQI_Field2First = 2,
  eQI_Progressive = 3,
  eQI_Inverse = 4,
  eQI_OneField = 5,
  eQI_DeinterlaceF1 = 256,  // Asks QVAVPropsSet to rebuild the second field from the first.
  eQI_DeinterlaceF2 = 512,  // And the first from the second.
};

// How a conversion meets a target of another aspect.
enum eQScaleType : int32_t {
  eQST_Default = 0,
  eQST_None = 1,
  eQST_LetterBox = 2,
  eQST_Crop = 3,
  eQST_NoScale = 4,
};

enum eQ3DFormat : int32_t {
  eQ3D_None = 0,
  eQ3D_Auto = 1,
  eQ3D_SideBySide = 512,
  eQ3D_TopAndBottom = 1024,
  eQ3D_Tile = 2048,
  eQ3D_FullFlag = 4096,
  eQ3D_FullSideBySide = 4608,
  eQ3D_FullTopAndBottom = 5120,
};
