// The built demo archives mounted as the shipped settings mount them: every texture, model and
// effect they pack loads through the engine's loaders as itself, each model the parameter file
// names is there, the fixed textures load, and the models' frame and mount readings hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/graphics_startup.h"
#include "app/startup_services.h"
#include "core/file_system.h"
#include "core/name_hash.h"
#include "core/settings.h"
#include "graphics/device_list.h"
#include "graphics/effect_object.h"
#include "graphics/jpeg_binding.h"
#include "graphics/mesh_object.h"
#include "graphics/object_model.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "objects/effects/attached_effect.h"
#include "platform/path.h"
#include "scene/world_renderer.h"
#include "tests/app/install_fixture.h"
#include "tests/support/recording_renderer.h"
#include "tools/worldrun/demo_models.h"
#include "world/class_ids.h"
#include "world/game_object.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"

namespace {

// Loads what the demo archives pack and checks it against what the engine, the parameter file and
// the headless run expect. The fixture mounts the archives and installs the loaders for each test;
// its static helpers list packed files, gather the textures of a model and collect the model names
// of the parameter records. Because a missing model or texture can be replaced by a fallback, the
// tests compare names or look the file up as well as testing for null. Models and textures are
// counted, so what a test loads it also releases before the loaders are removed.
constexpr const char* kDefaultTexture = "Textures\\Default.tex";
constexpr const char* kFallbackModel = "XXDEFAULT";

class DemoModels : public vt_test::InstallFixture {
 protected:
  // The archives come first, since the later loads read from them. A failed assertion on the JPEG
  // library leaves the model kinds and the cache table uninstalled and skips the test body.
  void SetUp() override {
    MountDemoArchives();
    renderer.FillTable();
    InstallTextureRegistry();
    ASSERT_EQ(BindJpegLibrary("ijl10.dll"), 1);
    InstallMeshModelKinds();
    InstallEffectModelKinds();
    CreateModelCacheTable(503);
    // As the start-up leaves them with no level loaded.
    SetMeshTexturesDir("");
    SetMainMeshTexturesDir("Textures");
  }
  // The world renderer on an OpenGL entry of 640 x 480 of the recording renderer.
  static int StartWorldRenderer() {
    CDeviceEntry* entry = vt_test::MakeDeviceEntry("GL", eDeviceOpenGL, {{640, 480, 32, 0}});
    entry->chosenMode = entry->modes;
    AppendDeviceEntry(entry);
    // The list keeps its own reference to the entry, so the one from making it is given up here.
    entry->Release();
    // Only the address of this integer is used, as a window handle. It is static so that the
    // address stays valid after the function returns.
    static int windowStandIn = 0;
    return InitWorldRenderer(0, reinterpret_cast<pal::Window*>(&windowStandIn));
  }
  // Takes down in the reverse sense of SetUp: models and textures go while the kinds and the
  // registry that made them are still installed, the archives are unmounted after that, and the
  // base fixture comes last.
  void TearDown() override {
    FreeParameterDatabase();
    ReleaseAllObjectModels();
    ReleaseFixedTextures();
    RemoveEffectModelKinds();
    RemoveMeshModelKinds();
    UnbindJpegLibrary();
    RemoveTextureRegistry();
    UnmountDemoArchives();
    vt_test::ResetGraphicsGlobals();
    InstallFixture::TearDown();
  }

