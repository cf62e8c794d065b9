// The environment file and the interface lights file, and the day light of every view.
#include "scene/environment_file.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/vfs_file.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "scene/render_switches.h"
#include "scene/terrain_textures.h"
#include "world/game_flow_state.h"

// Keeps light, fog, rain and snow values for eight phases of a day and turns them into the values
// for the current moment. A load starts from built-in defaults, which the text file then
// overrides: ReadFileBody checks the two opening lines and passes each further line to a reader
// for that kind of file, which hands tables to ReadBlock. UpdateDayLight picks two neighbouring
// phases from DayClock, blends the shared tables into DayLight and RendererOps, and places the
// sun. The tables must be filled before it runs, and the tunnel light has to follow the blend
// because it overwrites part of it.
CEnvironmentTables EnvironmentTables;
CInterfaceLightTables InterfaceLightTables;
int32_t SunLightAngle = 35;
int32_t EnvironmentBlackFog = 0;
CDayLight DayLight;
float RainDropLengthFactor = 4.0f;

namespace {

constexpr int kLineLength = 260;
constexpr float kPi = 3.14159265358979f;

void Copy(float* to, const float* from, int n) {
  for (int c = 0; c < n; ++c) to[c] = from[c];
}

void SetGrey(float* rgb, float grey) { rgb[0] = rgb[1] = rgb[2] = grey; }

void SetRgb(float* rgb, float r, float g, float b) {
  rgb[0] = r;
  rgb[1] = g;
  rgb[2] = b;
}

// The defaults of every level before its file is read.
void SetEnvironmentDefaults() {
  CEnvironmentTables& e = EnvironmentTables;
  // The defaults come in equal pairs (0 and 1, 2 and 3, 4 and 5, 6 and 7), so a blend inside a
  // pair stands still and the light changes only between phases 1 and 2, 3 and 4, 5 and 6, and 7
  // and 0.
  static const float kAmbient[kDayPhases][3] = {{0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f}, {0.4f, 0.4f, 0.4f},
                                               {0.4f, 0.4f, 0.4f},    {0.75f, 0.75f, 0.6f},  {0.75f, 0.75f, 0.6f},
                                               {0.65f, 0.4f, 0.35f},  {0.65f, 0.4f, 0.35f}};
  static const float kDiffuse[kDayPhases][3] = {{0.05f, 0.05f, 0.05f}, {0.05f, 0.05f, 0.05f}, {0.25f, 0.25f, 0.25f},
                                               {0.25f, 0.25f, 0.25f}, {0.35f, 0.35f, 0.35f}, {0.35f, 0.35f, 0.35f},
                                               {0.3f, 0.2f, 0.15f},   {0.3f, 0.2f, 0.15f}};
  static const float kFog[kDayPhases][3] = {{0, 0, 0},          {0, 0, 0},          {0.5f, 0.5f, 0.5f},
                                           {0.5f, 0.5f, 0.5f}, {0.7f, 0.7f, 0.7f}, {0.7f, 0.7f, 0.7f},
                                           {0.6f, 0.4f, 0.3f}, {0.6f, 0.4f, 0.3f}};
  static const float kRainGrey[kDayPhases] = {0.5f, 0.5f, 0.8f, 0.8f, 1.0f, 1.0f, 0.8f, 0.8f};
  static const float kRainAlpha[kDayPhases] = {48, 48, 48, 48, 56, 56, 48, 48};
  static const float kFogScale[kDayPhases] = {2, 2, 4, 4, 4, 4, 2, 2};
  static const float kFogExponent[kDayPhases] = {1, 1, 1.3f, 1.3f, 1, 1, 1, 1};
  static const float kFogOffset[kDayPhases] = {0, 0, 0, 0, -100, -100, 0, 0};
  for (int i = 0; i < kDayPhases; ++i) {
    Copy(e.ambient[i], kAmbient[i], 3);
    Copy(e.diffuse[i], kDiffuse[i], 3);
    Copy(e.fogColour[i], kFog[i], 3);
    // SetGrey writes three components only, so the alphas need the four assignments that follow.
    for (float* rgba : {e.rainDrop[i], e.rainDropEnd[i], e.snowflake[i], e.snowflakeEnd[i]}) SetGrey(rgba, kRainGrey[i]);
    e.rainDrop[i][3] = kRainAlpha[i];
    e.rainDropEnd[i][3] = 0;
    e.snowflake[i][3] = 255;
    e.snowflakeEnd[i][3] = 0;
    e.fogScale[i] = kFogScale[i];
    e.fogExponent[i] = kFogExponent[i];
    e.fogOffset[i] = kFogOffset[i];
  }
  // Reset here as well as the tables, so that a file without these keys does not keep the values
  // of the level before.
  SunLightAngle = 35;
  EnvironmentBlackFog = 0;
  SetGrey(DayLight.fogColour, 0);
}

// Lights 0, 1 and 3 become black, while light 2, the ambient one, becomes full white; without a
// lights file the interface is therefore lit evenly by its ambient.
void ClearInterfaceLights() {
  memset(&InterfaceLightTables, 0, sizeof InterfaceLightTables);
  for (float* rgb : InterfaceLightTables.light2) SetGrey(rgb, 1.0f);
}

// Lines of a text file with "//" comments, trimmed of every byte that is 32 or less as a signed
// 8-bit value; one line can be handed back to be read again.
class CLineReader {
 public:
  explicit CLineReader(CStream& stream) : m_stream(stream) {}

