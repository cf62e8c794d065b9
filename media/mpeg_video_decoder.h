// CMpegVideoDecoder: decodes the pictures of a movie file (.twv) and converts them to pixels.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "media/mpeg_bit_reader.h"

class CStream;

// A .twv file is a 20-byte big-endian header (two reserved words, width, height, frame rate in
// 16.16) and an MPEG-1 video stream of I and P pictures in a reduced syntax: a picture header is
// only its coding type (and for P the full-pel flag and f_code), a slice header only its
// quantiser scale, and the n-th slice of a picture is its n-th macroblock row.
class CMpegVideoDecoder {
 public:
  static constexpr int kLargestSize = 4096;

  CMpegVideoDecoder() = default;
  virtual ~CMpegVideoDecoder();
  CMpegVideoDecoder(const CMpegVideoDecoder&) = delete;
  CMpegVideoDecoder& operator=(const CMpegVideoDecoder&) = delete;

  // Takes the stream (owned from here on, deleted by Close) and reads the file header; 0 for a
  // null stream. A movie of a logical name that cannot be decoded is reported under it.
  int Open(CStream* stream, const char* name = nullptr);
  // Finds the next picture and reads its header; 0 at the sequence end.
  int ReadPictureHeader();
  // Decodes the next picture into the current frame; 0 without a stream, at the sequence end,
  // or when the frame size is above kLargestSize or cannot be allocated.
  int DecodePicture();
  // Frees the frames, closes and deletes the stream.
  void Close();

  // Converts a rectangle of the current picture, in row pairs and groups of 8 pixels, into
  // `destination` (`rowLength` pixels a row). Formats: 1 bytes B G R 0, 2 X1R5G5B5,
  // 3 R5G6B5, 4 X4R4G4B4, 5 bytes R G B 0. What lies outside the planes comes out black;
  // nothing is written before the first picture or for another format.
  void ConvertToRgb(int format, void* destination, int x0, int y0, int width, int height,
                    int rowLength) const;

  int32_t FrameRate() const { return m_frameRate; }  // 16.16 frames a second
  int32_t PictureWidth() const { return m_pictureWidth; }
  int32_t PictureHeight() const { return m_pictureHeight; }
  // Planes of the current picture (0 Y, 1 Cb, 2 Cr); null before the first picture.
  const uint8_t* Plane(int index) const { return m_current[index]; }
  int PlaneWidth(int index) const { return index == 0 ? m_lumaWidth : m_chromaWidth; }
  int PlaneHeight(int index) const { return index == 0 ? m_lumaHeight : m_chromaHeight; }

 private:
  bool AllocateFrames();
  void FreeFrames();
  void DecodeSlice(int row);
  int ReadMacroblockType();
  void DecodeMacroblock();
  void SkipMacroblock();
  void DecodeMotionVector(int* predictor);
  void DecodeBlock(int index);
  void Reconstruct(int address);
  void ResetDcPredictors();

  CStream* m_stream = nullptr;
  CNarrowStr m_name;
  CMpegBitReader m_bits;

  int m_quantizerScale = 0;
  int32_t m_frameRate = 0;
  uint8_t m_intraWeights[64] = {};  // transposed, as the blocks
  uint8_t m_nonIntraWeights[64] = {};

  int16_t m_blocks[6][64] = {};
  bool m_blockCoded[6] = {};
  bool m_fault = false;

  uint8_t* m_current[3] = {};
  uint8_t* m_reference[3] = {};

  int m_lumaWidth = 0;
  int m_lumaHeight = 0;
  int m_chromaWidth = 0;
  int m_chromaHeight = 0;
  int32_t m_pictureWidth = 0;
  int32_t m_pictureHeight = 0;
  int m_macroblockWidth = 0;
  int m_macroblockHeight = 0;

  int m_pictureCodingType = 0;
  bool m_fullPelForward = false;
  int m_forwardFCode = 0;
  bool m_allocated = false;

  // State of the macroblock being decoded.
  int m_macroblockType = 0;
  int m_dcPredictor[3] = {};
  int m_forwardX = 0;  // half pixels
  int m_forwardY = 0;
};
