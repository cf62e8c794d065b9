// Writes the seed inputs of the fuzz targets that the demo data does not give, each made by the
// project's own writers: fuzz_seeds <corpus folder> fills <corpus folder>/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/file_system.h"
#include "core/math_tables.h"
#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "game/saved_game.h"
#include "graphics/effect_object.h"
#include "graphics/mesh_object.h"
#include "objects/movable.h"
#include "objects/movement/route_search.h"
#include "objects/buildings/building.h"
#include "objects/weapons/weapon.h"
#include "objects/objects_setup.h"
#include "platform/jpeg.h"
#include "scriptapi/campaign_host.h"
#include "tools/ecobuilder/eco_builder.h"
#include "tools/lanc/lan_compile.h"
#include "tools/parc/par_source.h"
#include "tools/rescomp/resource_script.h"
#include "tools/wavgen/wav_gen.h"
#include "tools/wpkpack/wpk_pack.h"
#include "tools/wdpack/wd_pack.h"
#include "tests/support/mesh_text_writer.h"
#include "tools/meshc/mesh_compile.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/level_info.h"
#include "world/order.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

std::string g_root;

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(g_root + "/" + target);
  FILE* file = fopen((g_root + "/" + target + "/" + name).c_str(), "wb");
  if (!file) return;
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// A small grid read by the mesh text reader and written by the binary writer.
std::string BinaryMesh() {
  std::string file;
  std::unique_ptr<CMeshObject> model = ReadMeshText(vt_test::GridMeshText(2, 1));
  if (model) WriteModelBinary(*model, &file);
  return file;
}

// An effect with a nested part, read by the effect text reader and written by its binary writer.
const char kEffectSeed[] =
    "Dynamic\n{\n}\nObject\n{\nType Explosion\nFrames 0,7,2,4,2\nSize -1,1,1,-1,0.5\nAlpha 1,0,1\n"
    "Object\n{\nType Smoke\nPosition 0,1,2\n}\n}\nBoxes 1\n{\nBox 0.5,-0.5,1,1,0,1,0\n}\n";

std::string BinaryEffect() {
  std::string file;
  std::unique_ptr<CEffectObject> model = ReadEffectText(kEffectSeed);
  if (model) WriteModelBinary(*model, &file);
  return file;
}

std::string ScriptProgram() {
  CEcoBuilder eco;
  uint32_t text = eco.AddString("seed");
  eco.BeginFunction(0);
  eco.PushDataAddress(text);
  eco.CallNative(7, 1);
  eco.Ret(0);
  eco.BeginEvent(1);
  eco.Emit(kX86Push, CX86Operand::Imm(3));
  eco.CallNative(2, 1);
  eco.Ret(4);
  eco.BeginState(0);
  eco.Ret(0);
  std::string bytes;
  return eco.Build(&bytes) ? bytes : std::string();
}

std::string Jpeg() {
  using namespace pal::jpeg;
  std::vector<uint8_t> picture(16 * 8 * 3);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> stream(16 * 1024);
  JpegProperties p{};
  ijlInit(&p);
  p.dibBytes = picture.data();
  p.dibWidth = 16;
  p.dibHeight = 8;
  p.jpegBytes = stream.data();
  p.jpegSize = static_cast<int32_t>(stream.size());
  int32_t result = ijlWrite(&p, kWriteWholeImage);
  ijlFree(&p);
  return result == kOk ? std::string(stream.begin(), stream.begin() + p.jpegSize) : std::string();
}

void Le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i, value >>= 8) out += static_cast<char>(i < 4 ? value & 0xFF : 0);
}

// A 24-bit bottom-up bitmap of 5 x 3 pixels, its rows padded to 4 bytes.
std::string Bitmap() {
  const int width = 5, height = 3, stride = (width * 3 + 3) & ~3;
  std::string b = "BM";
  Le(b, 54 + stride * height, 4);
  Le(b, 0, 4);
  Le(b, 54, 4);
  Le(b, 40, 4);
  Le(b, width, 4);
  Le(b, height, 4);
  Le(b, 1, 2);
  Le(b, 24, 2);
  Le(b, 0, 4);
  Le(b, stride * height, 4);
  Le(b, 0, 16);
  for (int i = 0; i < stride * height; ++i) b += static_cast<char>(i * 13);
  return b;
}

