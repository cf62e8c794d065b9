// The GUI quad: set-up, copies and drawing through the renderer table.
#include "gui/gui_quad.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/frame_state.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/texture.h"
#include "gui/gui_services.h"

// Sets up textured quads, draws them through RendererOps and keeps them in a growing list. A quad
// holds one counted texture reference and releases its sample when it goes. Drawing updates the
// blink bit from the frame counter, then picks the animation frame, then submits the edges with
// the renderer's offsets. Set starts a quad afresh and drops sample and animation, so SetAnimation
// and SetSample have to come after it. The list moves its quads when it grows, so references into
// it do not outlast a growth.
int32_t GuiMipmapping = 1;

namespace {

constexpr uint32_t kFullQuality = 4096;
constexpr float kFrontDepthBelowFar = 0.001f;
constexpr float kNearerDepth = 0.0005f;
constexpr float kDepthWithoutTest = 0.001f;
constexpr float kDepthWithTest = 0.5f;

void ReleaseSample(CSoundSample*& sample) {
  if (sample) GetGuiServices().ReleaseSoundSample(sample);
  sample = nullptr;
}

}  // namespace

CGuiQuad::CGuiQuad(const CGuiRect& r) : rect(r), visibleTop(r.top), visibleBottom(r.bottom) {}

CGuiQuad::CGuiQuad(const CGuiQuad& other) : CGuiQuad(other, other.colour) {}

// The copy takes its own texture reference but no sample: sharing that pointer would have both
// destructors release it.
CGuiQuad::CGuiQuad(const CGuiQuad& other, uint32_t newColour)
    : texture(other.texture),
      rect(other.rect),
      uv(other.uv),
      colour(newColour),
      state(other.state),
      blinkPeriod(other.blinkPeriod),
      blinkStart(other.blinkStart),
      blinkEnd(other.blinkEnd),
      visibleTop(other.visibleTop),
      visibleBottom(other.visibleBottom) {
  AddTextureRef(texture);
}

CGuiQuad::~CGuiQuad() {
  if (texture) ReleaseTexture(texture);
  ReleaseSample(sample);
}

int CGuiQuad::Set(const CGuiUVRect& newUV, CTexture* newTexture, int frame, uint32_t newColour, int period,
                  int linear, int blend, int start, int length, uint32_t newStartFrame) {
  // The new reference is taken first, so setting the same texture again cannot drop its last one.
  AddTextureRef(newTexture);
  if (texture) ReleaseTexture(texture);
  texture = newTexture;
  uv = newUV;
  colour = newColour;
  state = static_cast<uint16_t>((frame & kQuadFrameMask) | (blend ? kQuadBlend : 0) |
                                (linear ? 0 : kQuadPointFilter));
  // One cycle is twice the period, the end wraps, and length 0 means one period. With period 30
  // and start 40 the end is (40 + 30) % 60 = 10; period 0 turns blinking off.
  blinkPeriod = static_cast<uint16_t>(2 * period);
  blinkStart = static_cast<uint16_t>(start);
  blinkEnd = period ? static_cast<uint16_t>((start + (length ? length : period)) % (2 * period)) : 0;
  startFrame = newStartFrame;
  topCut = bottomCut = 0.0f;
  visibleTop = rect.top;
  visibleBottom = rect.bottom;
  animation = 0;
  animationStart = 0;
  animationDirection = 0;
  ReleaseSample(sample);
  return 1;
}

void CGuiQuad::SetAnimation(uint32_t framesPerStep, uint32_t modeBits) {
  // The whole word is rewritten, so the current frame, which is kept in it, starts at 0.
  animation =
      kQuadAnimated | (modeBits & (kQuadAnimLoop | kQuadAnimBounce)) | (framesPerStep & kQuadAnimStepMask);
  animationStart = FrameCounter();
  animationDirection = 1;
}

void CGuiQuad::SetSample(CSoundSample* newSample) {
  ReleaseSample(sample);
  sample = newSample;
}

void CGuiQuad::UpdateBlink(uint32_t frame) {
  if (!blinkPeriod) return;
  uint32_t t = frame % blinkPeriod;
  // An end before the start means the visible span wraps: with cycle 60, start 40 and end 10, t
  // from 40 to 59 and from 0 to 9 is visible.
  bool visible = blinkStart < blinkEnd   ? (t >= blinkStart && t < blinkEnd)
                 : blinkStart > blinkEnd ? (t >= blinkStart || t < blinkEnd)
                                         : false;
  if (visible)
    state &= ~kQuadHidden;
  else
    state |= kQuadHidden;
}

uint32_t CGuiQuad::CurrentFrame(uint32_t frame) {
  if (!(animation & kQuadAnimated)) return state & kQuadFrameMask;
  int current = static_cast<int>((animation >> kQuadAnimFrameShift) & kQuadAnimFrameMask);
  uint32_t step = animation & kQuadAnimStepMask;
  // The frame advances on the last tick of a step: with step 4 and start 100, on 103, 107 and so
  // on. Only a draw on such a tick moves it, and step 0 keeps it fixed.
  if (step && (frame - animationStart) % step == step - 1) {
    int last = texture->frameCount > 0 ? static_cast<int>(texture->frameCount) - 1 : 0;
    int next = current + animationDirection;
    if (next > last || next < 0) {
      // Past an end: a looping animation starts again, a bouncing one turns, a plain one stays.
      if (animation & kQuadAnimBounce) {
        // At frame 3 of 0 to 3 next is 4, so the direction turns and next becomes 2; with a single
        // frame both ways fail and it stays at 0.
        animationDirection = static_cast<int8_t>(-animationDirection);
        next = current + animationDirection;
        if (next < 0 || next > last) next = current;
      } else if (animation & kQuadAnimLoop) {
        next = animationDirection > 0 ? 0 : last;
      } else {
        next = current;
      }
    }
    animation = (animation & ~(kQuadAnimFrameMask << kQuadAnimFrameShift)) |
                (static_cast<uint32_t>(next) & kQuadAnimFrameMask) << kQuadAnimFrameShift;
    current = next;
  }
  return static_cast<uint32_t>(current);
}

