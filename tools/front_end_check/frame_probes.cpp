// The BMP reader of captured frames and the check of probes against a frame.
#include "tools/front_end_check/frame_probes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A BMP starts with a 14-byte file header and a 40-byte info header, which makes 54 bytes. All
// header fields read below end before that, so one size check covers them.
constexpr size_t kHeaderBytes = 54;

// Reads four bytes, lowest first, without a bounds check, so the caller must have checked the
// size. The cast on the top byte keeps a value of 0x80 or more from being shifted into an int's
// sign bit.
uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t Half(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

// Red comes first because it sits in the low byte: 0x0000FF gives "255 0 0".
std::string ColourText(uint32_t c) {
  char text[32];
  snprintf(text, sizeof text, "%u %u %u", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
  return text;
}

std::string ColoursText(const std::vector<uint32_t>& colours) {
  std::string text;
  for (uint32_t c : colours) text += (text.empty() ? "" : " / ") + ColourText(c);
  return text;
}

// CheckProbe relies on this before it reads pixels or colours[0]. A box's far corner is exclusive,
// so it may equal the frame's width or height, but an empty or reversed box is refused.
bool ProbeInside(const CFrameImage& frame, const CFrameProbe& probe) {
  if (!frame.Holds(probe.x, probe.y) || probe.colours.empty()) return false;
  if (probe.kind != EProbeKind::HoldsUnlike) return true;
  return probe.right > probe.x && probe.bottom > probe.y && probe.right <= frame.width && probe.bottom <= frame.height;
}

// One line saying what was found; true when the probe holds.
bool CheckProbe(const CFrameImage& frame, const CFrameProbe& probe, std::string* line) {
  char text[256];
  if (!ProbeInside(frame, probe)) {
    snprintf(text, sizeof text, "%s (%d, %d): outside the %d x %d frame or without a colour", probe.name.c_str(),
             probe.x, probe.y, frame.width, frame.height);
    *line = text;
    return false;
  }
  bool holds = false;
  if (probe.kind == EProbeKind::HoldsUnlike) {
    // Only the first colour counts for a box, and both limits are inclusive: with `least` 1, a box
    // without one unlike pixel fails.
    int unlike = 0;
    for (int y = probe.y; y < probe.bottom; ++y)
      for (int x = probe.x; x < probe.right; ++x) unlike += ColourDistance(frame.At(x, y), probe.colours[0]) > probe.tolerance;
    holds = unlike >= probe.least && unlike <= probe.most;
    snprintf(text, sizeof text, "%s (%d, %d)-(%d, %d): %d pixels unlike %s, expected %d to %d", probe.name.c_str(),
             probe.x, probe.y, probe.right, probe.bottom, unlike, ColourText(probe.colours[0]).c_str(), probe.least,
             probe.most);
  } else {
    const uint32_t got = frame.At(probe.x, probe.y);
    // No two 8-bit channels differ by more than 255, so any colour in the list can replace this
    // start value or equal it.
    int nearest = 255;
    for (uint32_t c : probe.colours) nearest = std::min(nearest, ColourDistance(got, c));
    const bool shows = probe.kind == EProbeKind::Shows;
    // A distance equal to the tolerance still matches: at tolerance 8, a distance of 8 passes
    // Shows and fails ShowsNoneOf, while 9 does the opposite.
    holds = shows ? ColourDistance(got, probe.colours[0]) <= probe.tolerance : nearest > probe.tolerance;
    // snprintf cuts a long name or colour list at the buffer's end. The verdict is appended
    // afterwards as a string, so it is kept even then.
    snprintf(text, sizeof text, "%s (%d, %d): %s, expected %s%s +-%d", probe.name.c_str(), probe.x, probe.y,
             ColourText(got).c_str(), shows ? "" : "none of ",
             (shows ? ColourText(probe.colours[0]) : ColoursText(probe.colours)).c_str(), probe.tolerance);
  }
  *line = text + std::string(holds ? ": ok" : ": FAILED");
  return holds;
}

}  // namespace

bool DecodeFrameBmp(const std::vector<uint8_t>& bytes, CFrameImage* image, std::string* error) {
  // The size test must come first, as the header reads that follow do no checking of their own.
  if (bytes.size() < kHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M') {
    *error = "not a BMP file";
    return false;
  }
  const uint32_t offset = Word(bytes, 10), width = Word(bytes, 18), height = Word(bytes, 22);
  if (Half(bytes, 26) != 1 || Half(bytes, 28) != 24 || Word(bytes, 30) != 0) {
    *error = "not an uncompressed 24-bit BMP";
    return false;
  }
  // Bottom-up rows only (a negative height reads as a huge one and is refused below).
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    *error = "a size of " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  // Stored rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
  // while 640 needs 1920 and gets no padding.
  const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  // The offset is compared with the size before the subtraction, which would otherwise wrap.
  // Counting the whole rows that fit by division avoids a product of file values.
  if (offset < kHeaderBytes || offset > bytes.size() || (bytes.size() - offset) / row < height) {
    *error = "the pixels are cut short";
    return false;
  }
  // The image is first touched here, after every check, so a refused file leaves the caller's
  // image as it was.
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->pixels.assign(static_cast<size_t>(width) * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    // The file stores the bottom row first: for a height of 480, row 0 of the image comes from
    // stored row 479.
    const uint8_t* source = bytes.data() + offset + row * (height - 1 - y);
    // Each pixel is stored as blue, green, red. The bytes 0x10, 0x20, 0x30 become 0x102030, with
    // red in the low byte.
    for (uint32_t x = 0; x < width; ++x, source += 3)
      image->pixels[static_cast<size_t>(y) * width + x] = source[2] | source[1] << 8 | source[0] << 16;
  }
  return true;
}

// Keeps the default kind, Shows; the two builders below start from this probe and change its kind.
CFrameProbe ShowsProbe(const std::string& name, int x, int y, uint32_t colour, int tolerance) {
  CFrameProbe probe;
  probe.name = name;
  probe.x = x, probe.y = y;
  probe.colours = {colour};
  probe.tolerance = tolerance;
  return probe;
}

CFrameProbe NoneOfProbe(const std::string& name, int x, int y, const std::vector<uint32_t>& colours, int tolerance) {
  // The 0 only fills the parameter; the whole list replaces it below. An empty list makes a probe
  // that fails when checked.
  CFrameProbe probe = ShowsProbe(name, x, y, 0, tolerance);
  probe.kind = EProbeKind::ShowsNoneOf;
  probe.colours = colours;
  return probe;
}

CFrameProbe UnlikeProbe(const std::string& name, int x, int y, int right, int bottom, uint32_t colour, int least,
                        int most, int tolerance) {
  CFrameProbe probe = ShowsProbe(name, x, y, colour, tolerance);
  probe.kind = EProbeKind::HoldsUnlike;
  probe.right = right, probe.bottom = bottom;
  probe.least = least;
  probe.most = most;
  return probe;
}

// The casts to int let a difference go negative before abs. For 0x102030 and 0x152028 the channels
// differ by 8, 0 and 5, so the result is 8. The top byte is ignored.
int ColourDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return most;
}

// Lines are added to whatever `report` already holds.
int CheckFrameProbes(const CFrameImage& frame, const std::vector<CFrameProbe>& probes, std::string* report) {
  int failed = 0;
  for (const CFrameProbe& probe : probes) {
    std::string line;
    failed += !CheckProbe(frame, probe, &line);
    *report += line + "\n";
  }
  // An empty list counts as one failure, so a run that checked nothing cannot pass.
  if (probes.empty()) {
    *report += "front end: no probes\n";
    return 1;
  }
  *report += failed ? "front end: " + std::to_string(failed) + " of " + std::to_string(probes.size()) +
                          " probes failed\n"
                    : "front end: ok\n";
  return failed;
}
