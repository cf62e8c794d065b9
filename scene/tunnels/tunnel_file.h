// The tunnel description file: the look of each of the 64 tunnel numbers (a cross-section of six
// points and two lights), read once per program run.
#pragma once

#include <cstdint>

class CStream;

constexpr int kTunnelStyleCount = 64;
constexpr int kTunnelPointCount = 6;
constexpr int kTunnelLineLength = 260;

struct TunnelPoint {
  float offset;      // map units, outward from the wall's edge line
  float height;      // map units above the tunnel floor
  float v;           // texture v, 0 at the top of the texture
  float brightness;  // factor on the vertex colour
  float opacity;     // already in the renderer's colour range
};

struct TunnelLight {
  int32_t defined;
  float values[5];  // the last three are red, green and blue
  const float* Rgb() const { return values + 2; }
};

struct TunnelStyleRecord {
  TunnelPoint points[kTunnelPointCount];
  TunnelLight light1, light2;
};

// Zero at program start, filled by the first ReadTunnelFileOnce.
extern TunnelStyleRecord TunnelStyle[kTunnelStyleCount];

// One meaningful line: the buffer and the token past its leading blanks.
struct CTunnelLine {
  char buffer[kTunnelLineLength + 1];
  const char* token;
  int ended;  // the stream had nothing more; the token is empty
};

// Reads the next line that is not a "//" comment, without its line feed, leading blanks and
// trailing control characters. Returns 1.
int ReadTunnelLine(CStream& stream, CTunnelLine* line);

// Reads "Terrains\Tunnels.atd" into the table: 1 when it was read to its final "}", else 0,
// keeping what was read.
int ReadTunnelFile();
// The same over an open stream; `name` is the name refusals report.
int ReadTunnelStream(CStream& stream, const char* name);
// ReadTunnelFile on the first call of the run; later calls do nothing and never retry.
void ReadTunnelFileOnce();
// An empty table that the next ReadTunnelFileOnce reads again.
void ResetTunnelStyles();
