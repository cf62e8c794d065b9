// Resources of the Direct3D-8-like layer: vertex and index buffers, textures and the back-buffer surface.
#include <algorithm>
#include <cstring>

#include "platform/d3d_core.h"
#include "platform/soft_texture.h"
#include "platform/str_printf.h"

namespace pal::d3d {

namespace {

// What dynamic buffers hold after a discard: their old contents are gone.
constexpr uint8_t kDiscarded = 0xCD;
// Lock and both LockRect methods refuse a call with a bit outside this mask, so a new lock flag
// must be added here before they accept it.
constexpr uint32_t kKnownLockFlags = kLockReadOnly | kLockDiscard | kLockNoOverwrite | kLockNoDirtyUpdate;

// A rectangle of a width x height image: null is the whole image; an empty one or one reaching
// outside is refused.
bool ResolveRect(const Rect* rect, int width, int height, Rect* out) {
  *out = rect ? *rect : Rect{0, 0, width, height};
  // The strict comparisons refuse empty rectangles. In an 8 x 8 image {4, 4, 8, 8} passes, {4, 4,
  // 4, 8} is empty and {4, 4, 9, 8} reaches outside. *out is written even when the answer is
  // false.
  return out->left >= 0 && out->top >= 0 && out->left < out->right && out->top < out->bottom &&
         out->right <= width && out->bottom <= height;
}

}  // namespace

// --- buffers ---

Buffer::Buffer(std::shared_ptr<DeviceCore> core, std::string name, uint32_t length, uint32_t usage, Pool pool)
    : core_(std::move(core)), name_(std::move(name)), usage_(usage), pool_(pool), bytes_(length, 0) {
  // The destructor repeats this test on pool_, so the pool must stay as constructed or the shared
  // count drifts.
  if (pool_ == Pool::kDefault) ++core_->defaultPoolLive;
}

// The core's stream and indices are plain pointers that do not keep a buffer alive, so a dying
// buffer takes itself out of them; otherwise they would dangle. core_ keeps the core itself alive
// until this body has run.
Buffer::~Buffer() {
  DeviceCore& c = *core_;
  if (c.stream && static_cast<Buffer*>(c.stream) == this) c.stream = nullptr;
  if (c.indices && static_cast<Buffer*>(c.indices) == this) c.indices = nullptr;
  if (pool_ == Pool::kDefault) --c.defaultPoolLive;
  c.Log([&] { return name_ + " Release"; }, Result::kOk);
}

// Hands out a pointer straight into bytes_, so writes land at once and Unlock has nothing to copy.
// The size is only checked, not kept.
Result Buffer::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  DeviceCore& c = *core_;
  bool dynamic = usage_ & kUsageDynamic;
  // Discard and no-overwrite on a buffer that is not dynamic are not refused: the old contents
  // stay, and only the log line tells of it.
  bool plain = !dynamic && (flags & (kLockDiscard | kLockNoOverwrite));
  auto line = [&] {
    return StrPrintf("%s Lock %u %u %s%s", name_.c_str(), offset, size, LockFlagNames(flags).c_str(),
                     plain ? " (plain lock: not dynamic)" : "");
  };
  // Cleared before the checks, so a refused lock leaves the caller null and not a stale pointer.
  if (data) *data = nullptr;
  const char* why = nullptr;
  // The first reason found wins, and the knob is asked only when the checks before it pass. With
  // 64 bytes, offset 48 and size 16 pass while size 17 is refused; size 0 skips the range check.
  // The sum is made in 64 bits so that it cannot wrap.
  if (!data)
    why = "no result";
  else if (locked_)
    why = "already locked";
  else if (c.hooks->Fails("Lock"))
    why = "knob";
  else if ((flags & ~kKnownLockFlags) || ((flags & kLockDiscard) && (flags & kLockNoOverwrite)))
    why = "flags";
  else if (offset >= Length())
    why = "offset past the end";
  else if (size != 0 && static_cast<uint64_t>(offset) + size > Length())
    why = "range past the end";
  if (why) return c.Log(line, Result::kInvalidCall, why);
  // The whole buffer is filled, whatever range was asked for.
  if (dynamic && (flags & kLockDiscard)) std::fill(bytes_.begin(), bytes_.end(), kDiscarded);
  *data = bytes_.data() + offset;
  locked_ = true;
  return c.Log(line, Result::kOk);
}

Result Buffer::Unlock() {
  DeviceCore& c = *core_;
  auto line = [&] { return name_ + " Unlock"; };
  if (!locked_) return c.Log(line, Result::kInvalidCall, "not locked");
  // Cleared before the knob is asked: a failure the knob forces still leaves the buffer unlocked.
  locked_ = false;
  return c.Log(line, c.hooks->Fails("Unlock") ? Result::kInvalidCall : Result::kOk);
}

