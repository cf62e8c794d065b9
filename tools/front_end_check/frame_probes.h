// Probes of a captured frame (colours a pixel must show or must not show, boxes that must hold
// pixels unlike a colour) and their check against a frame read from a 24-bit BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A frame's pixels 0x00BBGGRR (red in the low byte), rows from the top.
struct CFrameImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Holds(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Reads an uncompressed bottom-up 24-bit BMP as the frame dump writes it; false with the reason
// when the bytes are not one or are cut short.
bool DecodeFrameBmp(const std::vector<uint8_t>& bytes, CFrameImage* image, std::string* error);

enum class EProbeKind {
  Shows,        // the pixel is within the tolerance of the first colour
  ShowsNoneOf,  // the pixel is beyond the tolerance of every colour
  HoldsUnlike,  // `least` to `most` pixels of the box are beyond the tolerance of the first colour
};

constexpr int kProbeTolerance = 8;

struct CFrameProbe {
  std::string name;
  EProbeKind kind = EProbeKind::Shows;
  int x = 0, y = 0;                          // the pixel; the box's top-left corner
  int right = 0, bottom = 0;                 // the box's far corner (exclusive)
  std::vector<uint32_t> colours;
  int tolerance = kProbeTolerance;           // largest difference of any channel that still matches
  int least = 1, most = 1 << 30;
};

// A pixel that shows the colour.
CFrameProbe ShowsProbe(const std::string& name, int x, int y, uint32_t colour, int tolerance = kProbeTolerance);
// A pixel that shows none of the colours.
CFrameProbe NoneOfProbe(const std::string& name, int x, int y, const std::vector<uint32_t>& colours,
                        int tolerance = kProbeTolerance);
// A box (x, y)-(right, bottom) with `least` to `most` pixels unlike the colour.
CFrameProbe UnlikeProbe(const std::string& name, int x, int y, int right, int bottom, uint32_t colour, int least,
                        int most, int tolerance = kProbeTolerance);

// The largest difference of red, green and blue.
int ColourDistance(uint32_t a, uint32_t b);
// Writes one line per probe into `report`, then "front end: ok" or how many failed; the number
// of failed probes (a probe outside the frame fails).
int CheckFrameProbes(const CFrameImage& frame, const std::vector<CFrameProbe>& probes, std::string* report);