std::string Archive(bool compressed) {
  CWdArchive archive;
  archive.identity = FindKnownArchive("Spare1.wd") ? FindKnownArchive("Spare1.wd")->identity : pal::Guid();
  archive.time = 133485408000000000ull;
  archive.compressed = compressed;
  archive.members.push_back(MakeMember("Text\\Plain.txt", "a plain member\n"));
  archive.members.push_back(MakeMember("Text\\Packed.txt", std::string(200, 'z'), true));
  archive.members.push_back(MakeLink("Text\\Link.txt", "Text\\Plain.txt"));
  std::string bytes, error;
  return BuildArchive(archive, &bytes, &error) ? bytes : std::string();
}

std::string Language() {
  std::vector<lanc::LanEntry> entries = {{"translateSeedOne", u"First"}, {"translateSeedTwo", u"<0> of <1>"}};
  return lanc::BuildLanguageFile(entries);
}

// The demo's parameter file as its reader sees it, after the common header.
std::string Parameters() {
  std::ifstream source(DEMO_PARAMETERS);
  std::stringstream text;
  text << source.rdbuf();
  CParFile file;
  std::string error;
  return ParseParText(text.str(), &file, &error) ? EncodePar(file) : std::string();
}

// A demo file as its target takes it: the form byte, then the member's stored bytes.
std::string DemoMember(const std::string& file) {
  CWdMember member;
  std::string error;
  if (!MemberFromFile(std::string(DEMO_DATA) + "/" + file, "x", false, &member, &error)) return std::string();
  char form = static_cast<char>((member.kind ? 1 : 0) | (member.flags & eMemberCompressed ? 2 : 0));
  return std::string(1, form) + member.stored;
}

// What `write`(stream) puts into an object stream.
template <class Write>
std::string ObjectStreamBytes(Write write) {
  uint8_t* data = nullptr;
  int32_t count = 0;
  {
    CObjectStream stream;
    auto* inner = new CMemoryStream;
    inner->Open(&data, &count, eStreamWrite);
    stream.Attach(inner);
    write(stream);
    stream.Close();
  }
  std::string bytes = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
  free(data);
  return bytes;
}

// The graph of the root written through an object stream; the root is released.
std::string Graph(CPersistentObject* root) {
  std::string bytes = ObjectStreamBytes([root](CObjectStream& stream) { stream.WriteObjectRef(root); });
  ReleasePersistentRef(root);
  return bytes;
}

// A weather in the middle of a storm with rain, wind and meteor rain, as a world stores it.
std::string WeatherSeed() {
  BuildMathTables();
  CWorld world;
  world.area = {16, 16, 240, 240};
  CWeather weather;
  weather.SetWorld(&world);
  weather.Storm(100, 100, 40, 20, 300, 40, 7, 5, 8, nullptr);
  weather.Snow(120, 90, 30, 10, 200, 30, 6);
  weather.Wind(5, 400, 5, 7, 50);
  weather.MeteorRain(60, 150, 20, 5, 200, 20, 4, 6, -1, -1, nullptr);
  for (int step = 0; step < 120; ++step) weather.Tick();
  std::string bytes = ObjectStreamBytes([&](CObjectStream& stream) { weather.Save(stream); });
  ClearLevelGrid();
  return bytes;
}

// A mission's world block after its level record, behind the reader's flags byte (unscaled).
std::string MissionBlockSeed() {
  CWorld world;
  world.area = {16, 16, 48, 48};
  world.SetMapPoint(9, 20, 21, 0, 33);
  auto written = [](auto write) {
    uint8_t* data = nullptr;
    int32_t count = 0;
    CMemoryStream stream;
    stream.Open(&data, &count, eStreamWrite);
    write(stream);
    stream.Close();
    std::string bytes = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
    free(data);
    return bytes;
  };
  std::string block = written([&](CStream& out) { world.WriteMission(out, 0x07000000); });
  size_t record = written([&](CStream& out) { world.levelInfo.Save(out); }).size();
  return std::string(1, '\x0F') + block.substr(record);
}

// A mission file's level record naming the demo level, headed (the first byte's bit 0).
std::string MissionInfoSeed() {
  CLevelInfo record;
  record.name = "Demo mission";
  record.levelIdentity = CFileSystem::TextToIdentity("6a7e2c10-3b41-4f0e-9d2a-b7a0c5e30001");
  record.width = record.height = 64;
  record.flags = 1;
  uint8_t* data = nullptr;
  int32_t count = 0;
  CMemoryStream stream;
  stream.Open(&data, &count, eStreamWrite);
  record.Save(stream);
  stream.Close();
  std::string bytes(reinterpret_cast<char*>(data), count);
  free(data);
  return std::string(1, '\x01') + bytes;
}