VertexBuffer::VertexBuffer(std::shared_ptr<DeviceCore> core, std::string name, uint32_t length,
                           uint32_t usage, uint32_t fvf, Pool pool)
    : Buffer(std::move(core), std::move(name), length, usage, pool), fvf_(fvf) {}

IndexBuffer::IndexBuffer(std::shared_ptr<DeviceCore> core, std::string name, uint32_t length, uint32_t usage,
                         uint32_t format, Pool pool)
    : Buffer(std::move(core), std::move(name), length, usage, pool), format_(format) {}

// --- textures ---

struct Texture::LevelLock {
  bool locked = false;
  bool readOnly = false;
  bool staged = false;  // handed out a copy (read-only, or a pitch wider than the row)
  // The locked part after a null rectangle was resolved; UnlockRect writes the rows back there.
  Rect rect;
  int32_t pitch = 0;
  // Holds just the locked rectangle: byte 0 is its top-left texel, and rows are `pitch` bytes
  // apart.
  std::vector<uint8_t> copy;
};

Texture::Texture(std::shared_ptr<DeviceCore> core, std::string name, std::unique_ptr<SoftTexture> image,
                 uint32_t format, Pool pool)
    : core_(std::move(core)), name_(std::move(name)), image_(std::move(image)), format_(format), pool_(pool) {
  // One record per level, so different levels can be locked at the same time.
  locks_.resize(image_->Levels());
  if (pool_ == Pool::kDefault) ++core_->defaultPoolLive;
}

Texture::~Texture() {
  DeviceCore& c = *core_;
  // The same texture may sit in several stages, so the loop goes on after a match.
  for (Texture*& bound : c.textures)
    if (bound == this) bound = nullptr;
  if (pool_ == Pool::kDefault) --c.defaultPoolLive;
  c.Log([&] { return name_ + " Release"; }, Result::kOk);
}

uint32_t Texture::LevelCount() const { return static_cast<uint32_t>(image_->Levels()); }
uint32_t Texture::Width(uint32_t level) const { return level < LevelCount() ? image_->Width(level) : 0; }
uint32_t Texture::Height(uint32_t level) const { return level < LevelCount() ? image_->Height(level) : 0; }

// Gives out either the image's own texels or a staged copy, with bits at the rectangle's top-left
// texel in both cases. The record kept in locks_ tells UnlockRect which it was.
Result Texture::LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) {
  DeviceCore& c = *core_;
  auto line = [&] {
    return StrPrintf("%s LockRect %u %s %s", name_.c_str(), level, RectText(rect).c_str(),
                     LockFlagNames(flags).c_str());
  };
  if (locked) *locked = {};
  Rect r;
  const char* why = nullptr;
  // The level test has to come before locks_[level] and the level's size are read.
  if (!locked)
    why = "no result";
  else if (level >= LevelCount())
    why = "no such level";
  else if (locks_[level].locked)
    why = "already locked";
  else if (c.hooks->Fails("LockRect"))
    why = "knob";
  else if (flags & ~kKnownLockFlags)
    why = "flags";
  else if (!ResolveRect(rect, image_->Width(level), image_->Height(level), &r))
    why = "rectangle";
  if (why) return c.Log(line, Result::kInvalidCall, why);

  LevelLock& l = locks_[level];
  int bpp = TexelBytes(image_->Format());
  int levelPitch = image_->Pitch(level);
  // With 4-byte texels and a pitch of 64, left 2 and top 3 start 3 * 64 + 2 * 4 = 200 bytes into
  // the level.
  uint8_t* first =
      image_->Texels(level) + static_cast<size_t>(r.top) * levelPitch + static_cast<size_t>(r.left) * bpp;
  l = LevelLock{true, (flags & kLockReadOnly) != 0, false, r, levelPitch, {}};
  // A read-only lock gets a copy so that stray writes miss the image; extra pitch needs one
  // because the image's own rows cannot be spread apart.
  l.staged = l.readOnly || c.hooks->knobs.extraTexturePitch != 0;
  if (l.staged) {
    // Built on the full level pitch even for a narrow rectangle: pitch 64 with 16 extra gives 80,
    // so three rows take 240 bytes and row 1 starts at byte 80.
    l.pitch = levelPitch + static_cast<int32_t>(c.hooks->knobs.extraTexturePitch);
    int rows = r.bottom - r.top, rowBytes = (r.right - r.left) * bpp;
    l.copy.assign(static_cast<size_t>(l.pitch) * rows, 0);
    for (int y = 0; y < rows; ++y)
      std::memcpy(&l.copy[static_cast<size_t>(y) * l.pitch], first + y * levelPitch, rowBytes);
    *locked = {l.pitch, l.copy.data()};
  } else {
    *locked = {levelPitch, first};
  }
  return c.Log(line, Result::kOk);
}