  // False at the end of the file.
  bool Next(const char** line) {
    if (m_handedBack) {
      m_handedBack = false;
      *line = m_line;
      return true;
    }
    // The buffer holds one byte more than the length passed here.
    m_stream.ReadToken(m_buffer, kLineLength, eTokenLineComments, nullptr);
    // An error alone is not the end: a last line that has text is still returned, and the next
    // call reports the end.
    if (m_buffer[0] == 0 && m_stream.GetError() != eStreamOk) return false;
    // The signed comparison also cuts bytes of 128 and more at both ends, since they are negative
    // there; inside the line they stay.
    char* start = m_buffer;
    while (*start && static_cast<signed char>(*start) <= 32) ++start;
    size_t n = strlen(start);
    while (n > 0 && static_cast<signed char>(start[n - 1]) <= 32) start[--n] = 0;
    // Points into m_buffer past the leading blanks, so a returned line is valid only until the
    // next line is read from the stream.
    m_line = start;
    *line = m_line;
    return true;
  }
  // Works for the line last returned by Next, and for one repeat; nothing may be read in between.
  void HandBack() { m_handedBack = true; }

 private:
  CStream& m_stream;
  char m_buffer[kLineLength + 1] = {};
  const char* m_line = m_buffer;
  bool m_handedBack = false;
};

bool Is(const char* line, const char* text) { return strcasecmp(line, text) == 0; }
bool StartsWith(const char* line, const char* key, size_t length) { return strncasecmp(line, key, length) == 0; }
bool StartsWith(const char* line, const char* key) { return StartsWith(line, key, strlen(key)); }

// The file gives alpha in 0..1; the tables keep it in 0..255.
void StoreRgba(float* rgba, const float* v) {
  Copy(rgba, v, 3);
  // For example, an alpha of 0.2 is stored as 51.
  rgba[3] = v[3] * 255;
}

// A block of eight entry lines, one per phase, between "{" and "}".
struct CTableKey {
  const char* plural;    // the table's line, then a separator and the count; null for a light
  const char* singular;  // the entry lines' key
  // May be shorter than the key: "FogColor" is compared over 7 of its 8 characters. ReadNumbers
  // still skips the full key length.
  size_t compared;       // characters of the singular key compared
  int numbers;           // per entry, separated by commas
  // Receives as many values as `numbers` says, already parsed; phase is 0 to 7.
  void (*store)(int phase, const float* values);
};

const CTableKey kEnvironmentTables[] = {
    {"ambients", "ambient", 7, 3, [](int i, const float* v) { Copy(EnvironmentTables.ambient[i], v, 3); }},
    {"diffuses", "diffuse", 7, 3, [](int i, const float* v) { Copy(EnvironmentTables.diffuse[i], v, 3); }},
    {"FogColors", "FogColor", 7, 3, [](int i, const float* v) { Copy(EnvironmentTables.fogColour[i], v, 3); }},
    {"RainDropColors", "RainDropColor", 13, 4, [](int i, const float* v) { StoreRgba(EnvironmentTables.rainDrop[i], v); }},
    {"RainDropEndColors", "RainDropEndColor", 16, 4,
     [](int i, const float* v) { StoreRgba(EnvironmentTables.rainDropEnd[i], v); }},
    {"SnowflakeColors", "SnowflakeColor", 14, 4,
     [](int i, const float* v) { StoreRgba(EnvironmentTables.snowflake[i], v); }},
    {"SnowflakeEndColors", "SnowflakeEndColor", 17, 4,
     [](int i, const float* v) { StoreRgba(EnvironmentTables.snowflakeEnd[i], v); }},
    {"FogParameters", "FogParameter", 12, 3,
     [](int i, const float* v) {
       EnvironmentTables.fogScale[i] = v[0];
       EnvironmentTables.fogExponent[i] = v[1];
       EnvironmentTables.fogOffset[i] = v[2];
     }},
};

// Indexed by the light number in the file, so the order matters. No plural is needed because
// ReadLightsLine recognises the opening line itself.
const CTableKey kLightBlocks[4] = {
    {nullptr, "ColorAndPos", 11, 6, [](int i, const float* v) { Copy(InterfaceLightTables.light0[i], v, 6); }},
    {nullptr, "ColorAndPos", 11, 6, [](int i, const float* v) { Copy(InterfaceLightTables.light1[i], v, 6); }},
    {nullptr, "Color", 5, 3, [](int i, const float* v) { Copy(InterfaceLightTables.light2[i], v, 3); }},
    {nullptr, "ColorAndRange", 13, 4, [](int i, const float* v) { Copy(InterfaceLightTables.light3[i], v, 4); }},
};

// The numbers of an entry line after its key and one separator; false when fewer are given.
bool ReadNumbers(const char* line, const CTableKey& key, float* values) {
  // The separator may be any one character. In "ambient=0.2,0.3,0.4" the skip is 7 + 1 = 8, and
  // parsing starts at "0.2".
  size_t skip = strlen(key.singular) + 1;
  if (strlen(line) < skip) return false;
  const char* text = line + skip;
  switch (key.numbers) {
    case 3:
      return sscanf(text, "%f,%f,%f", &values[0], &values[1], &values[2]) == 3;
    case 4:
      return sscanf(text, "%f,%f,%f,%f", &values[0], &values[1], &values[2], &values[3]) == 4;
    default:
      return sscanf(text, "%f,%f,%f,%f,%f,%f", &values[0], &values[1], &values[2], &values[3], &values[4],
                    &values[5]) == 6;
  }
}

// eBlockDone means that reading goes on at the next line, even when the block was refused;
// eFileEnded makes ReadFileBody stop.
enum EBlockResult { eBlockDone, eFileEnded };

// The block after its opening line. A block that is refused or stops early leaves its remaining
// lines to the top level, where its "}" ends the file.
EBlockResult ReadBlock(CLineReader& lines, const CTableKey& key) {
  const char* line = nullptr;
  if (!lines.Next(&line)) return eFileEnded;
  if (!Is(line, "{")) {
    // The line may be a key of its own, so the top level gets to see it.
    lines.HandBack();
    return eBlockDone;
  }
  // Counts lines, not matching entries: if the third line has another key, phase 2 keeps its
  // default and the fourth line still fills phase 3.
  for (int phase = 0; phase < kDayPhases; ++phase) {
    if (!lines.Next(&line)) return eFileEnded;
    // A line of another key still takes its phase's place.
    if (!StartsWith(line, key.singular, key.compared)) continue;
    // Six is the largest entry, that of lights 0 and 1. A failed parse may fill part of this
    // array, but nothing of it is stored.
    float values[6];
    // Phases stored before the bad line keep the file's values; the later ones keep their
    // defaults.
    if (!ReadNumbers(line, key, values)) return eBlockDone;
    key.store(phase, values);
  }
  if (!lines.Next(&line)) return eFileEnded;
  if (!Is(line, "}")) lines.HandBack();
  return eBlockDone;
}

// The text after the key, trimmed.
std::string ValueAfter(const char* line, size_t keyLength) {
  // The caller guarantees that the line is at least keyLength long. Only leading blanks are cut
  // here, as CLineReader has already cut the trailing ones.
  std::string value(line + keyLength);
  size_t first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return value.substr(first);
}

struct CFolderKey {
  const char* key;
  void (*set)(const char* folder);
};
const CFolderKey kFolderKeys[] = {{"MeshTextures", SetMeshTexturesDir},
                                  {"BumpMeshTextures", SetBumpMeshTexturesDir},
                                  {"MainMeshTextures", SetMainMeshTexturesDir},
                                  {"BumpMainMeshTextures", SetBumpMainMeshTexturesDir}};

// One top-level line of the environment file.
EBlockResult ReadEnvironmentLine(CLineReader& lines, const char* line) {
  size_t length = strlen(line);
  // The key is 7 characters and the separator 1, so a value exists only beyond length 8. A value
  // other than the two below leaves the setting as it is.
  if (StartsWith(line, "FogType") && length > 8) {
    std::string value = ValueAfter(line, 8);
    if (Is(value.c_str(), "black")) EnvironmentBlackFog = 1;
    if (Is(value.c_str(), "any")) EnvironmentBlackFog = 0;
    return eBlockDone;
  }
  for (const CFolderKey& folder : kFolderKeys) {
    // StartsWith compares from the start of the line, so "BumpMeshTextures" is not taken for
    // "MeshTextures".
    if (StartsWith(line, folder.key) && length > 8) {
      folder.set(ValueAfter(line, strlen(folder.key)).c_str());
      return eBlockDone;
    }
  }
  if (StartsWith(line, "SunLightAngle") && length > 14) {
    SunLightAngle = atoi(line + 14);
    return eBlockDone;
  }
  for (const CTableKey& table : kEnvironmentTables) {
    size_t keyLength = strlen(table.plural);
    if (!StartsWith(line, table.plural)) continue;
    // For "ambients 8" the key length is 8, atoi starts at index 9 and the count is 8. A line
    // without a count gives 0, which refuses the table.
    int count = length > keyLength ? atoi(line + keyLength + 1) : 0;
    return count == kDayPhases ? ReadBlock(lines, table) : eBlockDone;
  }
  return eBlockDone;
}

// Reads the file's lines after its two opening lines, until "}" or the end.
void ReadFileBody(CStream& file, const char* firstLine, EBlockResult (*readLine)(CLineReader&, const char*)) {
  CLineReader lines(file);
  const char* line = nullptr;
  // A file with the wrong first line, or without "{" after it, changes nothing, and the values set
  // before the read stay in force.
  if (!lines.Next(&line) || !Is(line, firstLine)) return;
  if (!lines.Next(&line) || !Is(line, "{")) return;
  while (lines.Next(&line)) {
    if (Is(line, "}")) return;
    if (readLine(lines, line) == eFileEnded) return;
  }
}

EBlockResult ReadLightsLine(CLineReader& lines, const char* line) {
  // Another light number's block is not read: its lines come to the top level.
  if (!StartsWith(line, "Light") || strlen(line) < 7) return eBlockDone;
  // "Light 2" gives 2. Text that is not a number gives 0 from atoi and so selects light 0.
  int number = atoi(line + 6);
  if (number < 0 || number > 3) return eBlockDone;
  return ReadBlock(lines, kLightBlocks[number]);
}

void SetLight(InterfaceLight& light, const float* rgb, float x, float y, float radius) {
  Copy(light.colour, rgb, 3);
  light.x = x;
  light.y = y;
  light.radius = radius;
}

// Light 0 and 1 as interface lights 1 and 2 of the graphics layer, light 2 as its ambient.
void SetBlendedLights(const float* light0, const float* light1, const float* light2) {
  // Elements 0 to 2 are the colour, 3 and 4 the position and 5 the radius.
  SetLight(RendererOps.interfaceLight1, light0, light0[3], light0[4], light0[5]);
  SetLight(RendererOps.interfaceLight2, light1, light1[3], light1[4], light1[5]);
  Copy(RendererOps.interfaceAmbient, light2, 3);
}

void CopyInterfaceLights() {
  const CInterfaceLightTables& t = InterfaceLightTables;
  // Phase 0 stands in until UpdateDayLight blends lights 0 to 2 for the time of day. Light 3 is
  // not part of that blend, so its phase 0 entry stays in use.
  SetBlendedLights(t.light0[0], t.light1[0], t.light2[0]);
  // The cursor light; its position follows the mouse.
  SetLight(RendererOps.interfaceLight3, t.light3[0], 0, 0, t.light3[0][3]);
}

// e_i + w (e_j - e_i), component by component.
void Blend(const float* ei, const float* ej, float w, int n, float* out) {
  for (int c = 0; c < n; ++c) out[c] = ei[c] + w * (ej[c] - ei[c]);
}

// Expects i and j in 0 to 7 and w from 0 up to, but not including, 1; w = 0 gives phase i exactly.
void BlendPhases(int i, int j, float w) {
  const CEnvironmentTables& e = EnvironmentTables;
  CRendererFields& r = RendererOps;
  // The ambient table follows the sun; the diffuse table is the constant part of the light.
  Blend(e.ambient[i], e.ambient[j], w, 3, r.sunColour);
  Blend(e.diffuse[i], e.diffuse[j], w, 3, r.environmentAmbient);
  // Must follow the blend of environmentAmbient, whose result it copies.
  Copy(r.ambientColour, r.environmentAmbient, 3);
  Blend(e.fogColour[i], e.fogColour[j], w, 3, DayLight.fogColour);
  Blend(e.rainDrop[i], e.rainDrop[j], w, 4, DayLight.rainDrop);
  Blend(e.rainDropEnd[i], e.rainDropEnd[j], w, 4, DayLight.rainDropEnd);
  Blend(e.snowflake[i], e.snowflake[j], w, 4, DayLight.snowflake);
  Blend(e.snowflakeEnd[i], e.snowflakeEnd[j], w, 4, DayLight.snowflakeEnd);
  Blend(&e.fogScale[i], &e.fogScale[j], w, 1, &DayLight.fogScale);
  Blend(&e.fogExponent[i], &e.fogExponent[j], w, 1, &DayLight.fogExponent);
  Blend(&e.fogOffset[i], &e.fogOffset[j], w, 1, &DayLight.fogOffset);
  SetGrey(r.underwaterAmbient, 0);
  SetGrey(r.underwaterSunColour, 0);
  const CInterfaceLightTables& t = InterfaceLightTables;
  // Blended into locals first, because SetBlendedLights splits each row into colour, position and
  // radius.
  float light0[6], light1[6], light2[3];
  Blend(t.light0[i], t.light0[j], w, 6, light0);
  Blend(t.light1[i], t.light1[j], w, 6, light1);
  Blend(t.light2[i], t.light2[j], w, 3, light2);
  SetBlendedLights(light0, light1, light2);
}

// Takes t in 0 to 511, one turn per day. With SunLightAngle 35, t = 0 gives about (0, -0.757,
// 0.653), and t = 128 gives about (1, 0, 0), a sun on the horizon.
void UpdateSun(int t) {
  float a = static_cast<float>(t) * 2 * kPi / 512;
  float sx = sinf(a);
  float sy = -cosf(a) * sinf(static_cast<float>(SunLightAngle) * 2 * kPi / 256);
  float s = sx * sx + sy * sy;
  // sx and sy give the height by completing a unit vector, so sz is not negative. The test keeps
  // rounding that lifts s to 1 or above from reaching sqrtf as a negative number.
  float sz = s < 1 ? sqrtf(1 - s) : 0;
  float length = sqrtf(s + sz * sz);
  SetRgb(DayLight.sunDirection, sx / length, sy / length, sz / length);
  // The 1 added to sz prevents a division by zero on the horizon and keeps the factor at about 1
  // or below: at t = 0 and angle 35 it is 0.757 / 1.653, about 0.46.
  DayLight.sunLengthFactor = sqrtf(s) / (sz + 1);
  // Converts the angle to 256 steps a turn; the mask wraps negative results. At t = 0 the angle is
  // -64 steps, giving 0; at t = 128 it is 0, giving -64 and so 192.
  DayLight.sunHeadingStep = (-64 - static_cast<int>(atan2f(sy, sx) * 128 / kPi)) & 255;
}

// Phases 0 to 5 of a start table from the level defaults of phases 0, 1, 2, 4, 5 and 6.
template <class T>
void TakeStartPhases(T (&table)[kDayPhases], const T (&defaults)[kDayPhases]) {
  // T is a row of floats or a single float, so one template serves both kinds of table. Start
  // phase 3, for instance, takes default phase 4.
  static const int kFrom[6] = {0, 1, 2, 4, 5, 6};
  for (int i = 0; i < 6; ++i) memcpy(&table[i], &defaults[kFrom[i]], sizeof table[i]);
}

// Tunnels have no sun: their light is the tunnel ambient level alone.
void ApplyUndergroundLight() {
  // Overwrites what BlendPhases and UpdateSun wrote, so it has to run after both. Rain, snow, the
  // fog parameters and the interface lights keep their blended values.
  CRendererFields& r = RendererOps;
  SetGrey(DayLight.fogColour, 0);
  SetGrey(r.sunColour, 0);
  SetGrey(r.underwaterSunColour, 0);
  for (float* rgb : {r.environmentAmbient, r.ambientColour, r.underwaterAmbient}) Copy(rgb, TunnelAmbientLevel, 3);
  SetRgb(DayLight.sunDirection, 0.707f, 0.707f, 1.7f);
}

}  // namespace