// An empty game's saved form: the state, fresh route-search budgets, no players or worlds, and an
// empty campaign.
std::string SavedGameSeed() {
  ResetRouteSearchBudget();
  CreateCampaignState();
  std::string bytes = ObjectStreamBytes([](CObjectStream& stream) { WriteGameState(stream); });
  DestroyCampaignState();
  return bytes;
}

std::string OrderGraph() {
  auto* order = new COrder(7);
  order->params[0] = 12;
  order->value = 3;
  auto* target = new CGameObject;
  order->SetTarget(target);
  ReleasePersistentRef(target);
  return Graph(order);
}

// A waiting movable with a pending command at a target, a running order and a name.
std::string MovableGraph() {
  auto* movable = new CMovable;
  movable->m_awake = 1;
  movable->SetCommandWithValue(eCommandWait, 9);
  movable->SetCommandAtPoint(eCommandMoveTo, 3, 4, 1);
  movable->m_command.target = new CMovable;
  movable->SetName(CWideStr(u"Seed"));
  auto* order = new COrder(13);
  movable->ExecuteOrder(order);
  ReleasePersistentRef(order);
  return Graph(movable);
}

// A building mid-collapse with a connector half open.
std::string BuildingGraph() {
  auto* building = new CBuilding;
  building->topPoint = {1000, 2000, 2300};
  building->collapseState = kBuildingCollapsing;
  building->collapseCountdown = 5;
  building->collapseSinkTicks = 3;
  building->connectorFlags = kConnectorFirstForward;
  building->animFrames[0] = 1;
  return Graph(building);
}

// A unit whose weapon engages another unit, its last shot check remembered.
std::string WeaponGraph() {
  auto* unit = new CUnitBase;
  auto* gun = new CWeapon;
  unit->AttachEquipment(gun, 0, 0);
  gun->carrier = unit;
  gun->state = eWeaponEngaging;
  gun->stateTimer = 4;
  gun->rounds = 3;
  gun->aimPoint = {1000, 2000, 100};
  auto* target = new CUnitBase;
  gun->target = target;
  target->AddRef();
  gun->shotCheckTarget = target;
  gun->shotCheckResult = eShotCanShoot;
  ReleasePersistentRef(gun);
  return Graph(unit);
}

}  // namespace

// A fonts cache file of the fuzz target's key: height 16, weight 400, face "Fuzz", stamp 1, 2, 3.
std::string FontsCacheFile() {
  std::string b;
  auto dword = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
  };
  dword(0x01004346);
  b += std::string("\x10\0\x90\x01", 4);
  dword(0);
  dword(1);
  dword(4);
  b += "Fuzz";
  for (int c = 0; c < 65536; ++c) dword(c < 65535 ? 6 : 0);
  for (uint32_t v : {1u, 2u, 0u, 3u, 0u}) dword(v);
  return b;
}

// An interface definition's body: design 640 x 480, scales 1, no textures, sounds or fonts, and
// skin 0 with a frame part of font -1, sound -1 and a colour chunk.
std::string InterfaceDefinition() {
  std::string b;
  auto word = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
  };
  word(640, 2);
  word(480, 2);
  word(0x3F800000, 4);
  word(0x3F800000, 4);
  b += std::string("\0\0\xFF", 3);
  b += '\0';     // skin 0
  word(0x1, 4);  // fixed width
  word(0, 2);    // part 0
  b += '\4';
  for (uint32_t v : {0xFFFFFFFFu, 0xFFFFFFFFu, 0x00000001u, 0xFF00FF00u}) word(v, 4);
  for (int piece = 0; piece < 9; ++piece)
    for (uint32_t v : {0u, 0u, 0u, 4u, 4u}) word(v, 2);
  word(0xFFFF, 2);
  b += '\xFF';
  return b;
}

// Text flags (tags, word wrap), width 60, then a text with a form of each kind of tag.
std::string GuiText() {
  std::string b("\x50\0\0\0\x3C\0", 6);
  const char* text =
      "<f1>File &Open\t<r12><0xFF00FF00><l10,3,4>blink <<> <a65> <ico20b2l,'Icon'> <ico30t0b,0,0,16,8,'Icon'>\n"
      "<pa,f=10,r=4,i=120>justified words<br>here<sh> and<p/><t2,50%r><t1><t+><aw5,'Click'>end<*><f-><ac3> <unclosed";
  for (const char* p = text; *p; ++p) b += std::string(1, *p) + '\0';
  return b;
}