void CGuiQuad::Render(uint32_t frame, float xLeft, float xRight, float yTop, float yBottom, float vTop,
                      float vBottom, int mode) {
  BindTexture(texture, CurrentFrame(frame), kFullQuality);
  if (state & kQuadBlend) RendererOps.RenderBlendAlpha();
  int linear = (state & kQuadPointFilter) == 0;
  RendererOps.RenderSetTextureFilter(linear, GuiMipmapping);
  float adjustA = linear ? RendererOps.adjustBluredXYLeft : RendererOps.adjustXYLeft;
  float adjustB = linear ? RendererOps.adjustBluredXYRight : RendererOps.adjustXYRight;
  xLeft += adjustA;
  xRight += adjustB;
  yTop += adjustA;
  yBottom += adjustB;
  if (mode & kQuadDrawFront) {
    float depth = RendererOps.depthFar - kFrontDepthBelowFar;
    if (QuadsWithoutDepthTest) {
      RendererOps.RenderSetDepthTest(0);
      RendererOps.RenderQuadLit(xLeft, xRight, yTop, yBottom, uv.uLeft, uv.uRight, vTop, vBottom, colour,
                                depth);
      // Depth testing goes back on for whatever is drawn next.
      RendererOps.RenderSetDepthTest(1);
    } else {
      RendererOps.RenderSetTexture(0);
      RendererOps.RenderQuadLit(xLeft, xRight, yTop, yBottom, uv.uLeft, uv.uRight, vTop, vBottom, colour,
                                depth);
    }
    return;
  }
  float depth = (mode & kQuadDrawNearer) ? kNearerDepth
                : QuadsWithoutDepthTest  ? kDepthWithoutTest
                                         : kDepthWithTest;
  RendererOps.RenderQuadLit(xLeft, xRight, yTop, yBottom, uv.uLeft, uv.uRight, vTop, vBottom, colour, depth);
}

void CGuiQuad::Draw(int mode) {
  uint32_t frame = FrameCounter();
  if (frame < startFrame) return;
  // Runs before the test below, since it sets or clears the hidden bit.
  UpdateBlink(frame);
  if (!texture || (state & kQuadHidden)) return;
  Render(frame, static_cast<float>(rect.left), static_cast<float>(rect.right), static_cast<float>(rect.top),
         static_cast<float>(rect.bottom), uv.vTop, uv.vBottom, mode);
}

// Draws the part between visibleTop and visibleBottom, shifted by offset, with topCut and
// bottomCut taken off the texture's v range. The result is 0 only while the start frame is still
// to come; a hidden or fully cut quad gives 1.
int CGuiQuad::DrawScrolled(int offset, int mode) {
  if (visibleTop >= visibleBottom) return 1;
  uint32_t frame = FrameCounter();
  if (frame < startFrame) return 0;
  UpdateBlink(frame);
  if (!texture || (state & kQuadHidden)) return 1;
  Render(frame, static_cast<float>(rect.left), static_cast<float>(rect.right),
         static_cast<float>(offset + visibleTop), static_cast<float>(offset + visibleBottom),
         uv.vTop + topCut, uv.vBottom - bottomCut, mode);
  return 1;
}

CGuiQuadList::~CGuiQuadList() {
  Clear();
  // free runs no destructors, so Clear has to come first.
  free(m_data);
}

void CGuiQuadList::Reserve(int count) {
  if (count <= m_capacity) return;
  int64_t capacity = std::max<int64_t>({count, int64_t{m_capacity} * 2, 8});
  auto* data = static_cast<CGuiQuad*>(AllocZeroedArray(capacity, sizeof(CGuiQuad)));
  // The bytes move and the old block is freed without destructors, so texture and sample
  // references pass over uncounted.
  if (m_size) memcpy(static_cast<void*>(data), static_cast<const void*>(m_data), sizeof(CGuiQuad) * m_size);
  free(m_data);
  m_data = data;
  m_capacity = static_cast<int32_t>(capacity);
}

CGuiQuad& CGuiQuadList::Add(const CGuiRect& rect) {
  Reserve(m_size + 1);
  return *::new (&m_data[m_size++]) CGuiQuad(rect);
}

// Returns the index of the first copy; a null colour keeps each quad's own.
int CGuiQuadList::AddCopies(const CGuiQuadList& from, const uint32_t* colour) {
  const int first = m_size;
  Reserve(m_size + from.m_size);
  for (int i = 0; i < from.m_size; ++i)
    ::new (&m_data[m_size++]) CGuiQuad(from.m_data[i], colour ? *colour : from.m_data[i].colour);
  return first;
}

void CGuiQuadList::Clear() {
  for (int i = 0; i < m_size; ++i) m_data[i].~CGuiQuad();
  m_size = 0;
}

void CentreRectOnScreen(CGuiRect* out, int width, int height) {
  // Halves are cut toward zero: a height of 101 on a screen of 600 gives top 249 and bottom 350.
  out->left = static_cast<int32_t>((RendererOps.screenWidthF - static_cast<float>(width)) / 2.0f);
  out->top = static_cast<int32_t>((RendererOps.screenHeightF - static_cast<float>(height)) / 2.0f);
  out->right = out->left + width;
  out->bottom = out->top + height;
}
