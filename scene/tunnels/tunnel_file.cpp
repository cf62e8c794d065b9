// The tunnel description file and its 64-record style table.
#include "scene/tunnels/tunnel_file.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/refused_file.h"
#include "core/vfs_file.h"
#include "graphics/renderer_ops.h"

// Parses the tunnel description text into the style table. ReadTunnelFileOnce leads to
// ReadTunnelStream, which walks the outer block and hands each tunnel's braces to ReadTunnelBody;
// both pull lines through ReadTunnelLine into one shared CTunnelLine, so a token lasts only until
// the next read. Records are written in place as lines arrive, so a refusal midway leaves earlier
// tunnels changed and skips the final filling of gaps.
TunnelStyleRecord TunnelStyle[kTunnelStyleCount];

namespace {

constexpr char kTunnelFileName[] = "Terrains\\Tunnels.atd";
bool g_tunnelFileTried = false;

bool Is(const CTunnelLine& line, const char* word) { return strcasecmp(line.token, word) == 0; }
bool Starts(const CTunnelLine& line, const char* word) {
  return strncasecmp(line.token, word, strlen(word)) == 0;
}

void ReadRawLine(CStream& stream, CTunnelLine* line) {
  memset(line->buffer, 0, sizeof line->buffer);
  stream.ReadUntil(line->buffer, kTunnelLineLength, '\n');
  // A last line without a line feed still counts: its buffer is not empty, so the end shows only
  // on the read after it.
  line->ended = line->buffer[0] == 0 && stream.GetError() != eStreamOk;
  char* start = line->buffer;
  while (*start == ' ' || *start == '\t') ++start;
  // Strips codes 1 to 31, such as a carriage return; trailing spaces stay part of the token.
  size_t n = strlen(start);
  while (n > 0 && start[n - 1] >= 1 && start[n - 1] <= 31) start[--n] = 0;
  line->token = start;
}

// The tunnel number right after "Tunnel", or -1 when it is missing or outside the table.
int TunnelNumber(const char* text) {
  if (*text < '0' || *text > '9') return -1;
  long n = strtol(text, nullptr, 10);
  return n < kTunnelStyleCount ? static_cast<int>(n) : -1;
}

void FillMissingPoints(TunnelStyleRecord& record, const bool* present) {
  // Runs upward so that a copied point can serve the next gap: with points 0 and 3 given, 1 and 2
  // take point 0, and 4 and 5 take point 3.
  for (int k = 0; k < kTunnelPointCount; ++k) {
    if (present[k]) continue;
    if (k > 0)
      record.points[k] = record.points[k - 1];
    else
      record.points[0] = {0, 0, 0, 1, 0.5f * RendererOps.colourScale};
  }
}

bool ReadLight(const char* text, TunnelLight& light) {
  if (!*text) return false;
  float* f = light.values;
  // Steps over the one separator character after the word, whatever it is; fewer than five numbers
  // leave `defined` as it was.
  if (sscanf(text + 1, "%f,%f,%f,%f,%f", &f[0], &f[1], &f[2], &f[3], &f[4]) != 5) return false;
  light.defined = 1;
  return true;
}

// The lines of one tunnel after its "{" up to its "}"; 0 on a refusal.
int ReadTunnelBody(CStream& stream, const char* name, int number, CTunnelLine* line) {
  TunnelStyleRecord& record = TunnelStyle[number];
  record.light1.defined = record.light2.defined = 0;
  bool present[kTunnelPointCount] = {};
  for (;;) {
    ReadTunnelLine(stream, line);
    if (line->ended) return RefuseFile(name, "tunnel %d has no closing brace", number);
    if (Is(*line, "}")) break;
    if (Starts(*line, "Light1")) {
      ReadLight(line->token + 6, record.light1);
    } else if (Starts(*line, "Light2")) {
      ReadLight(line->token + 6, record.light2);
    } else if (Starts(*line, "Point")) {
      int k = 0;
      // Parsed into a local first, so that a line with fewer than six numbers is skipped without
      // touching the record, while a wrong index refuses the file.
      TunnelPoint p;
      if (sscanf(line->token + 5, "%d,%f,%f,%f,%f,%f", &k, &p.offset, &p.height, &p.v, &p.brightness, &p.opacity) != 6)
        continue;
      if (k < 0 || k >= kTunnelPointCount) return RefuseFile(name, "tunnel %d has point %d", number, k);
      p.opacity *= RendererOps.colourScale;
      record.points[k] = p;
      present[k] = true;
    }
  }
  FillMissingPoints(record, present);
  return 1;
}

}  // namespace

int ReadTunnelLine(CStream& stream, CTunnelLine* line) {
  do {
    ReadRawLine(stream, line);
  } while (!line->ended && line->token[0] == '/' && line->token[1] == '/');
  return 1;
}

int ReadTunnelStream(CStream& stream, const char* name) {
  CTunnelLine line;
  ReadTunnelLine(stream, &line);
  if (!Is(line, "Tunnels")) return RefuseFile(name, "the first line is not \"Tunnels\"");
  ReadTunnelLine(stream, &line);
  if (!Is(line, "{")) return RefuseFile(name, "the second line is not \"{\"");
  bool defined[kTunnelStyleCount] = {};
  for (;;) {
    ReadTunnelLine(stream, &line);
    if (line.ended) return RefuseFile(name, "the file ends before its closing brace");
    if (Is(line, "}")) break;
    if (!Starts(line, "Tunnel")) continue;
    int number = TunnelNumber(line.token + 6);
    if (number < 0) return RefuseFile(name, "\"%s\" names no tunnel 0..63", line.token);
    ReadTunnelLine(stream, &line);
    if (!Is(line, "{")) return RefuseFile(name, "tunnel %d does not open with \"{\"", number);
    if (!ReadTunnelBody(stream, name, number, &line)) return 0;
    defined[number] = true;
  }
  // Tunnel 0 has no predecessor and keeps its old content when not described. With 0 and 5
  // described, 1 to 4 look like 0 and 6 to 63 like 5.
  for (int n = 1; n < kTunnelStyleCount; ++n)
    if (!defined[n]) TunnelStyle[n] = TunnelStyle[n - 1];
  return 1;
}

int ReadTunnelFile() {
  CVfsFile file;
  if (!file.Open(kTunnelFileName, eStreamRead)) return 0;
  return ReadTunnelStream(file, kTunnelFileName);
}

void ReadTunnelFileOnce() {
  if (g_tunnelFileTried) return;
  g_tunnelFileTried = true;
  ReadTunnelFile();
}

void ResetTunnelStyles() {
  memset(TunnelStyle, 0, sizeof TunnelStyle);
  g_tunnelFileTried = false;
}
