// The GUI's textured screen rectangle: its drawing (blink, delayed start, frame animation,
// scroll cuts) and the lists that hold quads.
#pragma once

#include <cstdint>

#include "core/alloc.h"
#include "core/array.h"

class CTexture;
class CSoundSample;

struct CGuiRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// u left, u right, v top, v bottom.
struct CGuiUVRect {
  float uLeft = 0.0f, uRight = 0.0f, vTop = 0.0f, vBottom = 0.0f;
};

// State bits.
constexpr uint16_t kQuadFrameMask = 0x1FFF;
constexpr uint16_t kQuadBlend = 0x2000;
constexpr uint16_t kQuadHidden = 0x4000;
constexpr uint16_t kQuadPointFilter = 0x8000;

// Animation word bits.
constexpr uint32_t kQuadAnimStepMask = 0xFFFF;
constexpr uint32_t kQuadAnimFrameShift = 16;
constexpr uint32_t kQuadAnimFrameMask = 0xFFF;
constexpr uint32_t kQuadAnimated = 1u << 28;
constexpr uint32_t kQuadAnimLoop = 1u << 29;
constexpr uint32_t kQuadAnimBounce = 1u << 30;

// Draw mode bits.
constexpr int kQuadDrawNearer = 1;
constexpr int kQuadDrawFront = 2;

class CGuiQuad : public CZeroedNew {
 public:
  explicit CGuiQuad(const CGuiRect& rect);
  CGuiQuad(const CGuiQuad& other);
  CGuiQuad(const CGuiQuad& other, uint32_t newColour);
  CGuiQuad& operator=(const CGuiQuad&) = delete;
  ~CGuiQuad();

  int Set(const CGuiUVRect& uv, CTexture* texture, int frame, uint32_t colour, int blinkPeriod, int linear,
          int blend, int blinkStart, int blinkLength, uint32_t startFrame);
  void Draw(int mode);
  int DrawScrolled(int offset, int mode);

  // Starts a frame animation now: frames per step, and the loop or bounce bits.
  void SetAnimation(uint32_t framesPerStep, uint32_t modeBits);
  // Attaches a counted sample reference (the quad's old one is released).
  void SetSample(CSoundSample* sample);

  CTexture* texture = nullptr;
  CGuiRect rect;
  CGuiUVRect uv;
  float topCut = 0.0f, bottomCut = 0.0f;
  uint32_t colour = 0;
  uint16_t state = 0;
  uint16_t blinkPeriod = 0;
  uint16_t blinkStart = 0, blinkEnd = 0;
  uint32_t startFrame = 0;
  uint32_t animation = 0;
  uint32_t animationStart = 0;
  int8_t animationDirection = 0;
  CSoundSample* sample = nullptr;
  int32_t visibleTop = 0, visibleBottom = 0;

 private:
  // Whether the blink window shows the quad now; updates the hidden bit.
  void UpdateBlink(uint32_t frame);
  // The image key to bind: the state's frame, or the animation's (stepped when due).
  uint32_t CurrentFrame(uint32_t frame);
  void Render(uint32_t frame, float xLeft, float xRight, float yTop, float yBottom, float vTop, float vBottom,
              int mode);
};

// Quads held by value in one block, so a list of n quads costs one allocation, not n. Quads are
// moved as bytes when the block grows (nothing points into a quad); a reference to a quad of the
// list holds until the next Add.
class CGuiQuadList {
 public:
  CGuiQuadList() = default;
  CGuiQuadList(const CGuiQuadList&) = delete;
  CGuiQuadList& operator=(const CGuiQuadList&) = delete;
  ~CGuiQuadList();

  int GetSize() const { return m_size; }
  CGuiQuad& operator[](int index) { return m_data[index]; }
  const CGuiQuad& operator[](int index) const { return m_data[index]; }
  CGuiQuad* begin() { return m_data; }
  CGuiQuad* end() { return m_data + m_size; }
  const CGuiQuad* begin() const { return m_data; }
  const CGuiQuad* end() const { return m_data + m_size; }

  // Appends a quad over the rectangle (no texture until Set).
  CGuiQuad& Add(const CGuiRect& rect);
  // Appends copies of the other list's quads, recoloured when a colour is given; returns the
  // index of the first copy.
  int AddCopies(const CGuiQuadList& from, const uint32_t* colour);
  // Drops every quad and keeps the block.
  void Clear();

 private:
  void Reserve(int count);

  CGuiQuad* m_data = nullptr;
  int32_t m_size = 0;
  int32_t m_capacity = 0;
};

// The GUI's texture mipmapping flag, passed as the filter call's second argument.
extern int32_t GuiMipmapping;

// The rectangle of the size centred on the screen.
void CentreRectOnScreen(CGuiRect* out, int width, int height);