  // The logical names the mounted archives hold that match the pattern, sorted.
  static std::set<std::string> Names(const char* pattern) {
    std::set<std::string> names;
    CNarrowStr name;
    int handle = GetFileSystem()->FindFirst(pattern, &name);
    // The handle of FindFirst names the whole search, and the result of FindNext only tells
    // whether another name was found. A negative first handle means no match: the set stays empty
    // and there is nothing to close.
    for (int found = handle; found >= 0; found = GetFileSystem()->FindNext(handle, &name))
      names.insert(name.c_str());
    if (handle >= 0) GetFileSystem()->FindClose(handle);
    return names;
  }
  // "Meshes\harrow_tank.msh" -> "harrow_tank".
  static std::string ModelName(const std::string& file) {
    // For "Meshes\kestrel.msh" the slash is at 6 and the dot at 14, so 7 characters are taken from
    // 7. Without a backslash, npos + 1 wraps to 0 and the name is taken from its start. The file
    // must have an extension.
    size_t slash = file.rfind('\\'), dot = file.rfind('.');
    return file.substr(slash + 1, dot - slash - 1);
  }
  // Looks for the file itself, in either of the two model formats. A model pointer that is not
  // null does not prove this, because an unknown name can yield the fallback box.
  static bool IsPacked(const std::string& model) {
    return GetFileSystem()->FindName(("Meshes\\" + model + ".msh").c_str()) ||
           GetFileSystem()->FindName(("Meshes\\" + model + ".aod").c_str());
  }
  // The names of the textures a model holds, its parts' included; "none" for a part without.
  static void CollectTextures(const CObjectModel* model, std::vector<std::string>* names) {
    auto add = [names](const CTexture* texture) { names->push_back(texture ? texture->name.c_str() : "none"); };
    // The model is taken to be either an effect or a mesh: whatever is not a CEffectObject is cast
    // to CMeshObject without a further check. Effects are walked recursively, each part after its
    // parent.
    if (auto* effect = dynamic_cast<const CEffectObject*>(model)) {
      if (effect->type != 3) add(effect->texture);  // a scaled mesh draws its mesh's textures
      for (int i = 0; i < effect->parts.GetSize(); ++i) CollectTextures(effect->parts[i], names);
      return;
    }
    // Parts without triangles draw nothing and are passed over, so an empty list for a mesh means
    // that it has no faces at all.
    for (const CMeshPart* part = static_cast<const CMeshObject*>(model)->Parts(); part; part = part->next)
      if (part->triangles.GetSize() > 0) add(part->texture);
  }
  // The effect parts that draw a frame cell (sprites and beams) but have none to draw: they would
  // never show.
  static int CountPartsWithoutCells(const CEffectObject& effect) {
    static const std::set<int> kCellTypes = {1, 5, 6, 7, 10, 11, 12};
    // The count starts at 1 or 0 for the effect itself and then adds that of each part, at any
    // depth. A type 1 effect with framesAcross 0 and two sound parts gives 1; a type outside the
    // set adds nothing of its own, but its parts are still counted.
    int count = kCellTypes.count(effect.type) && (effect.framesAcross < 1 || effect.framesDown < 1 ||
                                                  effect.frameCount < 1);
    for (int i = 0; i < effect.parts.GetSize(); ++i) count += CountPartsWithoutCells(*effect.parts[i]);
    return count;
  }
  // The models the parameter file names: each object record's model, and a trail's meshes.
  static std::set<std::string> ParameterModelNames() {
    std::set<std::string> names;
    for (int t = 0; t < GetParamTypeCount(); ++t) {
      const CParamType& type = *GetParamType(t);
      // Data kinds are skipped before their records are read, as the model cell is looked up only
      // in records of object types.
      if (IsDataKind(type.GetKind())) continue;
      for (int r = 0; r < type.GetRecordCount(); ++r) {
        const CParamRecord& record = *type.GetRecord(r);
        std::vector<int> cells = {eCellModel};
        // An attached effect names up to three meshes more, in consecutive cells from
        // eCellTrailMesh0.
        if (record.GetClassId() == kClassIdAttachedEffect)
          cells.insert(cells.end(), {eCellTrailMesh0, eCellTrailMesh0 + 1, eCellTrailMesh0 + 2});
        for (int cell : cells) {
          // A record may have fewer fields than the cell asked for, so the count is checked before
          // the text is read. A null or empty text names no model.
          const char* name = cell < record.GetFieldCount() ? record.GetText(cell) : nullptr;
          if (name && *name) names.insert(name);
        }
      }
    }
    return names;
  }