// A direct lock has already written in place, so only a staged writable one copies rows back.
Result Texture::UnlockRect(uint32_t level) {
  DeviceCore& c = *core_;
  auto line = [&] { return StrPrintf("%s UnlockRect %u", name_.c_str(), level); };
  if (level >= LevelCount() || !locks_[level].locked) return c.Log(line, Result::kInvalidCall, "not locked");
  LevelLock& l = locks_[level];
  if (l.staged && !l.readOnly) {
    int bpp = TexelBytes(image_->Format());
    int levelPitch = image_->Pitch(level);
    const Rect& r = l.rect;
    uint8_t* first =
        image_->Texels(level) + static_cast<size_t>(r.top) * levelPitch + static_cast<size_t>(r.left) * bpp;
    // Source and target advance by different pitches, and only the texels of the row are copied;
    // whatever the caller wrote into the padding is dropped.
    for (int y = 0; y < r.bottom - r.top; ++y)
      std::memcpy(first + y * levelPitch, &l.copy[static_cast<size_t>(y) * l.pitch],
                  (r.right - r.left) * bpp);
  }
  // Comes after the copy back, so that it works on the new texels. It runs for every writable
  // lock, changed or not.
  if (!l.readOnly) image_->Commit(level);
  // Ends the lock and frees the staged copy, so the pointer handed out for it is dead from here
  // on.
  l = LevelLock{};
  return c.Log(line, c.hooks->Fails("UnlockRect") ? Result::kInvalidCall : Result::kOk);
}

// --- the back-buffer surface ---

Surface::Surface(std::shared_ptr<DeviceCore> core, std::string name)
    : core_(std::move(core)), name_(std::move(name)) {
  ++core_->defaultPoolLive;
}

Surface::~Surface() {
  // Only the surface that holds the lock clears the shared flag; another one going away leaves it
  // set.
  if (locked_) core_->backLocked = false;
  --core_->defaultPoolLive;
  core_->Log([&] { return name_ + " Release"; }, Result::kOk);
}

uint32_t Surface::Width() const { return static_cast<uint32_t>(core_->back.width); }
uint32_t Surface::Height() const { return static_cast<uint32_t>(core_->back.height); }
uint32_t Surface::Format() const { return core_->back.format; }

// The lock is noted twice: locked_ says that this surface holds it, backLocked that the shared
// back buffer is taken, which stops a second surface from locking it too.
Result Surface::LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) {
  DeviceCore& c = *core_;
  auto line = [&] {
    return StrPrintf("%s LockRect %s %s", name_.c_str(), RectText(rect).c_str(),
                     LockFlagNames(flags).c_str());
  };
  if (locked) *locked = {};
  BackBuffer& b = c.back;
  Rect r;
  const char* why = nullptr;
  if (!locked)
    why = "no result";
  else if (!(c.params.flags & kPresentLockableBackBuffer))
    why = "back buffer not lockable";
  else if (c.backLocked)
    why = "already locked";
  else if (c.hooks->Fails("LockRect"))
    why = "knob";
  else if (flags & ~kKnownLockFlags)
    why = "flags";
  else if (!ResolveRect(rect, b.width, b.height, &r))
    why = "rectangle";
  if (why) return c.Log(line, Result::kInvalidCall, why);

  int bpp = ColorFormatBytes(b.format), pitch = b.Pitch();
  readOnly_ = (flags & kLockReadOnly) != 0;
  rect_ = r;
  // Unlike a texture's staged copy, this one keeps whole rows, so both branches report the back
  // buffer's own pitch and add the left offset.
  if (readOnly_) {
    // A copy of the rows: writes through a read-only lock never reach the surface.
    copy_.assign(b.Row(r.top), b.Row(r.top) + static_cast<size_t>(r.bottom - r.top) * pitch);
    *locked = {pitch, copy_.data() + static_cast<size_t>(r.left) * bpp};
  } else {
    *locked = {pitch, b.Row(r.top) + static_cast<size_t>(r.left) * bpp};
  }
  locked_ = true;
  c.backLocked = true;
  return c.Log(line, Result::kOk);
}

Result Surface::UnlockRect() {
  DeviceCore& c = *core_;
  auto line = [&] { return name_ + " UnlockRect"; };
  // Tests this surface's own flag, so it cannot end a lock that another surface took.
  if (!locked_) return c.Log(line, Result::kInvalidCall, "not locked");
  locked_ = false;
  c.backLocked = false;
  copy_.clear();
  return c.Log(line, c.hooks->Fails("UnlockRect") ? Result::kInvalidCall : Result::kOk);
}

}  // namespace pal::d3d
