// The model preview: its camera, light, model set transforms and the restored world view.
#include "scene/model_preview.h"

#include <cmath>
#include <numbers>

#include "graphics/camera.h"
#include "graphics/device_open.h"
#include "graphics/matrix.h"
#include "graphics/mesh_object.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "scene/object_drawing.h"
#include "scene/scene_neighbours.h"

namespace {

constexpr int kAnchorPoint = 45;
constexpr float kPreviewTarget = 16.0f;
constexpr float kPi = std::numbers::pi_v<float>;

struct CSavedView {
  int presetIndex = -1;
  int previewMode = 0;
};
CSavedView g_saved;
int g_spinPhase = 0;

// Each draw of a spinning part turns the phase it reads, so every model is handed it afresh.
int DrawPreviewed(CObjectModel* model) {
  drawRotor = g_spinPhase;
  return model->Draw(nullptr, 0, 0) ? 1 : 0;
}

void SetChannels(float* rgb, uint32_t colour) {
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>((colour >> (8 * i)) & 0xFF) / 256.0f;
}

// The preview camera looks at (16, 16) on flat ground outside every world.
void PlacePreviewCamera(const int32_t* rect, float a, float b, float c) {
  CCamera preview{};
  preview.fixedHeight = -1.0f;
  preview.height = 8.0f;
  preview.distance = 10.0f;
  preview.worldSlot = -1;
  preview.resetHeight = 1;  // the target's height becomes the ground's, 0
  PlaceCamera(&preview, kPreviewTarget, kPreviewTarget, a, b, c, 1);
  preview.focalFactor = 4.0f;
  CopyCameraRecord(&currentCamera, &preview);
  CCameraElements::Release(&preview, 1);
  currentPresetIndex = -1;
  SetViewRect(&currentPreset, rect[0], rect[1], rect[2], rect[3]);
  // The placed distance is a itself, unless a asked to keep the camera's own.
  float distance = currentCamera.distance > 0 ? currentCamera.distance : 10.0f;
  currentCamera.depthScale = 1.0f / (distance * 10.0f);
  UpdateProjection();
}

uint16_t FirstFrame(const CObjectModel* model) {
  uint32_t count = model->frameCounts[0] ? model->frameCounts[0] : 1;
  return static_cast<uint16_t>(static_cast<uint32_t>(RendererOps.frameStamp) % count);
}

// Draws the model at the carrier's attachment point, turned by the step 64 alone, with the main
// model's first frame; the transform is pushed and left for the caller to pop.
int DrawMounted(CObjectModel* model, const CObjectModel* carrier, int point, uint16_t frame) {
  PushModelMatrix();
  MountAtPoint(carrier, point, 0);
  model->currentFrames[0] = frame;
  return DrawPreviewed(model);
}

int DrawEquipment(CObjectModel* const* models, uint16_t frame) {
  int hit = 0;
  for (int i = 0; i < 4; ++i) {
    CObjectModel* part = models[kPreviewEquipment + i];
    if (!part) continue;
    hit |= DrawMounted(part, models[0], i, frame);
    if (CObjectModel* sub = models[kPreviewSubParts + i]) {
      hit |= DrawMounted(sub, part, 0, frame);
      PopModelMatrix();
    }
    PopModelMatrix();
  }
  return hit;
}

}  // namespace

void SavePreviewCamera() {
  g_saved.presetIndex = currentPresetIndex;
  g_saved.previewMode = GetPreviewMode();
}

void SetPreviewLight(uint32_t diffuse, uint32_t ambient, float dx, float dy, float dz) {
  // The scene's light tables name the directional light "ambient" and the even one "diffuse".
  SetChannels(RendererOps.environmentAmbient, diffuse);
  SetChannels(RendererOps.ambientColour, diffuse);
  SetChannels(RendererOps.sunColour, ambient);
  RendererOps.sunDirection[0] = dx;
  RendererOps.sunDirection[1] = dy;
  RendererOps.sunDirection[2] = dz;
}

int DrawModelPreview(CObjectModel* const* models, const int32_t* rect, float placementA, float placementB,
                     float placementC, float heading, float pitch, float roll, float offsetX, float offsetY,
                     uint32_t keyHigh, uint32_t keyLow) {
  CObjectModel* main = models ? models[0] : nullptr;
  if (!main) return 1;
  RendererOps.deferredTriangleCount = 0;
  RendererOps.textureFrame = static_cast<int32_t>(keyHigh << 12 | keyLow);
  SetPreviewMode(0);
  SetMeshLightingMode(2);
  PlacePreviewCamera(rect, placementA, placementB, placementC);
  int16_t anchor[3] = {};
  if (!RotateAttachPoint(main, kAnchorPoint, 0, anchor)) anchor[0] = anchor[1] = 0;
  uint16_t frame = FirstFrame(main);
  main->currentFrames[0] = frame;
  main->currentFrames[1] = main->currentFrames[2] = main->currentFrames[3] = 0;
  // The anchor sits over the camera's target point whatever the heading.
  float ch = cosf(heading), sh = sinf(heading), ax = anchor[0] / 256.0f, ay = anchor[1] / 256.0f;
  float x = offsetX + kPreviewTarget - ch * ax + sh * ay, y = offsetY + kPreviewTarget - sh * ax - ch * ay;
  MakeExactTransform(modelMatrix, x, y, 0.0f, heading, pitch, roll);
  drawHeading = static_cast<int32_t>(heading * 128.0f / kPi) & 255;
  drawBarrel = 0;
  int hit = DrawPreviewed(main);
  hit |= DrawEquipment(models, frame);
  return hit;
}

int DrawPreviewModel(CObjectModel* model, float heading, float pitch, float roll, float ox, float oy, float oz) {
  if (!model) return 0;
  PushModelMatrix();
  for (int j = 0; j < 3; ++j) modelMatrix[3][j] += ox * modelMatrix[0][j] + oy * modelMatrix[1][j] + oz * modelMatrix[2][j];
  float local[4][4];
  MakeExactTransform(local, 0.0f, 0.0f, 0.0f, heading + kPi / 2, pitch, roll);
  MatrixMultiply(&modelMatrix[0][0], &local[0][0]);
  uint32_t selectors[2] = {};
  if (CSceneGameFlow* flow = GetSceneNeighbours().gameFlow) flow->InterfaceFrameSelectors(selectors);
  for (int i = 0; i < 4; ++i) model->currentFrames[i] = static_cast<uint16_t>(selectors[i / 2] >> (16 * (i % 2)));
  int hit = DrawPreviewed(model);
  PopModelMatrix();
  return hit;
}

void EndModelPreview() {
  RendererOps.RenderSetDepthWrite(0);
  RendererOps.RenderFlushTriangles();
  RendererOps.RenderSetDepthWrite(1);
  if (g_saved.presetIndex >= 0) RestoreCameraPreset(g_saved.presetIndex);
  SetPreviewMode(g_saved.previewMode);
  SetMeshLightingMode(1);
}

void SetPreviewSpinPhase(int phase) { g_spinPhase = phase & 255; }
