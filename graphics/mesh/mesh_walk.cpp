// The model matrix, its stack, the drawing angles and the per-part transform.
#include "graphics/mesh/mesh_walk.h"

#include <cmath>
#include <cstring>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/matrix.h"

// Holds the shared model matrix and its stack, and applies each part's own movement to them.
// Points are row vectors: rows 0 to 2 are the axes and row 3 the translation, so a local matrix
// multiplied in from the left acts before what M already holds. A walk pushes M when a part opens
// a level, lets TransformPart change it, and gets the saved one back through LeaveLevels.
float modelMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
CGrowableArray<MeshKeyMatrix> matrixStack;
int32_t matrixStackDepth = 0;
int32_t drawHeading = 0, drawBarrel = 0, drawRotor = 0;
int32_t meshDrawNesting = 0;

int32_t ViewHeading() { return currentCamera.headingStep; }
int32_t ViewPitch() { return currentCamera.pitchStep; }

void PushModelMatrix() {
  // The array only grows; entries at or above matrixStackDepth are left over and get overwritten
  // by later pushes.
  if (matrixStackDepth >= matrixStack.GetSize()) matrixStack.SetSize(matrixStackDepth + 1, 16);
  memcpy(matrixStack[matrixStackDepth].m, modelMatrix, sizeof modelMatrix);
  ++matrixStackDepth;
}

void PopModelMatrix() {
  if (matrixStackDepth <= 0) return;
  --matrixStackDepth;
  memcpy(modelMatrix, matrixStack[matrixStackDepth].m, sizeof modelMatrix);
}

namespace mesh_walk {

namespace {

constexpr float kStepToRadians = 0.0245436728f;
constexpr float kQuarterTurn = 1.5707951f;

void Multiply(const float (&local)[4][4]) { MatrixMultiply(&modelMatrix[0][0], &local[0][0]); }

void TurnBarrel() {
  // The mask wraps negative angles into the 256-entry tables: 64 becomes 192.
  int c = -drawBarrel & 255;
  float cs = CosTable[c], sn = SinTable[c];
  const float b[4][4] = {{cs, 0, -sn, 0}, {0, 1, 0, 0}, {sn, 0, cs, 0}, {0, 0, 0, 1}};
  Multiply(b);
}

void TurnRotor() {
  int r = drawRotor & 255;
  float sn = SinTable[r], cs = CosTable[r];
  for (int c = 0; c < 3; ++c) {
    // Both old values are read first because each new row needs the two of them.
    float row0 = modelMatrix[0][c], row1 = modelMatrix[1][c];
    modelMatrix[0][c] = sn * row0 - cs * row1;
    modelMatrix[1][c] = cs * row0 + sn * row1;
  }
  // The angle is mirrored for the next Rotor part, so successive rotors turn opposite ways: 10
  // becomes 246, then 10 again.
  drawRotor = -r & 255;
}

void ApplyScale(const MeshKeyTriple& key) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) modelMatrix[r][c] *= key.value[r];
}

}  // namespace

int CurrentFrame(const CObjectModel* model, const CMeshPart* part) {
  return model->currentFrames[part->animation >= 0 && part->animation < 4 ? part->animation : 0];
}

void LeaveLevels(int count, int floor) {
  if (count <= 0) return;
  // From depth 5 with floor 1, a count of 2 gives depth 3 and restores matrixStack[3], the matrix
  // from before the fourth level opened.
  int depth = matrixStackDepth - count;
  if (depth < floor) depth = floor;
  if (depth < 0) depth = 0;
  if (depth >= matrixStackDepth) return;
  matrixStackDepth = depth;
  memcpy(modelMatrix, matrixStack[depth].m, sizeof modelMatrix);
}

void TranslateModelMatrix(const float* p) {
  for (int c = 0; c < 3; ++c)
    modelMatrix[3][c] += p[0] * modelMatrix[0][c] + p[1] * modelMatrix[1][c] + p[2] * modelMatrix[2][c];
}

void TurnToViewer(int heading) {
  // 64 steps are a quarter turn, so a view heading 64 steps past the object's makes a about 0.
  float a = static_cast<float>(ViewHeading() - heading) * kStepToRadians - kQuarterTurn;
  float b = static_cast<float>(ViewPitch()) * kStepToRadians - kQuarterTurn;
  float sa = sinf(a), ca = cosf(a), sb = sinf(b), cb = cosf(b);
  const float v[4][4] = {{cb * sa, -ca * cb, -sb, 0}, {ca, sa, 0, 0}, {sb * sa, -sb * ca, cb, 0}, {0, 0, 0, 1}};
  Multiply(v);
}

void TransformPart(const CObjectModel* model, const CMeshPart* part) {
  if (part->flags & kPartViewerFaced) {
    TranslateModelMatrix(part->pivot);
    TurnToViewer(drawHeading);
  } else {
    const MeshKeyTriple* move = KeyAt(part->translationKeys, model, part);
    // A translation key replaces the pivot instead of adding to it. The move comes before the
    // turns because it has to run along the axes of the enclosing level.
    TranslateModelMatrix(move ? move->value : part->pivot);
    if (part->flags & kPartBarrel) TurnBarrel();
    if (part->flags & kPartRotor) TurnRotor();
    if (const MeshKeyMatrix* turn = KeyAt(part->rotationKeys, model, part)) Multiply(turn->m);
  }
  if (const MeshKeyTriple* scale = KeyAt(part->scaleKeys, model, part)) ApplyScale(*scale);
  RendererOps.meshAnimPhase = CurrentFrame(model, part);
}

const MeshKeyTriple* RootTranslationKey(const CMeshObject* model) {
  const CGrowableArray<MeshKeyTriple>& keys = model->Parts()->translationKeys;
  int n = keys.GetSize();
  if (n == 0) return nullptr;
  // This reads entry 1 whatever the root's animation is, while meshAnimPhase below follows that
  // animation.
  int frame = model->currentFrames[1];
  return &keys[frame < n ? frame : n - 1];
}

void ApplyRootTranslation(const CMeshObject* model) {
  RendererOps.meshAnimPhase = CurrentFrame(model, model->Parts());
  if (const MeshKeyTriple* key = RootTranslationKey(model))
    for (int c = 0; c < 3; ++c) modelMatrix[3][c] += key->value[c];
}

}  // namespace mesh_walk