  vt_test::RecordingRenderer renderer{eDeviceOpenGL};
};

TEST_F(DemoModels, EveryPackedTextureLoadsItsOwnImages) {
  std::set<std::string> names = Names("Textures\\*.tex");
  // The water texture lies in another directory, so the pattern above does not find it.
  names.insert("Terrains\\Water.tex");
  // Without these names an empty or wrongly mounted archive would let the loop below pass with
  // nothing checked.
  for (const char* expected : {"Textures\\Default.tex", "Textures\\Explosion.tex", "Textures\\Symbolic.tex",
                               "Textures\\Arrows.tex", "Textures\\resource.tex", "Textures\\Depot.tex"})
    EXPECT_EQ(names.count(expected), 1u) << expected;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CTexture* texture = LoadTexture(name.c_str(), 0);
    ASSERT_NE(texture, nullptr) << "read without the fallback";
    // An assertion here, not an expectation, because a texture without images would leave the
    // width check with nothing to test.
    ASSERT_GT(texture->images.GetSize(), 0);
    for (int i = 0; i < texture->images.GetSize(); ++i) EXPECT_GT(texture->images[i]->width, 0u);
    ReleaseTexture(texture);
  }
  // The frames the scene steps through, and the JPEG image.
  const std::vector<std::pair<const char*, int>> frames = {
      {"Textures\\Symbolic.tex", 64}, {"Textures\\Arrows.tex", 16}, {"Terrains\\Water.tex", 24}};
  for (const auto& [name, count] : frames) {
    CTexture* texture = LoadTexture(name, 0);
    ASSERT_NE(texture, nullptr) << name;
    EXPECT_EQ(texture->images.GetSize(), count) << name;
    ReleaseTexture(texture);
  }
  CTexture* jpeg = LoadTexture("Textures\\Depot.tex", 0);
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->images[0]->format, static_cast<uint32_t>(eTexelJpeg));
  ReleaseTexture(jpeg);
}

// Loads each packed file by its bare name and checks that the result is of the kind its file says
// and draws with its own textures.
TEST_F(DemoModels, EveryPackedModelAndEffectLoadsWithItsOwnTextures) {
  std::set<std::string> files = Names("Meshes\\*.msh");
  std::set<std::string> texts = Names("Meshes\\*.aod");
  files.insert(texts.begin(), texts.end());
  int binaryMeshes = 0, binaryEffects = 0, textEffects = 0;
  for (const std::string& file : files) {
    std::string name = ModelName(file);
    SCOPED_TRACE(file);
    CObjectModel* model = GetObjectModel(name.c_str());
    ASSERT_NE(model, nullptr);
    bool effect = dynamic_cast<CEffectObject*>(model) != nullptr;
    bool binary = file.ends_with(".msh");
    // The kind of the loaded object is checked against a separate source: the kind read from the
    // file for a .msh, the header word for an .aod. A text file with another header word than 1
    // must come out as a mesh.
    EXPECT_EQ(effect, binary ? GetFileKind(file.c_str()) == kEffectModelKind : model->headerWord == 1);
    // The comparisons count as 0 or 1, so each file raises at most one of the three counters.
    binaryMeshes += binary && !effect;
    binaryEffects += binary && effect;
    textEffects += !binary && effect;
    std::vector<std::string> textures;
    CollectTextures(model, &textures);
    if (!effect) {
      EXPECT_FALSE(textures.empty()) << "a mesh without faces";
    }
    for (const std::string& texture : textures) {
      // Only the fallback box may wear the default texture. On any other model it would show that
      // the model's own texture was not found. A part without a texture is accepted in effects but
      // not in meshes.
      if (name == kFallbackModel) {
        EXPECT_EQ(texture, kDefaultTexture);
      } else {
        EXPECT_NE(texture, kDefaultTexture);
      }
      if (!effect) {
        EXPECT_NE(texture, "none");
      }
    }
    if (auto* drawn = dynamic_cast<CEffectObject*>(model)) {
      EXPECT_EQ(CountPartsWithoutCells(*drawn), 0);
      // A scaled mesh holds only the name of the mesh it draws, and CollectTextures leaves its
      // texture out, so that mesh is looked up here.
      if (drawn->type == 3) {
        EXPECT_TRUE(IsPacked(drawn->meshName.c_str())) << "the scaled mesh " << drawn->meshName.c_str();
      }
    }
    ReleaseObjectModel(model);
  }
  // Each of the three kinds must occur at least once, or its branch above would have gone
  // untested.
  EXPECT_GE(binaryMeshes, 1);
  EXPECT_GE(binaryEffects, 1);
  EXPECT_GE(textEffects, 1);
  EXPECT_TRUE(IsPacked(kFallbackModel));
}

