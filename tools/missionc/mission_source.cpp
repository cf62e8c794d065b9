// The text description of missions, the mission made from it in a world and its file written by
// the world's mission writer.
#include "tools/missionc/mission_source.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/file_services.h"
#include "core/str.h"
#include "core/vfs_file.h"
#include "platform/file.h"
#include "tools/sourcetext/source_text.h"
#include "tools/sourcetext/tool_file_system.h"
#include "world/game_flow_players.h"
#include "world/level_file.h"
#include "world/level_loader.h"
#include "world/param_database.h"
#include "world/placement_lines.h"
#include "world/stored_arrays.h"
#include "world/track_network.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace {

// Turns the text description of a mission into a mission file in two stages. The reader takes one
// line of tokens at a time and fills a CMissionSource, which reaches the caller only when the
// whole text has been accepted. The mission is then built in a world from the level, players,
// start points, map points and track, and the world is written out. CompileMissionFile first
// prepares what that world relies on, in this order: the mounted archives, the parameter database
// and the track network hooks. Each stage reports failure as false with a reason in text.
constexpr int32_t kSlots = 16;
// Positions are narrowed to 16 bits in AddSegments, so a larger number would wrap there.
constexpr int32_t kMaxPosition = 0xFFFF;
// UnitPositionOn shifts the level into the top three bits of a 16-bit z: 7 gives 57344, while 8
// would wrap to 0.
constexpr int32_t kMaxLevel = 7;

class CMissionTextReader {
 public:
  explicit CMissionTextReader(CMissionSource* mission) : m_mission(mission) {}

  bool ReadLine(std::vector<CSourceToken>& words, std::string* why);
  // The result is read from the reason itself, so `why` has to be empty on entry.
  bool Finish(std::string* why) const {
    if (m_mission->level.empty()) *why = "no \"level\" line";
    return why->empty();
  }

 private:
  // The numbers after the keyword; false unless there are exactly `count`.
  static bool Numbers(const std::vector<CSourceToken>& words, size_t count, int32_t* values) {
    // The extra word is the keyword. On failure `values` may be partly filled, so callers use it
    // only after true.
    if (words.size() != count + 1) return false;
    for (size_t k = 0; k < count; ++k) {
      if (words[k + 1].quoted || !ParseSourceNumber(words[k + 1], &values[k])) return false;
    }
    return true;
  }
  static bool Quoted(const std::vector<CSourceToken>& words) { return words.size() == 2 && words[1].quoted; }
  bool ReadSegment(const std::vector<CSourceToken>& words, std::string* why);
  bool ReadUnit(const std::vector<CSourceToken>& words, std::string* why);

  CMissionSource* m_mission;
};

bool CMissionTextReader::ReadSegment(const std::vector<CSourceToken>& words, std::string* why) {
  int32_t v[14] = {};
  bool good = Numbers(words, 14, v);
  // Only the twelve coordinates are bounded; the number and the flags after them may be any value
  // that parses.
  for (int k = 0; good && k < 12; ++k) good = v[k] >= 0 && v[k] <= kMaxPosition;
  if (!good) {
    *why = "\"segment\" takes four points x y z of 0..65535, a number and flags";
    return false;
  }
  CMissionSegment segment;
  // Three numbers make one point: k = 7 goes to points[2][1], the y of the third point.
  for (int k = 0; k < 12; ++k) segment.points[k / 3][k % 3] = v[k];
  segment.value = v[12];
  segment.flags = v[13];
  m_mission->segments.push_back(segment);
  return true;
}

// Attaches a unit cell to the segment read last, so the order of lines in the text decides which
// segment gets it.
bool CMissionTextReader::ReadUnit(const std::vector<CSourceToken>& words, std::string* why) {
  int32_t v[3] = {};
  bool good = Numbers(words, 3, v) && v[0] >= 0 && v[0] <= 255 && v[1] >= 0 && v[1] <= 255 && v[2] >= 0 &&
              v[2] <= kMaxLevel;
  if (!good) *why = "\"unit\" takes a cell x y of 0..255 and a level 0..7";
  // Tested only when the numbers are good, so a reason already given is not overwritten. The
  // return below goes by `why`, which has to come in empty.
  if (good && m_mission->segments.empty()) *why = "\"unit\" follows the segment it belongs to";
  if (!why->empty()) return false;
  m_mission->segments.back().units.push_back({v[0], v[1], v[2]});
  return true;
}

