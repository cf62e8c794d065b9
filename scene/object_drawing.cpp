// Drawing the map objects of a view: collection, the distance sort, meshes with equipment and
// picking, and the effect layers.
#include "scene/object_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/effect_drawing.h"
#include "graphics/effect_object.h"
#include "graphics/matrix.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/scene_neighbours.h"
#include "scene/world_renderer.h"
#include "world/game_flow_state.h"
#include "world/map_hooks.h"
#include "world/map_object.h"

// Turns the squares around the visible rectangle into draw lists, then draws those lists.
// CollectVisibleObjects lets objects light the terrain and files the visible ones as meshes or
// into effect layers. It must run before DrawWorldObjects and DrawEffectGroups, which sort the
// lists by distance from the eye and draw them. Drawing works through shared globals: the model
// matrix, the three draw angles, the texture key and the frames stored in the model are set for an
// object before its model draws. The transform helpers at the end also serve callers outside the
// view.
CWorldFrameShared WorldFrameShared;

namespace {

// Only a starting value: the first offer is taken whatever its depth, because nothing has been
// picked yet.
constexpr float kNoPickDepth = 10000.0f;
// Serves both as the free room wanted before the next object and as the step by which the buffer
// grows.
constexpr int kTriangleGrowth = 10000;

// The point the distance keys measure from, in raw units.
int32_t g_reference[3];

// Every bit of the mask has to be present; an id that shares only some bits with the class does
// not match.
bool IsClass(const CPersistentObject* object, uint32_t mask) { return (object->GetClassId() & mask) == mask; }

// The height word carries the level above its low 13 bits: z = 0x2100 is level 1 at height 0x100,
// which is 1.0 unit.
int ObjectLevel(const CMapObject* object) { return object->z >> 13; }

// A map point is seen when its vertex is visible, dry or under liquid.
bool PointVisible(int x, int y) {
  // ObjectVisible asks about cells up to three away from the object's own, so points off the grid
  // do arrive here and must not reach the flag lookup.
  if (x < 0 || y < 0 || x >= kTerrainGridSize || y >= kTerrainGridSize) return false;
  return (TerrainVertexFlag(x, y) & 6) != 0;
}

bool CornersVisible(int x, int y) {
  return PointVisible(x, y) || PointVisible(x + 1, y) || PointVisible(x, y + 1) || PointVisible(x + 1, y + 1);
}

// The object's own cell is tried first because it settles most cases without walking the
// footprint.
bool ObjectVisible(const CMapObject* object) {
  int x = object->x >> 8, y = object->y >> 8;
  if (CornersVisible(x, y)) return true;
  // These objects count by their own cell alone, so the footprint is not consulted for them.
  if (object->IsPointVisible()) return false;
  // Footprint offsets run from -3 to 2 on both axes, 36 cells around the object's own.
  for (int dx = -3; dx <= 2; ++dx)
    for (int dy = -3; dy <= 2; ++dy)
      if (object->FootprintHas(dx, dy) && CornersVisible(x + dx, y + dy)) return true;
  return false;
}

void LightTerrainFor(CMapObject* object) {
  if (!object->model) return;
  object->model->LightTerrainA(object);
  object->model->LightTerrainB(object);
}

// An object of the attached effect class whose model is no effect object goes to layer 0. The cast
// of a null model gives null, so other objects without a model land in the mesh list, where
// DrawMesh passes over them.
void FileObject(CMapObject* object) {
  auto* effect = dynamic_cast<CEffectObject*>(object->model);
  if (effect || IsClass(object, kClassIdAttachedEffect)) {
    int layer = effect ? std::clamp(effect->layer, 0, kEffectLayerCount - 1) : 0;
    WorldDrawLists.layers[layer].Add(object);
  } else {
    WorldDrawLists.meshes.Add(object);
  }
}

// The game mode's player slots through the arcade neighbour; 0 without one.
int PlayerSlots(const CArcadePlayerSlot** slots) {
  CSceneArcade* arcade = GetSceneNeighbours().arcade;
  *slots = nullptr;
  return arcade ? arcade->GetPlayerSlots(slots) : 0;
}

// Player helicopters are kept out of the mesh list because DrawHelicopter draws them separately
// with their exact heading; filing them too would draw them twice.
bool IsPlayerHelicopter(const CGameObject* object) {
  const CArcadePlayerSlot* slots;
  for (int i = 0, n = PlayerSlots(&slots); i < n; ++i)
    if (slots[i].helicopter == object) return true;
  return false;
}

void ConsiderEntry(CGameObject* entry, int level) {
  // From here on the object handed back by the mark is used, not the list entry; null ends the
  // matter.
  CGameObject* seen = entry->TakeQueryMark(0);
  if (!seen || !IsClass(seen, kClassIdMapObject) || IsPlayerHelicopter(seen)) return;
  auto* object = static_cast<CMapObject*>(seen);
  if (ObjectLevel(object) != level || !object->IsVisibleTo(ViewingSide)) return;
  // Lighting comes before the visibility test, so an object just outside the view can still light
  // terrain inside it.
  LightTerrainFor(object);
  if (ObjectVisible(object)) FileObject(object);
}

// The visible vertex rectangle widened by 4 units, clamped to the world, in squares.
bool VisibleSquares(CGridRect* squares) {
  if (VisibleRect.x0 == -1 || VisibleRect.y0 == -1) return false;
  // The whole grid stands in when the world area is unavailable or empty.
  CGridRect area{0, 0, kGridCells, kGridCells};
  CGridRect world;
  if (GetCurrentWorldArea(&world) && world.right > world.left && world.bottom > world.top) area = world;
  // With x0 = 10 and x1 = 21 in a wide world the widened range is 6 to 25. Squares are four cells
  // wide, so the left square is 6 / 4 = 1 and the right bound (25 + 3) / 4 = 7; the bound is
  // exclusive and squares 1 to 6 are walked.
  int x0 = std::max(VisibleRect.x0 - 4, area.left), x1 = std::min(VisibleRect.x1 + 4, area.right - 1);
  int y0 = std::max(VisibleRect.y0 - 4, area.top), y1 = std::min(VisibleRect.y1 + 4, area.bottom - 1);
  *squares = {std::max(x0 / 4, 0), std::max(y0 / 4, 0), std::min((x1 + 3) / 4, kGridSquares),
              std::min((y1 + 3) / 4, kGridSquares)};
  return true;
}

// An integer estimate without a square root: differences of 300, 400 and 100 give 400 + 150 + 25 =
// 575, where the true distance is about 510.
int32_t DistanceKey(const CMapObject* object) {
  int32_t d[3] = {std::abs(object->x - g_reference[0]), std::abs(object->y - g_reference[1]),
                  std::abs(object->z - g_reference[2])};
  std::sort(d, d + 3);
  return d[2] + d[1] / 2 + d[0] / 4;
}

// Sorts a list far to near from the eye; returns the eye in units.
void SortList(CGrowableArray<CMapObject*>& list, float eye[3]) {
  // The comparison reads g_reference, so it must be refreshed before each sort; it keeps the last
  // eye afterwards.
  GetEyePosition(&eye[0], &eye[1], &eye[2]);
  for (int i = 0; i < 3; ++i) g_reference[i] = static_cast<int32_t>(eye[i] * 256.0f);
  // The sort is stable: objects with equal keys stay in the order in which they were collected.
  CMapObject** data = list.GetData();
  if (data)
    std::stable_sort(data, data + list.GetSize(),
                     [](const CMapObject* a, const CMapObject* b) { return CompareObjectDistance(a, b) < 0; });
}

// The squared distance is compared with the setting as it stands, so a setting of 400 switches
// models beyond 20 units. The level bits are masked off the height first.
bool IsFar(const CMapObject* object, const float eye[3]) {
  float dx = object->x / 256.0f - eye[0], dy = object->y / 256.0f - eye[1];
  float dz = (object->z & 0x1FFF) / 256.0f - eye[2];
  return dx * dx + dy * dy + dz * dz > WorldRendererSettings.lowResDistance;
}

// Without a second model the first serves at any distance. The result can be null, so callers test
// it.
CObjectModel* ChooseModel(const CGameObject* object, bool far) {
  return far && object->model2 ? object->model2 : object->model;
}

// Frames are stored in the model, not passed to Draw. Both models receive them, so whichever one
// ChooseModel picks shows the object's current frames.
void CopyFrames(const CGameObject* object) {
  for (CObjectModel* model : {object->model, object->model2})
    if (model)
      for (int i = 0; i < 4; ++i) model->currentFrames[i] = object->animFrames[i];
}

// Heading, elevation and draw state of the object being drawn.
void HandOverAngles(int heading, int elevation, int state) {
  // Angles are steps of 256 to a turn; the mask wraps negative ones, so -65 becomes 191.
  drawHeading = heading & 255;
  drawBarrel = elevation & 255;
  drawRotor = state & 255;
}

// The sines and cosines of an object rotation.
struct CObjectRotation {
  // sinPitch holds the sine of the negated pitch; both functions that fill this struct negate it.
  // The cosine is the same either way.
  float sinHeading, cosHeading, sinPitch, cosPitch, sinRoll, cosRoll;
};

// The rotation at the point (units) into m.
void SetRotatedTransform(float m[4][4], const CObjectRotation& r, float x, float y, float z) {
  float sh = r.sinHeading, ch = r.cosHeading, sq = r.sinPitch, cq = r.cosPitch, sr = r.sinRoll, cr = r.cosRoll;
  // Points are row vectors and the translation sits in the last row. With all angles 0 the model's
  // x axis maps to world -y and its y axis to world +x, a quarter turn that MountAt and the
  // indicator anchors have to allow for.
  const float rows[4][4] = {{cq * sh, -cq * ch, -sq, 0},
                            {cr * ch - sr * sq * sh, cr * sh + sr * sq * ch, -sr * cq, 0},
                            {sr * ch + cr * sq * sh, sr * sh - cr * sq * ch, cr * cq, 0},
                            {x, y, z, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = rows[i][j];
}

// M := a mounting at the offset (units) turned about z by the heading step + 64.
void MountAt(float x, float y, float z, int heading) {
  // The 64 steps are a quarter turn: heading 0 gives sine 1 and cosine 0, an identity rotation, so
  // a part with heading 0 lines up with its carrier instead of taking the object transform's
  // quarter turn twice.
  int j = (heading + 64) & 255;
  float sn = SinTable[j], cs = CosTable[j];
  const float local[4][4] = {{sn, -cs, 0, 0}, {cs, sn, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}};
  // The mounting applies before the matrix already there, so offset and turn are in the carrier's
  // frame. The carrier's matrix is overwritten, hence the push in DrawPart.
  MatrixMultiply(&modelMatrix[0][0], &local[0][0]);
}

// The view depth of the model matrix's origin.
float OriginDepth() {
  // A pick is ranked by the origin of the drawn model, not by the point hit, so this must be read
  // while that model's matrix is still in place.
  const float w[3] = {modelMatrix[3][0], modelMatrix[3][1], modelMatrix[3][2]};
  return ProjectWorldPoint(w).Z;
}

// Keeps the nearest hit over all meshes and their equipment. `out` belongs to the caller and holds
// a counted reference; without a hit it stays as it was.
struct CPickState {
  CPersistentObject** out;
  float bestDepth = kNoPickDepth;
  bool picked = false;
  bool enabled = true;

  void Offer(CMapObject* object, float depth) {
    // The enabled test comes first: a disabled state may carry a null `out`, which is then never
    // touched.
    if (!enabled || !object->IsShown() || !WorldFrameShared.cursorInView) return;
    // At equal depth the earlier offer stays.
    if (picked && depth >= bestDepth) return;
    picked = true;
    bestDepth = depth;
    // The same object may be offered again through its equipment; the nearer depth is kept, but no
    // second reference is taken.
    if (*out == object) return;
    object->AddRef();
    if (*out) ReleasePersistentRef(*out);
    *out = object;
  }
};

// One equipment part drawn at the carrier model's attachment point; the pick goes to `top`.
void DrawPart(CGameObject* part, const CObjectModel* carrier, int point, bool far, CMapObject* top,
                     CPickState& pick) {
  // The push is left in place on return, even if nothing was drawn, because a sub-part mounts on
  // this matrix. The caller pops once for each call.
  PushModelMatrix();
  MountAtPoint(carrier, point, part->heading);
  HandOverAngles(part->heading, part->pitch, part->GetSpinAngle());
  CopyFrames(part);
  CObjectModel* model = ChooseModel(part, far);
  if (model && model->Draw(part, 0, 0)) pick.Offer(top, OriginDepth());
}

void DrawEquipment(CMapObject* object, bool far, CPickState& pick) {
  // Attachment points are read from the first model even when the far model is drawn, so without
  // it there is nowhere to mount.
  if (!object->model) return;
  for (int i = 0; i < 4; ++i) {
    CGameObject* part = object->GetEquipment(i);
    if (!part) continue;
    DrawPart(part, object->model, i, far, object, pick);
    // The sub-part is slot 0 of the part and sits at point 0 of the part's own model. Its matrix
    // is popped before the part's, innermost first.
    CGameObject* sub = part->model ? part->GetEquipment(0) : nullptr;
    if (sub) {
      DrawPart(sub, part->model, 0, far, object, pick);
      PopModelMatrix();
    }
    PopModelMatrix();
  }
}

void BindSideColourTest() {
  CTexture* test = WorldRendererResources.sideColourTest;
  if (!WorldRendererSettings.showSideColour || !test) return;
  // The lock set below stays on through the object's equipment; DrawMesh and DrawHelicopter clear
  // it so that it does not reach the next object.
  BindTexture(test, static_cast<uint32_t>(RendererOps.textureFrame), 4096);
  TextureBindLock = 1;
}

// Keeps room for 10000 more collected triangles before the next object.
void KeepTriangleRoom() {
  // With a size of 30000, a count of 20000 still fits; 20001 grows the buffer to 40000 and asks
  // for 3 * 30000 + 30000 = 120000 vertices, three for each triangle.
  int size = DeferredTriangles.GetSize();
  if (RendererOps.deferredTriangleCount + kTriangleGrowth <= size) return;
  if (RendererOps.RenderReserveVertices) RendererOps.RenderReserveVertices(-1, 3 * size + 30000);
  DeferredTriangles.SetSize(size + kTriangleGrowth);
}

// A reloading arcade enemy shows its reload model, blinking above 80 percent.
void DrawReloadIndicator(CMapObject* object) {
  CSceneArcade* arcade = GetSceneNeighbours().arcade;
  if (!arcade || !IsClass(object, kClassIdArcadeEnemy) || !arcade->IsEnemyReloading(object)) return;
  CObjectModel* model = arcade->GetEnemyReloadModel();
  if (!model) return;
  // Above 80 percent the model is left out on six frames of every ten and shown on the other four.
  if (arcade->GetEnemyReloadPercent(object) > 80 && RendererOps.frameStamp % 10 <= 5) return;
  for (int i = 0; i < 4; ++i) model->currentFrames[i] = object->animFrames[i];
  // Uses the object transform DrawMesh has just set.
  model->Draw(object, 0, 0);
}

void DrawMesh(CMapObject* object, const float eye[3], CPickState& pick) {
  bool far = IsFar(object, eye);
  CObjectModel* model = ChooseModel(object, far);
  if (!model) return;
  CopyFrames(object);
  SetObjectTransform(object->x, object->y, object->z, object->heading, object->pitch, object->roll);
  HandOverAngles(object->heading, 0, object->GetSpinAngle());
  // Has to be set before the side colour test, which binds its texture with this key.
  RendererOps.textureFrame = static_cast<int32_t>(ObjectTextureKey(object));
  BindSideColourTest();
  if (model->Draw(object, 0, 0)) pick.Offer(object, OriginDepth());
  DrawReloadIndicator(object);
  DrawEquipment(object, far, pick);
  TextureBindLock = 0;
  // A model's lights may have changed the working diffuse colour: the next object starts from the day's.
  std::copy(RendererOps.environmentAmbient, RendererOps.environmentAmbient + 3, RendererOps.ambientColour);
  KeepTriangleRoom();
  if (RendererOps.RenderSetCursorPosition && RendererOps.deviceOpen) RendererOps.RenderSetCursorPosition(pickX, pickY);
}

// 0 hidden, 1 blinking, 2 steady.
int PowerUpValue(const CArcadePlayerSlot& slot, int k) {
  // The first four power-ups come from the mask and blink once their time is 100 or less. The
  // fifth follows the nuke rounds: none hides it, one blinks, two or more are steady.
  if (k < 4) return (slot.powerUpMask >> k & 1) ? (slot.powerUpTime[k] > 100 ? 2 : 1) : 0;
  CSceneArcade* arcade = GetSceneNeighbours().arcade;
  return arcade ? std::min(arcade->GetNukeRounds(slot.playerIndex), 2) : 0;
}

void DrawPowerUps(const CArcadePlayerSlot& slot) {
  CMapObject* h = slot.helicopter;
  // The model table is indexed by player * 5 + k, so players 0 and 1 use entries 0 to 9.
  if (slot.playerIndex < 0 || slot.playerIndex > 1) return;
  for (int k = 0; k < 5; ++k) {
    int value = PowerUpValue(slot, k);
    CObjectModel* model = WorldRendererResources.powerUps[slot.playerIndex * 5 + k];
    if (!model || value <= 0 || (value == 1 && RendererOps.frameStamp % 10 < 5)) continue;
    // A frame count of 0 is taken as 1 to avoid a division by zero.
    for (int i = 0; i < 4; ++i)
      model->currentFrames[i] = static_cast<uint16_t>(RendererOps.frameStamp % std::max<int>(model->frameCounts[i], 1));
    SetObjectTransform(h->x, h->y, h->z, h->heading, h->pitch, h->roll);
    model->Draw(h, 0, 0);
  }
}

void DrawHelicopter(const CArcadePlayerSlot& slot) {
  CMapObject* h = slot.helicopter;
  // Here the second model is the look of a helicopter that has lost any hit points, not a distant
  // one.
  CObjectModel* model = h->GetHP() < h->GetMaxHP() && h->model2 ? h->model2 : h->model;
  if (!model) return;
  CopyFrames(h);
  SetTransformFromSine(h->x, h->y, h->z, std::sin(slot.heading), std::cos(slot.heading), h->pitch, h->roll);
  // The transform takes the exact heading, but the model wants steps: 1.6 radians gives 65, and
  // -1.6 gives -65, which wraps to 191.
  HandOverAngles(static_cast<int>(slot.heading * 128.0f / 3.14159265f), 0, h->GetSpinAngle());
  RendererOps.textureFrame = static_cast<int32_t>(ObjectTextureKey(h));
  BindSideColourTest();
  model->Draw(h, 0, 0);
  CPickState noPick{nullptr};
  noPick.enabled = false;
  DrawEquipment(h, false, noPick);
  TextureBindLock = 0;
  DrawPowerUps(slot);
}

void DrawAttachedEffect(CMapObject* object, CObjectModel* model) {
  SetObjectTransform(object->x, object->y, object->z, object->heading, object->pitch, object->roll);
  HandOverAngles(object->heading, 0, 0);
  model->Draw(object, 0, 0);
  CAttachedEffectNodes* nodes = GetSceneNeighbours().effectNodes;
  if (!nodes) return;
  int count = nodes->GetNodeCount(object);
  for (int i = 0; i < count; ++i) {
    CAttachedEffectNode node;
    if (!nodes->GetNode(object, i, &node)) break;
    auto* effect = dynamic_cast<CEffectObject*>(node.model);
    if (!effect) continue;
    // Each node starts from a transform at the origin, so the object's own position and angles do
    // not enter its placement.
    SetObjectTransform(0, 0, 0, 0, 0, 0);
    MountAt(node.x / 256.0f, node.y / 256.0f, node.z / 256.0f, node.heading);
    DrawEffectGeneric(effect, {node.timeLeft, node.lifetime, node.model});
  }
}

void DrawEffect(CMapObject* object, const float eye[3]) {
  CObjectModel* model = ChooseModel(object, IsFar(object, eye));
  if (!model) return;
  if (IsClass(object, kClassIdAttachedEffect)) {
    DrawAttachedEffect(object, model);
    return;
  }
  CopyFrames(object);
  SetObjectTransform(object->x, object->y, object->z, object->heading, object->pitch, object->roll);
  HandOverAngles(object->heading, 0, 0);
  // Effects use the variant alone as key, without side colour or damage.
  RendererOps.textureFrame = object->variant;
  model->Draw(object, 0, 0);
  // The strongest shake wins; several transients at once do not add up.
  if (IsClass(object, kClassIdTransient))
    WorldFrameShared.shakeAccumulator = std::max(WorldFrameShared.shakeAccumulator, object->GetCameraEffectLevel());
}

}  // namespace

void SetObjectTransform(uint16_t x, uint16_t y, uint16_t z, uint8_t heading, uint8_t pitch, uint8_t roll) {
  SetTransformFromSine(x, y, z, SinTable[heading], CosTable[heading], pitch, roll);
}

void SetTransformFromSine(uint16_t x, uint16_t y, uint16_t z, float sh, float ch, uint8_t pitch, uint8_t roll) {
  // 256 - pitch negates the angle in steps; the mask brings pitch 0, which gives 256, back to
  // entry 0.
  CObjectRotation r{sh, ch, SinTable[(256 - pitch) & 255], CosTable[(256 - pitch) & 255], SinTable[roll], CosTable[roll]};
  SetRotatedTransform(modelMatrix, r, x / 256.0f, y / 256.0f, (z & 0x1FFF) / 256.0f);
}

void MakeExactTransform(float m[4][4], float x, float y, float z, float heading, float pitch, float roll) {
  CObjectRotation r{sinf(heading), cosf(heading), sinf(-pitch), cosf(pitch), sinf(roll), cosf(roll)};
  SetRotatedTransform(m, r, x, y, z);
}

void MountAtPoint(const CObjectModel* model, int point, int heading) {
  const AttachPoint& p = model->attachPoints[point];
  MountAt(p.x / 256.0f, p.y / 256.0f, p.z / 256.0f, heading);
}

uint32_t ObjectTextureKey(const CMapObject* object) {
  int maxHp = object->GetMaxHP(), hp = object->GetHP();
  // Dividing by maxHp + 1 keeps the level within 0 to 15: at 100 maximum, 25 left gives 1200 / 101
  // = 11 and 0 left gives 1600 / 101 = 15.
  uint32_t damage = maxHp > 0 ? static_cast<uint32_t>(((maxHp - hp) * 16) / (maxHp + 1)) : 0;
  // Variant 3, side colour 2 and damage 11 make 0x0B002003. The variant has to stay below 4096 or
  // it runs into the side colour.
  return object->variant | static_cast<uint32_t>(object->GetSideColour()) << 12 | damage << 24;
}

void CollectVisibleObjects(int level) {
  CGridRect squares;
  if (!VisibleSquares(&squares)) return;
  WorldDrawLists.meshes.SetSize(0);
  for (auto& layer : WorldDrawLists.layers) layer.SetSize(0);
  for (int sx = squares.left; sx < squares.right; ++sx)
    for (int sy = squares.top; sy < squares.bottom; ++sy)
      WalkSquareList(sx, sy, [level](CGameObject* entry) {
        ConsiderEntry(entry, level);
        return false;
      });
  const CArcadePlayerSlot* slots;
  // ConsiderEntry skipped the helicopters, so their terrain light is added here, whether or not
  // they are in view.
  for (int i = 0, n = PlayerSlots(&slots); i < n; ++i)
    if (slots[i].helicopter) LightTerrainFor(slots[i].helicopter);
}

// A key of 575 for a and 900 for b gives 325, so the farther b is drawn first.
int CompareObjectDistance(const CMapObject* a, const CMapObject* b) { return DistanceKey(b) - DistanceKey(a); }

void DrawWorldObjects(CPersistentObject** pickedOut) {
  CPickState pick{pickedOut};
  float eye[3];
  SortList(WorldDrawLists.meshes, eye);
  for (int i = 0; i < WorldDrawLists.meshes.GetSize(); ++i) DrawMesh(WorldDrawLists.meshes[i], eye, pick);
  const CArcadePlayerSlot* slots;
  // In the editor the count is 0 and `slots` stays unset; the loop must not read it then.
  int helicopters = GameState == kGameStateEditor ? 0 : PlayerSlots(&slots);
  for (int i = 0; i < helicopters; ++i)
    if (slots[i].helicopter) DrawHelicopter(slots[i]);
  TextureBindLock = 0;
}

void DrawEffectGroups(int first, int last) {
  float eye[3];
  // Layers are drawn in index order whatever their distance; sorting works only within a layer.
  // Bounds outside the layer range are cut to it.
  for (int g = std::max(first, 0); g < std::min(last, kEffectLayerCount); ++g) {
    CGrowableArray<CMapObject*>& list = WorldDrawLists.layers[g];
    SortList(list, eye);
    for (int i = 0; i < list.GetSize(); ++i) DrawEffect(list[i], eye);
  }
}