TEST_F(DemoModels, EachModelTheParameterFileNamesIsPackedAndLoads) {
  ASSERT_EQ(LoadParameterDatabase(), 1);
  std::set<std::string> names = ParameterModelNames();
  // Known names from the parameter file guard against a collector that returns too little and so
  // makes the loop below trivially pass.
  for (const char* expected : {"harrow_tank", "kestrel", "signal_depot", "autocannon", "shell", "burst_ground",
                               "burst_fixed", "hull_scrap", "repair_crate", "dust_a"})
    EXPECT_EQ(names.count(expected), 1u) << expected;
  for (const std::string& name : names) {
    // Both checks are needed: the file must be packed under this name, and it must also load.
    EXPECT_TRUE(IsPacked(name)) << name << " would be the fallback box";
    CObjectModel* model = GetObjectModel(name.c_str());
    EXPECT_NE(model, nullptr) << name;
    if (model) ReleaseObjectModel(model);
  }
}

TEST_F(DemoModels, TheStartUpFindsTheFiveFixedTexturesInTheTextureArchive) {
  GetStartupServices().graphics->LoadFixedTextures();
  // The order follows the indexes of FixedTextures, since each entry is compared with the name at
  // the same place.
  const char* names[5] = {"Textures\\HeadLight.tex", "Textures\\HeadLightAlpha.tex", "Textures\\Light.tex",
                          "Textures\\Light2.tex", "Textures\\Snow.tex"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(FixedTextures[i], nullptr) << names[i];
    EXPECT_STREQ(FixedTextures[i]->name.c_str(), names[i]);
  }
  EXPECT_NE(FixedTextures[eHeadLightAlphaTexture]->images[0]->flags & 0x40, 0u);
  GetStartupServices().graphics->ReleaseFixedTextures();
}