// Chooses the handler by the first word and returns false with a reason for the line. `words` must
// hold at least one word, as words[0] is read before any check.
bool CMissionTextReader::ReadLine(std::vector<CSourceToken>& words, std::string* why) {
  const std::string& key = words[0].text;
  int32_t v[3] = {};
  // Serves for races as well as slots, since both run 0..15.
  auto slot = [](int32_t n) { return n >= 0 && n < kSlots; };
  if (words[0].quoted) {
    *why = "a line starts with a keyword";
    return false;
  }
  if (key == "level") {
    // An empty level name means that none has been read yet, which is how a second "level" line is
    // refused.
    bool good = m_mission->level.empty() && Quoted(words) && IsSafeFileStem(words[1].text.c_str());
    if (good) m_mission->level = words[1].text;
    if (!good) *why = "\"level\" comes once and takes the quoted name of a level file, without folder or extension";
    return good;
  }
  if (key == "identity") {
    m_mission->hasIdentity = ParseSourceIdentity(words, &m_mission->identity, why);
    return m_mission->hasIdentity;
  }
  if (key == "player") {
    bool good = Numbers(words, 2, v) && slot(v[0]) && slot(v[1]);
    if (good) m_mission->players.push_back({v[0], v[1]});
    if (!good) *why = "\"player\" takes a slot 0..15 and a race 0..15";
    return good;
  }
  if (key == "start") {
    bool good = Numbers(words, 3, v) && slot(v[0]) && v[1] >= 0 && v[1] <= 255 && v[2] >= 0 && v[2] <= 255;
    if (good) m_mission->starts.push_back({v[0], v[1], v[2]});
    if (!good) *why = "\"start\" takes a slot 0..15 and a cell x y of 0..255";
    return good;
  }
  if (key == "point") {
    bool good = Numbers(words, 2, v);
    // The numbers are kept as unsigned bit patterns, so -1 would become 0xFFFFFFFF.
    if (good) m_mission->mapPoints.emplace_back(static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]));
    if (!good) *why = "\"point\" takes a key and a value";
    return good;
  }
  if (key == "segment") return ReadSegment(words, why);
  if (key == "unit") return ReadUnit(words, why);
  if (key == "object") {
    CPlacementLine fields;
    // The fields are parsed only to check the form and the line is kept as text. Whether its type
    // exists is checked in MakeMissionFile, where the parameter database is at hand.
    bool good = Quoted(words) && ReadMissionLine(words[1].text.c_str(), &fields) != eLineNone;
    if (good) m_mission->lines.push_back(words[1].text);
    if (!good) *why = "\"object\" takes one quoted placement line";
    return good;
  }
  *why = "unknown keyword \"" + key + "\"";
  return false;
}

// Players of the mission's slots, made where the slot is empty and removed again when done.
class CMissionPlayers {
 public:
  // Runs on every way out of MakeMissionFile, so the players are still there while the file is
  // written and are removed after a failure too.
  ~CMissionPlayers() {
    for (int n : m_made) RemoveSessionPlayer(n);
  }
  bool Make(const std::vector<CMissionPlayer>& players, std::string* error) {
    for (const CMissionPlayer& p : players) {
      // A player already in the slot stays as it is, whatever race was asked for, and is not noted
      // in m_made, so the destructor leaves it alone.
      if (GetTablePlayer(p.number)) continue;
      if (!CreateSessionPlayer(p.number, p.number, p.race, 0, 0, 0, 0)) {
        *error = "cannot make player " + std::to_string(p.number);
        return false;
      }
      // Noted at once, so that when a later player fails, those made before it are still removed.
      m_made.push_back(p.number);
    }
    return true;
  }

 private:
  std::vector<int> m_made;
};

// Where a unit placed on the cell stands.
CArrayPoint UnitPositionOn(const CMissionUnitCell& cell) {
  // A cell is 256 units wide and 128 is its middle: cell 3 gives 896, and cell 255 gives 65408,
  // which still fits 16 bits. Level 2 gives a z of 16384.
  return {static_cast<uint16_t>(cell.x * 256 + 128), static_cast<uint16_t>(cell.y * 256 + 128),
          static_cast<uint16_t>(cell.level << 13)};
}