void SetStartLighting() {
  SetEnvironmentDefaults();
  // A full copy is needed because the tables are cleared next and then refilled from it; the
  // clearing is what leaves phases 6 and 7 zero.
  CEnvironmentTables defaults = EnvironmentTables;
  CEnvironmentTables& e = EnvironmentTables;
  memset(&e, 0, sizeof e);
  TakeStartPhases(e.ambient, defaults.ambient);
  TakeStartPhases(e.diffuse, defaults.diffuse);
  TakeStartPhases(e.fogColour, defaults.fogColour);
  TakeStartPhases(e.rainDrop, defaults.rainDrop);
  TakeStartPhases(e.rainDropEnd, defaults.rainDropEnd);
  TakeStartPhases(e.snowflake, defaults.snowflake);
  TakeStartPhases(e.snowflakeEnd, defaults.snowflakeEnd);
  TakeStartPhases(e.fogScale, defaults.fogScale);
  TakeStartPhases(e.fogExponent, defaults.fogExponent);
  TakeStartPhases(e.fogOffset, defaults.fogOffset);
  SetRgb(DayLight.sunDirection, 0.707f, 0.707f, 1.7f);
}

int ReadEnvironmentFile(const char* terrainTextureName) {
  // Comes first, so that a failed load returns before the lighting tables are touched.
  if (!terrainTextureName || !LoadTerrainTextures(terrainTextureName)) return 0;
  // Set before the file is read, so that a "MeshTextures" line in it can replace the folder.
  SetMeshTexturesDir("");
  SetEnvironmentDefaults();
  std::string name(terrainTextureName);
  if (name.size() >= 3) {
    // "Terrains\Alps.tex" becomes "Terrains\Alps.lgh". A file that cannot be opened is no failure:
    // the defaults remain and the result is still 1.
    name.replace(name.size() - 3, 3, "lgh");
    CVfsFile file;
    if (file.Open(name.c_str(), eStreamRead)) ReadFileBody(file, "terrain", ReadEnvironmentLine);
  }
  // Has to wait until the file is read, since its lines may change the texture folders.
  RefreshModelTextures();
  return 1;
}