TEST_F(DemoModels, TheFrameCountsAndMountsReadAsTheObjectsUseThem) {
  CModelServices& models = GraphicsModelServices();
  // One row for each model. A mount of -1 says that slot 0 has no attachment point, and then
  // centre and halfArc are not compared. Angles use 256 steps to a turn, so a half arc of 128 to
  // both sides covers the whole circle.
  struct Case {
    const char* model;
    int loopFrames, oneShotFrames;
    int mount;  // the attachment point of equipment slot 0, -1 for none
    uint8_t centre, halfArc;
  };
  const Case cases[] = {
      {"autocannon", 6, 8, -1, 0, 0},      // the barrel's recoil loops; the shield tilts once
      {"signal_depot", 16, 8, 0, 0, 64},   // the dish turns; the door opens once; a gun over a quarter
      {"harrow_tank", 0, 0, 0, 0, 128},    // the gun turns all round
      {"kestrel", 0, 0, 0, 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    CObjectModel* model = models.GetObjectModel(c.model);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(models.GetLoopFrameCount(model), c.loopFrames);
    EXPECT_EQ(models.GetOneShotFrameCount(model), c.oneShotFrames);
    // 99 is none of the expected angles, so a call that reports success without writing them fails
    // the comparison.
    uint8_t centre = 99, halfArc = 99;
    EXPECT_EQ(models.GetMountAngles(model, 0, &centre, &halfArc), c.mount == 0 ? 1 : 0);
    if (c.mount == 0) {
      EXPECT_EQ(centre, c.centre);
      EXPECT_EQ(halfArc, c.halfArc);
    }
    models.ReleaseObjectModel(model);
  }
  // The depot stands on 2 x 2 cells, its tower cell higher than the rest.
  CObjectModel* depot = models.GetObjectModel("signal_depot");
  ASSERT_NE(depot, nullptr);
  // Counted from the top bit, 0xCC00 sets cells 0, 1, 4 and 5 of a grid four cells wide, which is
  // a 2 x 2 block. Cell 5 is the tower, with 0.9 * 256 = 230.4 cut to 230.
  EXPECT_EQ(depot->collisionMask, 0xCC00u);
  EXPECT_EQ(depot->collisionHeights[5], static_cast<int16_t>(0.9 * 256));
  models.ReleaseObjectModel(depot);
}

TEST_F(DemoModels, TheUnitsHaveThePartsAndSlotsTheirObjectsLookFor) {
  // Counts the parts that have the flag. The name must be that of a mesh model, because the result
  // is cast without a check.
  auto partsFlagged = [](const char* name, uint32_t flag) {
    CObjectModel* model = GetObjectModel(name);
    int count = 0;
    for (const CMeshPart* part = static_cast<CMeshObject*>(model)->Parts(); part; part = part->next)
      count += (part->flags & flag) != 0;
    ReleaseObjectModel(model);
    return count;
  };
  EXPECT_EQ(partsFlagged("kestrel", 0x400), 2) << "two rotors";
  EXPECT_EQ(partsFlagged("autocannon", 0x200), 1) << "a barrel";
  CObjectModel* tank = GetObjectModel("harrow_tank");
  ASSERT_NE(tank, nullptr);
  // An attachment point that the model lacks is marked by kUnusedPoint in its x.
  EXPECT_NE(tank->attachPoints[4].x, kUnusedPoint) << "MI1";
  ReleaseObjectModel(tank);
  CObjectModel* depot = GetObjectModel("signal_depot");
  ASSERT_NE(depot, nullptr);
  EXPECT_GT(depot->spotLights[0].strength, 0.0f);
  EXPECT_GT(depot->omniLights[0].strength, 0.0f);
  ReleaseObjectModel(depot);
}

TEST_F(DemoModels, TheWorldRendererFindsWhatItHoldsInTheDemoData) {
  ASSERT_EQ(StartWorldRenderer(), 1);
  const CWorldRendererResources& r = WorldRendererResources;
  const std::vector<std::pair<const CTexture*, const char*>> textures = {
      {r.cursor, "Interface\\CursorsMM.tex"}, {r.sideColourTest, "Textures\\SideColor.tex"},
      {r.leader, "Textures\\Leader.tex"},      {r.selection, "Textures\\Selection.tex"},
      {r.treeShadows, "Textures\\TreeShadows.tex"}};
  for (const auto& [texture, name] : textures) {
    ASSERT_NE(texture, nullptr) << name;
    // The case of letters may differ between the name the renderer asks for and the one listed
    // here.
    EXPECT_EQ(CompareNoCase(texture->name.c_str(), name), 0) << texture->name.c_str();
  }
  for (const CObjectModel* model : r.effectMeshes) {
    ASSERT_NE(model, nullptr);
    // The renderer would also hold a model if the fallback box had replaced a missing mesh, so the
    // name it carries is looked up in the archives.
    EXPECT_TRUE(IsPacked(model->name.c_str())) << model->name.c_str();
  }
  for (const CObjectModel* model : r.targetCursors) {
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(IsPacked(model->name.c_str())) << model->name.c_str();
  }
  ShutdownWorldRenderer(1);
}

// The texel's alpha at (u, v) of a 64 x 64 frame.
int AlphaAt(const CTexture* texture, int frame, float u, float v) {
  const CTextureImage* image = GetTextureImage(const_cast<CTexture*>(texture), frame);
  // -1 lies outside the alpha range of 0 to 255, so a missing image fails the exact comparisons
  // and the tests for more than 0.
  if (!image || !image->pixels) return -1;
  // u and v must be at least 0 and below 1, as 1 would land one texel past the edge. On a width of
  // 64, 39.5f / 64 gives column 39.
  int x = static_cast<int>(u * image->width), y = static_cast<int>(v * image->height);
  return static_cast<const uint32_t*>(image->pixels)[y * image->width + x] >> 24;
}

TEST_F(DemoModels, TheIndicatorAndBlobTexturesHoldWhatTheirReadersSample) {
  ASSERT_EQ(StartWorldRenderer(), 1);
  const CTexture* selection = WorldRendererResources.selection;
  ASSERT_NE(selection, nullptr);
  // The coordinates below are written in 64ths, with half a texel added to hit its middle, so they
  // only fit a frame of this width.
  ASSERT_EQ(GetTextureImage(const_cast<CTexture*>(selection), 0)->width, 64);
  // Side colours on the palette row; the bar's fill to its 40th texel and its background.
  for (int colour : {0, 3, 7, 20}) EXPECT_EQ(AlphaAt(selection, 0, (colour + 0.5f) / 64, 0.4453125f), 255) << colour;
  // v 0.2 falls on row 12. Column 39 is the 40th and last filled texel, and column 41 already
  // belongs to the clear part.
  EXPECT_EQ(AlphaAt(selection, 0, 39.5f / 64, 0.2f), 255);
  EXPECT_EQ(AlphaAt(selection, 0, 41.5f / 64, 0.2f), 0);
  EXPECT_GT(AlphaAt(selection, 0, 20.0f / 64, 0.36f), 0);
  // Digit 1 lights its right column only, digit 8 its middle bar.
  EXPECT_EQ(AlphaAt(selection, 0, (6 + 4.5f) / 64, 0.05f), 255);
  // Digits are 6 texels apart, so digit 1 starts at column 6 and digit 8 at column 48. Row 3 is
  // read at column 10, which is lit, and at column 7, which is clear.
  EXPECT_EQ(AlphaAt(selection, 0, (6 + 1.5f) / 64, 0.05f), 0);
  EXPECT_EQ(AlphaAt(selection, 0, (48 + 2.5f) / 64, 4.5f / 64), 255);
  // Four blob frames, each covering more than the last, clear at the edge.
  const CTexture* blobs = WorldRendererResources.treeShadows;
  ASSERT_NE(blobs, nullptr);
  // Starting from 0 makes the first frame cover at least one texel.
  int previous = 0;
  for (int frame = 0; frame < 4; ++frame) {
    const CTextureImage* image = GetTextureImage(const_cast<CTexture*>(blobs), frame);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->pixels, nullptr);
    int covered = 0;
    for (int i = 0; i < image->width * image->height; ++i)
      covered += (static_cast<const uint32_t*>(image->pixels)[i] >> 24) != 0;
    EXPECT_GT(covered, previous) << frame;
    previous = covered;
    EXPECT_EQ(AlphaAt(blobs, frame, 0, 0), 0);
    EXPECT_GT(AlphaAt(blobs, frame, 0.5f, 0.5f), 0);
  }
  ShutdownWorldRenderer(1);
}

}  // namespace