bool AddSegments(const CMissionSource& mission, CWorld* world, std::string* error) {
  // A mission without track does not need a network, so this comes before the test for one.
  if (mission.segments.empty()) return true;
  if (!world->trackNetwork) {
    *error = "the world has no track network";
    return false;
  }
  for (size_t n = 0; n < mission.segments.size(); ++n) {
    const CMissionSegment& s = mission.segments[n];
    CArrayPoint points[4];
    for (int k = 0; k < 4; ++k) {
      points[k] = {static_cast<uint16_t>(s.points[k][0]), static_cast<uint16_t>(s.points[k][1]),
                   static_cast<uint16_t>(s.points[k][2])};
    }
    // The index returned is what ties the unit points to this segment; a negative one means
    // refusal. Segments added before a refused one stay in the network.
    int index = world->trackNetwork->AddSegment(0, points, s.value, s.flags);
    if (index < 0) {
      *error = "segment " + std::to_string(n + 1) + " is refused (its ends repeat a segment's, or too many points)";
      return false;
    }
    for (const CMissionUnitCell& cell : s.units) world->trackNetwork->InsertPoint(index, UnitPositionOn(cell));
  }
  return true;
}

}  // namespace

bool ParseMissionText(std::string_view text, CMissionSource* mission, std::string* error) {
  // Filled apart from the caller's mission, which therefore stays unchanged when the text is
  // refused.
  CMissionSource parsed;
  CMissionTextReader reader(&parsed);
  if (!ReadSourceText(text, reader, error)) return false;
  *mission = std::move(parsed);
  return true;
}

bool MakeMissionFile(const CMissionSource& mission, CWorld* world, const char* outName, std::string* error) {
  CNarrowStr levelPath = FormatResourcePath(kLevelPatternText, nullptr, mission.level.c_str());
  pal::Guid level = KnownFileIdentity(levelPath.c_str());
  // The identity found for the level's path is both stored in the world and used to load the
  // level.
  world->levelInfo.levelIdentity = level;
  if (!LoadLevelIntoWorld(world, level, 0, 0)) {
    *error = "cannot read the level " + std::string(levelPath.c_str());
    return false;
  }
  // All object lines are checked before players are made. The result of ReadMissionLine is not
  // looked at because ParseMissionText has already accepted each line, so a mission put together
  // in another way must hold lines that parse.
  std::vector<CNarrowStr> lines;
  for (const std::string& line : mission.lines) {
    CPlacementLine fields;
    ReadMissionLine(line.c_str(), &fields);
    if (FindParamType(fields.type) == -1) {
      *error = "the type of \"" + line + "\" is not in the parameter files";
      return false;
    }
    lines.emplace_back(line.c_str());
  }
  CMissionPlayers players;
  if (!players.Make(mission.players, error)) return false;
  for (const CMissionStart& start : mission.starts) world->SetStartPoint(start.number, start.x, start.y);
  for (const auto& [key, value] : mission.mapPoints) world->mapPoints.Set(key, value);
  if (!AddSegments(mission, world, error)) return false;
  if (!WriteMissionFile(outName, world, lines.data(), static_cast<int>(lines.size()),
                        mission.hasIdentity ? &mission.identity : nullptr)) {
    *error = "cannot write the mission " + std::string(outName);
    return false;
  }
  return true;
}

bool CompileMissionFile(const CMissionSource& mission, const std::vector<std::string>& archives,
                        const std::string& outputPath, std::string* error) {
  // The same stem names the file for the mission writer and for reading it back: "out/demo.mis"
  // gives "demo".
  std::string stem = std::filesystem::path(outputPath).stem().string();
  CToolFileSystem files("missionc");
  for (const std::string& archive : archives) files.Mount(archive);
  if (!LoadParameterDatabase()) {
    *error = "cannot read the parameter files of the archives";
    return false;
  }
  // The inner block ends the world's life before the parameter database is freed. The hooks are
  // set before the world is made, as AddSegments needs its track network.
  bool made = false;
  {
    WorldHooks().newTrackNetwork = NewTrackNetwork;
    WorldHooks().deleteTrackNetwork = DeleteTrackNetwork;
    CWorld world;
    made = MakeMissionFile(mission, &world, stem.c_str(), error);
    WorldHooks() = CWorldHooks();
  }
  FreeParameterDatabase();
  if (!made) return false;
  // The writer has put the mission in the tool's own output folder, so `files` must still be alive
  // here. Binary mode keeps the bytes as they were written.
  std::ifstream in(files.OutputFolder() / "Levels" / (stem + ".mis"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read the stream's buffer directly and do not change its state, so `in` tells
  // whether the file could be opened. Without this test a missing file would be written out as an
  // empty one.
  if (in && pal::WriteFileAtomic(outputPath, bytes)) return true;
  *error = "cannot write " + outputPath;
  return false;
}
