// The text description of levels, the level made from it, and its file written by the world.
#include "tools/levelc/level_source.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file.h"
#include "tools/sourcetext/source_text.h"
#include "tools/sourcetext/tool_file_system.h"
#include "world/level_file.h"
#include "world/level_grid.h"
#include "world/world.h"

namespace {

constexpr int32_t kMaxHeight = 8191;  // 13 bits of a position's height

struct CFeatureForm {
  const char* keyword;
  CLevelFeature::Kind kind;
  int32_t maxValue;  // of the last number
  const char* usage;
};

const CFeatureForm kFeatureForms[] = {
    {"hill", CLevelFeature::kHill, 0, "\"hill\" takes a cell of the level, a radius above 0 and a height"},
    {"kinds", CLevelFeature::kKinds, 7, "\"kinds\" takes a rectangle of the level and a kind 0..7"},
    {"resources", CLevelFeature::kResources, 255,
     "\"resources\" takes a rectangle of the level and an amount 0..255"},
    {"water", CLevelFeature::kWater, kMaxHeight,
     "\"water\" takes a rectangle of the level and a level 0..8191"},
    {"tunnel", CLevelFeature::kTunnel, 65,
     "\"tunnel\" takes a rectangle of the level and a tunnel number 0..63, 64 none or 65 forbidden"},
};

class CLevelTextReader {
 public:
  explicit CLevelTextReader(CLevelSource* level) : m_level(level) {}

  bool ReadLine(std::vector<CSourceToken>& words, std::string* why);
  bool Finish(std::string* why) const;

 private:
  bool ReadFeature(const CFeatureForm& form, const std::vector<CSourceToken>& words, std::string* why);
  // The numbers after the keyword; false unless there are exactly `count`.
  static bool Numbers(const std::vector<CSourceToken>& words, size_t count, int32_t* values);

  CLevelSource* m_level;
  bool m_hasIdentity = false;
  bool m_hasName = false;
};

bool CLevelTextReader::Numbers(const std::vector<CSourceToken>& words, size_t count, int32_t* values) {
  if (words.size() != count + 1) return false;
  for (size_t k = 0; k < count; ++k) {
    if (!ParseSourceNumber(words[k + 1], &values[k])) return false;
  }
  return true;
}

bool CLevelTextReader::ReadFeature(const CFeatureForm& form, const std::vector<CSourceToken>& words,
                                   std::string* why) {
  if (m_level->width == 0) {
    *why = "\"" + words[0].text + "\" before \"size\"";
    return false;
  }
  CLevelFeature feature;
  feature.kind = form.kind;
  int32_t* v = feature.values;
  int32_t w = m_level->width, h = m_level->height;
  bool good;
  if (form.kind == CLevelFeature::kHill) {
    good = Numbers(words, 4, v) && v[0] >= 0 && v[0] < w && v[1] >= 0 && v[1] < h && v[2] > 0 &&
           std::abs(v[3]) <= kMaxHeight;
  } else {
    good = Numbers(words, 5, v) && v[0] >= 0 && v[0] < v[2] && v[2] <= w && v[1] >= 0 && v[1] < v[3] &&
           v[3] <= h && v[4] >= 0 && v[4] <= form.maxValue;
  }
  if (!good) {
    *why = form.usage;
    return false;
  }
  m_level->features.push_back(feature);
  return true;
}

bool CLevelTextReader::ReadLine(std::vector<CSourceToken>& words, std::string* why) {
  const std::string& key = words[0].text;
  size_t n = words.size();
  int32_t v[2] = {};
  if (words[0].quoted) {
    *why = "a line starts with a keyword";
    return false;
  }
  if (key == "identity") {
    m_hasIdentity = ParseSourceIdentity(words, &m_level->identity, why);
    return m_hasIdentity;
  }
  if (key == "name") {
    m_hasName = n == 2 && words[1].quoted;
    if (m_hasName) m_level->name = words[1].text;
    if (!m_hasName) *why = "\"name\" takes one quoted text";
    return m_hasName;
  }
  if (key == "size") {
    auto side = [](int32_t s) { return s >= kLevelSizeStep && s <= kGridCells && s % kLevelSizeStep == 0; };
    bool good = m_level->width == 0 && Numbers(words, 2, v) && side(v[0]) && side(v[1]);
    if (good) {
      m_level->width = v[0];
      m_level->height = v[1];
    }
    if (!good) *why = "\"size\" comes once and takes two sides, multiples of 16 from 16 to 256";
    return good;
  }
  if (key == "margin" || key == "base") {
    bool good = Numbers(words, 1, v);
    if (good && key == "margin") m_level->margin = v[0];
    if (good && key == "base") m_level->baseLevel = v[0];
    if (!good) *why = "\"" + key + "\" takes a number";
    return good;
  }
  for (const CFeatureForm& form : kFeatureForms) {
    if (key == form.keyword) return ReadFeature(form, words, why);
  }
  *why = "unknown keyword \"" + key + "\"";
  return false;
}

bool CLevelTextReader::Finish(std::string* why) const {
  if (!m_hasIdentity)
    *why = "no \"identity\" line";
  else if (!m_hasName)
    *why = "no \"name\" line";
  else if (m_level->width == 0)
    *why = "no \"size\" line";
  else if (m_level->margin < 0 || m_level->margin >= m_level->width / 2 ||
           m_level->margin >= m_level->height / 2)
    *why = "the margin is not below half of each side";
  return why->empty();
}

void RaiseHill(const int32_t* v) {
  for (int y = 0; y < kGridCells; ++y) {
    for (int x = 0; x < kGridCells; ++x) {
      int dx = std::abs(x - v[0]), dy = std::abs(y - v[1]);
      int d = std::max(dx, dy) + std::min(dx, dy) / 2;
      if (d >= v[2]) continue;
      int h = std::clamp(TerrainHeights[y][x] + v[3] * (v[2] - d) / v[2], 0, kMaxHeight);
      TerrainHeights[y][x] = LevelHeights[0][y][x] = static_cast<uint16_t>(h);
    }
  }
}

template <class Table>
void FillRect(Table& table, const int32_t* v) {
  for (int y = v[1]; y < v[3]; ++y) {
    for (int x = v[0]; x < v[2]; ++x)
      table[y][x] = static_cast<std::remove_reference_t<decltype(table[y][x])>>(v[4]);
  }
}

}  // namespace