// A template of each layout with a font block, an ordinal title and items of named classes.
std::string DialogTemplateSeed(const char* kind) {
  std::vector<rescomp::ScriptItem> items;
  std::string error;
  rescomp::ParseResourceScript(std::string(kind) +
                                   " Seed 10, 10, 120, 80\n  STYLE WS_BORDER | WS_VISIBLE | DS_CENTER\n"
                                   "  EXSTYLE 0x2010\n  CAPTION \"Title\"\n  FONT 8, \"Face\"\n"
                                   "  CONTROL \"translateOk\", 1, BUTTON, WS_VISIBLE | BS_DEFPUSHBUTTON, 5, 60, 40, 14\n"
                                   "  CONTROL 7, 65535, STATIC, WS_VISIBLE | SS_CENTER, 5, 5, 100, 10\n"
                                   "  CONTROL \"\", 3, \"SysTabControl32\", WS_VISIBLE, 5, 20, 100, 30\n"
                                   "  CONTROL \"\", 4, COMBOBOX, WS_VISIBLE | CBS_DROPDOWN, 5, 20, 100, 40\nEND\n",
                               "seed.txt", &items, &error);
  return items.empty() ? std::string() : items[0].item.bytes;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  g_root = argv[1];
  Write("script_program", "seed.eco", ScriptProgram());
  Write("jpeg", "seed.jpg", Jpeg());
  Write("splash", "seed.bmp", Bitmap());
  Write("frame_bmp", "seed.bmp", Bitmap());
  Write("archive", "plain.wd", std::string(1, '\0') + Archive(false));
  Write("archive", "compressed.wd", std::string(1, '\1') + Archive(true));
  Write("file_header", "archive.wd", Archive(false));
  Write("language", "seed.lan", Language());
  Write("fonts_cache", "seed.tmp", FontsCacheFile());
  Write("interface", "seed.dat", InterfaceDefinition());
  Write("gui_text", "seed.txt", GuiText());
  Write("dialog_template", "extended.dlg", DialogTemplateSeed("DIALOGEX"));
  Write("dialog_template", "plain.dlg", DialogTemplateSeed("DIALOG"));
  RegisterWorldClasses();
  RegisterObjectClasses();
  Write("object_stream", "order.sav", OrderGraph());
  Write("object_stream", "movable.sav", MovableGraph());
  Write("object_stream", "weapon.sav", WeaponGraph());
  Write("object_stream", "building.sav", BuildingGraph());
  Write("weather", "storm.sav", WeatherSeed());
  Write("mission_block", "points.blk", MissionBlockSeed());
  Write("mission_info", "demo.mis", MissionInfoSeed());
  Write("saved_game", "empty.sav", SavedGameSeed());
  Write("parameters", "brannock.par", Parameters());
  Write("terrain", "teren1.dat", DemoMember("Terrains/Teren1.dat"));
  Write("level", "demo.lnd", DemoMember("Levels/Demo.lnd"));
  Write("tunnel_file", "tunnels.atd",
        "Tunnels\n{\n// two styles\nTunnel1\n{\nPoint 0,0,0,0,0.8,1\nPoint 2,0.3,1.6,0.6,1,1\n"
        "Light1 0,0,0.9,0.6,0.3\nLight2 0,0,0.3,0.4,0.8\n}\nTunnel4\n{\n}\n}\n");
  Write("lighting", "teren1.lgh",
        std::string(1, '\0') + "terrain\n{\nFogType black\nSunLightAngle 20\nMeshTextures Meshes\\A\n"
                               "FogParameters 8\n{\nFogParameter 2,1,0\nFogParameter 2,1,0\nFogParameter 4,1.3,0\n"
                               "FogParameter 4,1.3,0\nFogParameter 4,1,-100\nFogParameter 4,1,-100\nFogParameter 2,1,0\n"
                               "FogParameter 2,1,0\n}\n}\n");
  Write("lighting", "lights.txt",
        std::string(1, '\1') + "Lights\n{\nLight 3\n{\nColorAndRange 1,1,1,0.1\nColorAndRange 1,1,1,0.1\n"
                               "ColorAndRange 1,1,1,0.1\nColorAndRange 1,1,1,0.1\nColorAndRange 1,1,1,0.1\n"
                               "ColorAndRange 1,1,1,0.1\nColorAndRange 1,1,1,0.1\nColorAndRange 1,1,1,0.1\n}\n}\n");
  Write("console", "seed.txt", "Display.Show 1\nquit 0\n@missing.txt\n#\n");
  // Mesh blocks: the first character picks the block (bits 0-1: 0 slots, 1 lights, 2 animation)
  // and with bit 2 the newer format.
  Write("mesh_blocks", "slots_new.txt", "4Slots 2\n{\nSlot BC, 1,2,3,4,6,3,0.5\nSlot SL, 1,2,3,0.5,-0.25\n}\n");
  Write("mesh_blocks", "slots_old.txt", "0Slots 1\n{\nSlot MI,2,1,2,3,4,6,3,0.5,-0.25\n}\n");
  Write("mesh_blocks", "lights.txt", "5Lights 2\n{\nLight Head, 0,0,0,4,2,-1,1,1,1,1.0,2\nOmni Lamp, 1,2,3,1,1,1,4\n}\n");
  Write("mesh_blocks", "animation.txt",
        "2Animation 1,11\n{\nTcbRotation 4,0,0,1,0.4\nTranslation 3,1,2,3\nTcbScale 2,2,0,-1\n}\n");
  // Whole mesh text files: a small grid, and a part tree with globals, patches, weights and bones.
  Write("mesh_text", "grid.aod", vt_test::GridMeshText(3, 2));
  Write("mesh_binary", "grid.msh", BinaryMesh());
  Write("effect_text", "explosion.aod", kEffectSeed);
  Write("effect_binary", "explosion.msh", BinaryEffect());
  Write("mesh_text", "tree.aod",
        vt_test::MeshTextFile(2,
                              vt_test::MeshTextList("VertexList", "Vertex", {"0,0,0", "1,0,0", "0,1,0", "1,1,1"}) +
                                  vt_test::MeshTextList("UVVertexList", "UVVertex", {"0,0", "1,1"}) +
                                  vt_test::MeshTextList("NormalList", "Normal", {"0,0,1"}) +
                                  vt_test::MeshTextList("FaceList", "Face", {"0,1,2,0,1,0,0,0,0,1,32768"}) +
                                  "Object\n{\nPosition 1,2,3\nBarrel 0.5\n" +
                                  vt_test::MeshTextList("VertexList", "Vertex", {"0,0,0", "1,0,0", "0,1,0"}) +
                                  vt_test::MeshTextList("UVVertexList", "UVVertex", {"0,0", "1,0", "0,1"}) +
                                  vt_test::MeshTextList("PatchFaceList", "TriFace",
                                                        {"0,1,2,0,1,2,0,1,1,2,2,0,0,1,2,0,0,1"}) +
                                  "}\nWeightsList 1\n{\nWeight 1,0.5\n}\nBonesList 1\n{\nBone a\n}\n" +
                                  "Boxes 1\n{\nBox 1.0,-2.0,0.5,1,0,1,0\n}\n",
                              "Globals\n{\nPlugIn 132\n}\n"));
  Write("placement_lines", "unit.txt", "8, 18, 0, 64, 3, 100, 0, 0, -1, -1, -1, -1, -1 DEPOT");
  Write("placement_lines", "arcade.txt", "arcade 8, 18, 0, 64, 3, 100, 0, 0, -1, 7, 12 HAWK # CANNON");
  Write("placement_lines", "bridge.txt", "bridge SPAN 3, 4, 5, 6, 7");
  Write("mount_list", "seed.txt", "a/>\\*.wd;a\\b/*.txt;Players/*;a/b/c/x.wd");
  Write("settings", "user.reg",
        "; vantorra "
        "settings\n[Software\\Tessarine\\Vantorra\\Demo\\FileSystem]\n\"DataPath\"=\"Z:\\\\data/*.wd\"\n"
        "\"Count\"=dword:0000001e\n");
  CWpkGroups pack;
  pack.groups[0] = {{60, "Fuzz.wav"}, {100, "missing.wav"}};
  pack.groups[1] = {{40, "Fuzz.wav"}};
  Write("sounds", "pack.wpk", std::string(1, '\1') + BuildWpkFile(pack));
  CWavSignalSpec tone;
  tone.rate = 22050;
  tone.channels = 1;
  tone.seconds = 0.01;
  Write("sounds", "tone.wav", std::string(1, '\0') + BuildWavFile(tone));
  // Three silent Layer II frames (44.1 kHz, 128k, stereo with CRC; every allocation 0), the
  // second one padded.
  std::string frames;
  for (int padded : {0, 1, 0}) {
    std::string frame = {'\xFF', '\xFC', static_cast<char>(0x80 | padded << 1), '\x00'};
    frame.resize(417 + padded, '\0');
    frames += frame;
  }
  Write("mp2", "silence.tws", frames);
  return 0;
}
