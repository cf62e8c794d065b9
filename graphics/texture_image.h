// A texture image: one picture with its mip chain, its file words and its video-memory state.
#pragma once

#include <cstdint>

// Produces an image's pixels at upload: the image's pixel data, the level's size, the format
// code 5 and the destination.
using TextureFillCallback = void (*)(const void* pixels, uint32_t width, uint32_t height, int format,
                                     void* destination);

// A plain record, allocated zero-filled.
struct CTextureImage {
  int32_t refCount;
  uint32_t lastUseFrame;
  uint32_t flags;  // 0x10, 0x20, 0x40: alpha; 0x2000: pixels from fillCallback
  uint32_t format;
  uint32_t width, height;
  uint32_t mipLevels;
  uint32_t extra;
  uint32_t rect[4];  // rect[3] is the specular strength of a mesh texture
  uint32_t pixelCount;
  uint32_t* pixels;  // level after level, each a quarter of the one before
  uint32_t glName;
  uint8_t glideInfo[24];
  uint32_t glideAddress;
  uint32_t peakQuality;
  uint32_t requestedQuality;
  uint32_t residentQuality;  // 0: not resident
  void* d3dTexture;
  uint32_t managedMemory;
  TextureFillCallback fillCallback;
};