bool ParseLevelText(std::string_view text, CLevelSource* level, std::string* error) {
  CLevelSource parsed;
  CLevelTextReader reader(&parsed);
  if (!ReadSourceText(text, reader, error)) return false;
  *level = std::move(parsed);
  return true;
}

int MakeLevel(const CLevelSource& level, CWorld* world) {
  if (!world->SetArea(level.width, level.height, 0, 0)) return 0;
  world->margin = level.margin;
  world->baseLevel = level.baseLevel;
  world->levelName = level.name.c_str();
  for (const CLevelFeature& feature : level.features) {
    switch (feature.kind) {
      case CLevelFeature::kHill: RaiseHill(feature.values); break;
      case CLevelFeature::kKinds: FillRect(TerrainKindMap, feature.values); break;
      case CLevelFeature::kResources: FillRect(ResourceMap, feature.values); break;
      case CLevelFeature::kWater: FillRect(LiquidLevelMap, feature.values); break;
      case CLevelFeature::kTunnel: FillRect(LowerLevelMap, feature.values); break;
    }
  }
  return 1;
}

bool WriteLevelFile(const CLevelSource& level, const std::string& terrainArchive,
                    const std::string& outputPath, std::string* error) {
  std::string stem = std::filesystem::path(outputPath).stem().string();
  CToolFileSystem files("levelc");
  files.Mount(terrainArchive);
  bool made = false, saved = false;
  {
    CWorld world;
    made = MakeLevel(level, &world) == 1;
    saved = made && world.SaveLevel(stem.c_str(), level.identity, 0) == 1;
  }
  std::ifstream in(files.OutputFolder() / "Levels" / (stem + ".lnd"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool written = saved && in && pal::WriteFileAtomic(outputPath, bytes);
  if (!made)
    *error = "cannot make the level on the terrain \"TEREN1\" of " + terrainArchive;
  else if (!written)
    *error = "cannot write " + outputPath;
  return written;
}