// The headless run answers for the models without the graphics layer: each answer the world asks
// of a model the parameter file names (and of the fallback box) is the loaded model's.
TEST_F(DemoModels, TheHeadlessRunsModelsAnswerAsTheLoadedModels) {
  ASSERT_EQ(LoadParameterDatabase(), 1);
  CModelServices& loaded = GraphicsModelServices();
  CDemoModels demo;
  std::set<std::string> names = ParameterModelNames();
  // The parameter file need not name the fallback box, but the headless run must answer for it
  // too.
  names.insert(kFallbackModel);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CObjectModel* real = loaded.GetObjectModel(name.c_str());
    ASSERT_NE(real, nullptr);
    CObjectModel* mine = demo.GetObjectModel(name.c_str());
    // An unknown name is answered with the fallback box, so the name is compared before the
    // answers; otherwise a missing entry would show up only as odd differences in them.
    ASSERT_STREQ(CDemoModels::Of(mine)->name, name.c_str()) << "not in the run's table";
    EXPECT_EQ(demo.GetModelHeight(mine), loaded.GetModelHeight(real));
    uint16_t realHeights[16], myHeights[16];
    // Both sides fill plain arrays of fixed size: 16 heights, one for each cell of a 4 x 4
    // footprint, and below that 4 extents.
    loaded.GetFootprintHeights(real, realHeights);
    demo.GetFootprintHeights(mine, myHeights);
    EXPECT_TRUE(std::equal(realHeights, realHeights + 16, myHeights));
    uint16_t realExtents[4], myExtents[4];
    loaded.GetBaseExtents(real, realExtents);
    demo.GetBaseExtents(mine, myExtents);
    EXPECT_TRUE(std::equal(realExtents, realExtents + 4, myExtents));
    for (int sector = 0; sector < 4; ++sector) {
      EXPECT_EQ(demo.GetFootprint(mine, sector), loaded.GetFootprint(real, sector)) << "sector " << sector;
      EXPECT_EQ(demo.GetLinkMask(mine, sector), loaded.GetLinkMask(real, sector)) << "sector " << sector;
    }
    for (int channel = 0; channel < 4; ++channel)
      EXPECT_EQ(demo.GetChannelFrameCount(mine, channel), loaded.GetChannelFrameCount(real, channel));
    EXPECT_EQ(demo.GetOneShotFrameCount(mine), loaded.GetOneShotFrameCount(real));
    for (int point = 0; point < kAttachPointCount; ++point) {
      SCOPED_TRACE(point);
      // 0 and 64 are quarter turns, while 37, 150 and 255 lie between them, where the rounding of
      // the two rotations could differ.
      for (uint8_t heading : {0, 37, 64, 150, 255}) {
        // Both positions start from the same values that are not zero, so the comparison also
        // holds the two services to the same treatment of what was there before, including when a
        // point is unused.
        CPosition a{1, 2, 3}, b{1, 2, 3};
        ASSERT_EQ(demo.RotateAttachPoint(mine, point, heading, &b), loaded.RotateAttachPoint(real, point, heading, &a));
        EXPECT_EQ(b, a) << "heading " << int{heading};
      }
      for (int quarter = 0; quarter < 4; ++quarter) {
        CPosition a{1, 2, 3}, b{1, 2, 3};
        ASSERT_EQ(demo.RotateAttachPointQuarter(mine, point, quarter, &b),
                  loaded.RotateAttachPointQuarter(real, point, quarter, &a));
        EXPECT_EQ(b, a) << "quarter " << quarter;
      }
      // The same start value on both sides lets the angles be compared even when neither service
      // finds a mount.
      uint8_t c1 = 7, h1 = 7, c2 = 7, h2 = 7;
      ASSERT_EQ(demo.GetMountAngles(mine, point, &c2, &h2), loaded.GetMountAngles(real, point, &c1, &h1));
      EXPECT_EQ(std::pair(c2, h2), std::pair(c1, h1));
    }
    loaded.ReleaseObjectModel(real);
  }
  // Pins the rule that the name check in the loop depends on: an unknown name gives the fallback
  // box, not null.
  EXPECT_STREQ(CDemoModels::Of(demo.GetObjectModel("no_such_model"))->name, kFallbackModel);
}