void ReadLightsBlock(const char* fileName) {
  // Clearing first means that no light of an earlier file survives when the name is empty, the
  // file does not open or a block is missing.
  ClearInterfaceLights();
  if (fileName && *fileName) {
    CVfsFile file;
    if (file.Open(fileName, eStreamRead)) ReadFileBody(file, "Lights", ReadLightsLine);
  }
  CopyInterfaceLights();
}

void UpdateDayLight() {
  // The clock's low 14 bits make one day, and 32 ticks make one step. A clock of 7000 gives t =
  // 218, so i = 3, j = 4 and w = 26 / 64 = 0.40625; the default red of ambient is then 0.4 +
  // 0.40625 * 0.35, about 0.54.
  int t = static_cast<int>((DayClock & 0x3FFF) * 512 / 16384);
  DayLight.step = t;
  // The modulo joins the end of the day to its start: phase 7 blends towards phase 0.
  int i = t / 64, j = (i + 1) % kDayPhases;
  float w = static_cast<float>(t - 64 * i) / 64;
  BlendPhases(i, j, w);
  UpdateSun(t);
  if (IsViewUnderground()) ApplyUndergroundLight();
  // Copied last, so that the graphics layer gets the tunnel direction when the view is
  // underground.
  Copy(RendererOps.sunDirection, DayLight.sunDirection, 3);
}
