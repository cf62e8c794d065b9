// The animated button: a push button whose face is a small 3-D scene of up to nine models
// drawn by the model preview over its skin's background, extra models kept under keys, and an
// overlay window on which the game places captions and controls.
#pragma once

#include <cstdint>

#include "core/hash_table.h"
#include "core/object_base.h"
#include "gui/gui_button.h"
#include "gui/gui_window.h"

class CObjectModel;
class CGuiAnimButton;

// State bits of animated buttons.
constexpr uint32_t kAnimButtonAnimate = 0x100000;  // the rotation rates turn with the frame counter
constexpr uint32_t kAnimButtonNoDepth = 0x200000;  // models drawn without depth testing

constexpr int kAnimButtonSkin = 20;
constexpr int kAnimOverlaySkin = 2;
constexpr int kAnimButtonModels = 9;

// The window over the button: its parent is the button, and it draws only its children.
class CGuiAnimOverlay : public CGuiWindow {
 public:
  explicit CGuiAnimOverlay(CGuiAnimButton* owner) : button(owner) {}
  void Draw(int drawFlags) override;
  CGuiElement* GetParent() override;
  // Sets or clears the hidden bit while open; the hidden bit after it, 0 when not open.
  int Show(int show) override;

  CGuiAnimButton* button;  // not counted: the button holds the overlay
};

// A model drawn after the main ones, with its heading, pitch, roll and offset.
class CPreviewModelEntry : public CRefCounted {
 public:
  ~CPreviewModelEntry() override;

  CObjectModel* model = nullptr;  // counted
  float values[6] = {};
  int32_t lastResult = 0;  // 1 when the mouse point lay on the model in its last drawing
};

struct CPreviewKeyTraits {
  using Arg = uint32_t;
  static uint32_t Hash(uint32_t key) { return key >> 4; }
  static bool Equal(uint32_t stored, uint32_t key) { return stored == key; }
  static uint32_t MakeKey(uint32_t key) { return key; }
};

class CGuiAnimButton : public CGuiButton {
 public:
  CGuiAnimButton();
  ~CGuiAnimButton() override;
  void Draw(int drawFlags) override;
  CGuiElement* GetChild(int index) override;

  // style (Win32 button style), rectangle, window, id, skin (null: skin 20). 0 for a group box,
  // a check box or radio button without BS_PUSHLIKE, or when the button cannot be made.
  int Init(uint32_t buttonStyle, const CGuiRect& r, CGuiWindow* window, int32_t controlId, CGuiSkin* buttonSkin);
  // The nine models (any may be null; the old ones are released) and the preview values.
  void SetFrames(CObjectModel* const* newModels, uint32_t newKeyHigh, float newPlacementA, float newOffsetX,
                 float newOffsetY, float newPlacementB, float newPlacementC);
  void SetTiming(uint32_t newKeyHigh, float newPlacementA, float newOffsetX, float newOffsetY,
                 float newPlacementB, float newPlacementC);
  // Rates in tenths of the single-precision value below pi.
  void SetRotation(float x, float y, float z);
  void SetValues3(float x, float y, float z);
  // The rates, times the game tick while animated.
  void GetValues3(float* x, float* y, float* z);

  // Keyed models: a new entry replaces the key's old one; removing the last frees the table.
  void AddModel(uint32_t key, CObjectModel* model, float v1, float v2, float v3, float v4, float v5, float v6);
  void RemoveModel(uint32_t key);
  int GetModelValue(uint32_t key);
  // Heading, pitch and roll of the key's entry; nothing without one.
  void SetModelValues(uint32_t key, float v1, float v2, float v3);
  int KeyedModelCount() const { return keyed.GetCount(); }
  bool KeyedTableHasStorage() const { return keyed.HasStorage(); }

  CGuiAnimOverlay* overlay = nullptr;  // counted
  CObjectModel* models[kAnimButtonModels] = {};  // counted
  float placementA = 0.0f, offsetX = 0.0f, offsetY = 0.0f;
  float placementB = 0.0f, placementC = 0.0f;
  float rates[3] = {};  // heading, pitch, roll
  uint32_t keyHigh = 0, keyLow = 0;

 private:
  void DrawBackground();
  void DrawModels();
  void ClearKeyed();

  CHashTable<uint32_t, CPreviewModelEntry*, CPreviewKeyTraits> keyed;
};

// The background colour of a state's part: 0 with a centre picture, else chunk 0's first word,
// else opaque black.
uint32_t AnimButtonBackground(const CGuiSkin* skin, int visualState);
