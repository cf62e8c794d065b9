// The "Slots", "Lights" and "Animation" blocks of a mesh text file: attachment points with the
// point tables and missile flags, spot and omni lights, and a part's per-frame keys.
#include <cmath>
#include <cstring>
#include <string>

#include "graphics/matrix.h"
#include "graphics/mesh_object.h"
#include "graphics/model_lines.h"
#include "graphics/object_model.h"

namespace {

// The test is strictly greater, so version 132 itself still reads the older lines.
constexpr int kNewFormatVersion = 132;  // plug-in versions above it write the newer lines
// Both factors lie next to 128 / pi (40.743665), which makes a full turn 256 steps. They are not
// interchangeable: pi times this one lands just above 128, pi times the next just below, so a
// truncated byte can differ.
constexpr double kRadiansToSteps = 40.74369812011719;
constexpr double kAngleToSteps = 40.7436637878418;
// Caps the translation and scale lists, which grow by appending; the rotation list is sized by the
// block's frame count instead.
constexpr int kMaxKeys = 65536;  // frames are 16-bit

// Fixed point with 8 fraction bits: 1.5 becomes 384. The 16-bit result holds -128 up to just under
// 128 model units.
int16_t Fixed(float v) { return static_cast<int16_t>(TruncModelValue(static_cast<double>(v) * 256.0)); }
// Keeping the low 8 bits wraps an angle into one turn of 256 steps, so -64 becomes 192.
uint8_t LowByte(double v) { return static_cast<uint8_t>(TruncModelValue(v)); }
// Puts e0 in the low half and e1 in the high half, both in 1/256 units: (0.5, 2) gives 0x02000080.
// The halves are added, not masked, so a negative e0 borrows one from the high half. Unsigned
// arithmetic keeps the wrap defined.
int32_t PackPair(float e0, float e1) {
  return static_cast<int32_t>(static_cast<uint32_t>(TruncModelValue(e0 * 256.0)) -
                              static_cast<uint32_t>(TruncModelValue(e1 * -256.0)) * 65536u);
}

// "{" next, then `count` lines each accepted by `line`, then "}".
template <class Line>
int ReadCountedBlock(CStream& stream, int count, Line line) {
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  // A count of zero or less reads no lines, so the closing brace must follow at once.
  for (int i = 0; i < count; ++i) {
    ReadModelLine(stream);
    if (!line()) return 0;
  }
  // A block with more lines than its count fails here, because the next line is not the brace.
  ReadModelLine(stream);
  return ModelLineIs("}") ? 1 : 0;
}

// The model's y axis runs opposite to the file's, so y changes sign here; callers pass the value
// as written.
void SetPosition(AttachPoint& point, float x, float y, float z) {
  point.x = Fixed(x);
  point.y = Fixed(-y);
  point.z = Fixed(z);
}

// What a slot row adds besides its attachment point.
enum SlotAlso { eNothing, ePointTable1, eMissileFlag, ePointTable2 };

struct SlotRow {
  const char* names[2];  // two-letter names
  int count;             // numbered 1..count; 1 for an unnumbered name
  // Index in attachPoints for number 1; number n lands at firstPoint + n - 1.
  int firstPoint;
  // In newer lines this also decides how many numbers belong to the kind: 6 for 3, 7 for 7,
  // otherwise 3.
  uint32_t kind;
  // Count of numbers that follow the kind's own in a newer line.
  int extra;
  SlotAlso also;
};

// The index ranges must not overlap: TR number 3 fills point 20 + 3 - 1 = 22. Points 12 to 19 have
// no row because SetSpotLight writes 12 to 15 and SetOmniLight 16 to 19.
const SlotRow kSlotRows[] = {
    {{"PR", nullptr}, 1, 46, 3, 0, eNothing},     {{"MV", nullptr}, 1, 47, 3, 0, eNothing},
    {{"LN", nullptr}, 1, 48, 3, 0, eNothing},     {{"BC", "SC"}, 4, 0, 7, 0, ePointTable1},
    {{"MI", nullptr}, 4, 4, 3, 0, eMissileFlag},  {{"SS", nullptr}, 4, 8, 3, 0, ePointTable2},
    {{"TR", nullptr}, 4, 20, 3, 0, eNothing},     {{"WT", nullptr}, 4, 32, 1, 0, eNothing},
    {{"HT", nullptr}, 4, 24, 1, 1, eNothing},     {{"SM", nullptr}, 4, 28, 1, 0, eNothing},
    {{"CH", nullptr}, 2, 36, 1, 0, eNothing},     {{"ST", nullptr}, 2, 38, 1, 0, eNothing},
    {{"SE", nullptr}, 2, 40, 1, 0, eNothing},     {{"SK", nullptr}, 2, 42, 1, 0, eNothing},
    {{"IN", nullptr}, 1, 44, 1, 0, eNothing},     {{"CE", nullptr}, 1, 45, 1, 0, eNothing},
    {{"SL", nullptr}, 1, 49, 1, 2, eNothing},
};

bool RowNamed(const SlotRow& row, char a, char b) {
  for (const char* name : row.names)
    if (name && name[0] == a && name[1] == b) return true;
  return false;
}

// The point tables and the missile flag of a row for slot number n (1..4).
void ApplyAlso(CMeshObject* model, CMeshPart* part, const SlotRow& row, int n, float x, float y, float z) {
  // The tables keep plain floats in model units, with y negated like the attachment point.
  // DrawChild later mounts attached objects at pointTable1. Both callers check n against the row's
  // count, which keeps n - 1 within 0..3.
  if (row.also == ePointTable1 || row.also == ePointTable2) {
    float* entry = (row.also == ePointTable1 ? model->pointTable1 : model->pointTable2)[n - 1];
    entry[0] = x;
    entry[1] = -y;
    entry[2] = z;
  } else if (row.also == eMissileFlag) {
    // Number 3 sets the first flag shifted by 2, the bit DrawEquipment tests before it looks for
    // equipment in that slot.
    part->flags |= kPartMissileFlag1 << (n - 1);
  }
}

// The values a slot line of the block left; numbers that do not parse keep them.
struct SlotValues {
  // Thirteen is the largest count ReadNewSlotLine scans, and it passes the address of every
  // element.
  float f[13];
  // Written by the older lines alone; newer ones take the number from the name.
  int slot;
};

// Newer lines: a two-letter name (slot 1) or a name with its digit at position 5.
bool ReadNewSlotLine(CMeshObject* model, CMeshPart* part, SlotValues& v) {
  // Zeroed so that a line cut short gives a number of -48, which no row accepts.
  char name[3] = {};
  ScanModelText(ModelLineFrom(5), "%c%c%c", &name[0], &name[1], &name[2]);
  bool twoLetters = name[2] == ',' || name[2] == ' ';
  int n = twoLetters ? 1 : name[2] - '0';
  const SlotRow* row = nullptr;
  // A name without a digit matches a numbered row too and then means number 1, so a bare MI fills
  // point 4. A name with a digit needs a row that has several points: PR1 is refused.
  for (const SlotRow& r : kSlotRows)
    if (RowNamed(r, name[0], name[1]) && (twoLetters || (r.count > 1 && n >= 1 && n <= r.count))) {
      row = &r;
      break;
    }
  if (!row) return false;
  // HT reads 3 + 1 = 4 numbers, SL 3 + 2 = 5 and BC 7.
  int count = (row->kind == 3 ? 6 : row->kind == 7 ? 7 : 3) + row->extra;
  // Keeps the conversions in the format within the thirteen addresses passed below.
  if (count < 3 || count > 13) return false;
  std::string format = "%f";
  for (int i = 1; i < count; ++i) format += ",%f";
  float* f = v.f;
  // The numbers start after the name and one separator character, hence one position later when
  // the name has a digit. Addresses beyond the format's conversions are ignored.
  ScanModelText(ModelLineFrom(twoLetters ? 8 : 9), format.c_str(), &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                &f[7], &f[8], &f[9], &f[10], &f[11], &f[12]);
  AttachPoint& point = model->attachPoints[row->firstPoint + n - 1];
  // A newer line resets the kind, angles and packed pair first, so nothing of an earlier line for
  // the same point remains in them.
  point.kindBits = row->kind;
  point.extraCount = static_cast<uint8_t>(row->extra);
  point.heading = 0;
  point.angle = 180;
  point.packedPair = 0;
  SetPosition(point, f[0], f[1], f[2]);
  // The extras start after the kind's own numbers: for SL these are f[3] and f[4].
  int own = count - row->extra;
  if (row->kind == 3 || row->kind == 7) {
    point.second[0] = Fixed(f[3]);
    point.second[1] = Fixed(-f[4]);
    point.second[2] = Fixed(f[5]);
    // Direction from the first point to the second. The differences use y as written, so the
    // negative factor mirrors the turn: a second point straight along the file's +y gives -64,
    // stored as 192.
    point.heading = LowByte(atan2(static_cast<double>(f[4] - f[1]), static_cast<double>(f[3] - f[0])) * -kRadiansToSteps);
  }
  if (row->kind == 7) point.angle = LowByte(f[6] * kAngleToSteps);
  for (int e = 0; e < row->extra && e < 2; ++e) point.extra[e] = f[own + e];
  // Index 49 belongs to the SL row, the one row with two extras to pack.
  if (row->firstPoint == 49) point.packedPair = PackPair(point.extra[0], point.extra[1]);
  ApplyAlso(model, part, *row, n, f[0], f[1], f[2]);
  return true;
}

// Older lines: "%c%c,%d" and six to eight numbers; every row of the name applies.
bool ReadOldSlotLine(CMeshObject* model, CMeshPart* part, SlotValues& v) {
  char a = 0, b = 0;
  float* f = v.f;
  // The result counts the two letters and the slot number too, so 9, 10 and 11 mean six, seven and
  // eight numbers.
  int values = ScanModelText(ModelLineFrom(5), "%c%c,%d,%f,%f,%f,%f,%f,%f,%f,%f", &a, &b, &v.slot, &f[0], &f[1],
                             &f[2], &f[3], &f[4], &f[5], &f[6], &f[7]);
  uint8_t angle = 128;
  int32_t packed = 0;
  // With eight numbers the last two are a pair and the angle stays 128; with seven the last one is
  // the angle.
  if (values >= 11)
    packed = PackPair(f[6], f[7]);
  else if (values == 10)
    angle = LowByte(f[6] * kAngleToSteps);
  uint8_t heading = LowByte(atan2(static_cast<double>(f[4] - f[1]), static_cast<double>(f[3] - f[0])) * -kRadiansToSteps);
  bool applied = false;
  for (const SlotRow& row : kSlotRows) {
    if (!RowNamed(row, a, b)) continue;
    // Rows with a single point accept 0 as well as 1 for their number.
    int n = v.slot == 0 && row.count == 1 ? 1 : v.slot;
    if (n < 1 || n > row.count) continue;
    AttachPoint& point = model->attachPoints[row.firstPoint + n - 1];
    SetPosition(point, f[0], f[1], f[2]);
    point.packedPair = packed;
    point.heading = heading;
    point.angle = angle;
    // Older lines carry no kind; they clear the lowest bit and leave the others as they were.
    point.kindBits &= ~1u;
    ApplyAlso(model, part, row, n, f[0], f[1], f[2]);
    applied = true;
  }
  // A name or number that fits no row makes the whole block fail.
  return applied;
}

}  // namespace

int CMeshObject::ReadSlots(CStream& stream, CMeshPart* part) {
  // The count stands on the current line, so it must be taken before ReadCountedBlock moves to the
  // next one.
  int count = ParseModelInt(ModelLineFrom(6));
  // One set of values serves the whole block; that is what lets a line inherit numbers from the
  // line before it.
  SlotValues values{};
  bool newer = plugInVersion > kNewFormatVersion;
  return ReadCountedBlock(stream, count, [&] {
    if (!ModelLineStartsWith("Slot")) return false;
    return newer ? ReadNewSlotLine(this, part, values) : ReadOldSlotLine(this, part, values);
  });
}

namespace {

// A spot light's two points as written (y not yet negated) and its other values.
struct SpotLine {
  float p1[3], p2[3];
  float colour[3];
  // The angle is in radians, as tanf takes it. Newer lines have no width and leave it 0.
  float angle, width, strength;
};

float Largest(float a, float b) { return a > b ? a : b; }
float Smallest(float a, float b) { return a < b ? a : b; }

// Expects k in 1..4, which ReadLightLine checks. Writing attachment point 11 + k also marks the
// light as present, since the drawing code tests that point's x.
void SetSpotLight(CMeshObject* model, int k, const SpotLine& s, bool oldForm) {
  SpotLight& light = model->spotLights[k - 1];
  SetPosition(model->attachPoints[11 + k], s.p1[0], s.p1[1], s.p1[2]);
  light.position[0] = s.p1[0];
  light.position[1] = -s.p1[1];
  light.position[2] = s.p1[2];
  for (int c = 0; c < 3; ++c) light.colour[c] = s.colour[c];
  float dx = s.p2[0] - s.p1[0], dy = s.p2[1] - s.p1[1], dz = s.p2[2] - s.p1[2];
  float ax = fabsf(dx), ay = fabsf(dy), az = fabsf(dz);
  float high = Largest(ax, Largest(ay, az)), low = Smallest(ax, Smallest(ay, az));
  float mid = ax + ay + az - high - low;
  // Approximates the distance without a square root: largest plus half the middle plus a quarter
  // of the smallest. Offsets of 3, 4 and 0 give 4 + 1.5 + 0 = 5.5, where the true length is 5.
  light.reach = high + mid / 2.0f + low / 4.0f;
  // Unlike a slot's heading this one keeps the file's sense of y; DrawBeam subtracts the sine for
  // y to make up for it.
  light.heading = LowByte(atan2(static_cast<double>(dy), static_cast<double>(dx)) * kRadiansToSteps);
  // Half the beam's spread per unit of reach: an angle of pi / 2 gives 1, so each far corner lies
  // as far sideways as the beam is long.
  light.cone = tanf(s.angle / 2.0f);
  light.width = oldForm ? s.width * light.reach / 2.0f : 0.0f;
  // Once the points are clearly apart in x and y, the slope is the rise over an approximate
  // horizontal length: offsets 2, 0 and 1 give 0.5.
  light.slope = dx * dx + dy * dy < 0.001f ? dy * 10000.0f : dz / (Largest(ax, ay) + Smallest(ax, ay) / 2.0f);
  light.strength = s.strength;
}

// Uses attachment points 16 to 19 for k of 1..4 and marks the light present in the same way as a
// spot.
void SetOmniLight(CMeshObject* model, int k, const float* p, const float* colour, float strength) {
  OmniLight& light = model->omniLights[k - 1];
  SetPosition(model->attachPoints[15 + k], p[0], p[1], p[2]);
  light.position[0] = p[0];
  light.position[1] = -p[1];
  light.position[2] = p[2];
  for (int c = 0; c < 3; ++c) light.colour[c] = colour[c];
  light.strength = strength;
}

// Newer lines carry no light number, so lights are numbered in the order they are read, spots and
// omnis apart.
struct LightCounts {
  int spots = 0, omnis = 0;
};

// A light line; false fails the file (a light number outside 1..4).
bool ReadLightLine(CMeshObject* model, bool newer, LightCounts& counts) {
  bool spot = ModelLineStartsWith("Light");
  if (!spot && !ModelLineStartsWith("Omni")) return false;
  SpotLine s{};
  float p[3] = {}, colour[3] = {}, strength = 0.0f;
  char name[4];
  int number = 0;
  if (spot) {
    // The two forms differ in order as well as length: newer lines give the colour before the
    // angle and strength, older ones after. A full match is 4 characters and 11 numbers, or 13
    // numbers.
    bool parsed = newer ? ScanModelText(ModelLineFrom(6), "%c%c%c%c, %f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &name[0],
                                        &name[1], &name[2], &name[3], &s.p1[0], &s.p1[1], &s.p1[2], &s.p2[0],
                                        &s.p2[1], &s.p2[2], &s.colour[0], &s.colour[1], &s.colour[2], &s.angle,
                                        &s.strength) == 15
                        : ScanModelText(ModelLineFrom(6), "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &number,
                                        &s.p1[0], &s.p1[1], &s.p1[2], &s.p2[0], &s.p2[1], &s.p2[2], &s.angle,
                                        &s.width, &s.strength, &s.colour[0], &s.colour[1], &s.colour[2]) == 13;
    // An incomplete line is skipped without failing, yet it still uses up one line of the block's
    // count. It takes no light number.
    if (!parsed) return true;
    if (newer) number = ++counts.spots;
    // In the newer form a fifth complete spot line ends up here.
    if (number < 1 || number > 4) return false;
    SetSpotLight(model, number, s, !newer);
    return true;
  }
  // Older omni lines put the strength before the colour, newer ones after it.
  bool parsed = newer ? ScanModelText(ModelLineFrom(5), "%c%c%c%c, %f,%f,%f,%f,%f,%f,%f", &name[0], &name[1],
                                      &name[2], &name[3], &p[0], &p[1], &p[2], &colour[0], &colour[1], &colour[2],
                                      &strength) == 11
                      : ScanModelText(ModelLineFrom(5), "%d,%f,%f,%f,%f,%f,%f,%f", &number, &p[0], &p[1], &p[2],
                                      &strength, &colour[0], &colour[1], &colour[2]) == 8;
  if (!parsed) return true;
  if (newer) number = ++counts.omnis;
  if (number < 1 || number > 4) return false;
  SetOmniLight(model, number, p, colour, strength);
  return true;
}

}  // namespace

int CMeshObject::ReadLights(CStream& stream) {
  int count = ParseModelInt(ModelLineFrom(7));
  bool newer = plugInVersion > kNewFormatVersion;
  // Lives for one block, so numbering restarts at 1 with the next block.
  LightCounts counts;
  return ReadCountedBlock(stream, count, [&] { return ReadLightLine(this, newer, counts); });
}

namespace {

using Matrix = float[4][4];

void SetIdentity(Matrix m) {
  // sizeof must name the type: the parameter m is a pointer, and its own size would clear too
  // little.
  memset(m, 0, sizeof(Matrix));
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
}

// a x b of two affine matrices, rows as points.
void Product(const Matrix a, const Matrix b, Matrix out) {
  // The work goes through a local copy, so out may be the same matrix as a or b; ReadRotationKey
  // relies on this.
  float result[4][4];
  memcpy(result, b, sizeof result);
  MatrixMultiply(&result[0][0], &a[0][0]);
  memcpy(out, result, sizeof result);
}

// The previous key of each list in an "Animation" block.
struct KeyState {
  int rotationFrame = 0;
  // Has no initial value here; ReadAnimation sets it to the identity before the first key. It
  // stays in the file's axes, unmirrored.
  Matrix orientation;
  int translationFrame = 0;
  // Kept with y already negated, ready to interpolate from.
  float translation[3] = {0, 0, 0};
  int scaleFrame = 0;
  float scale[3] = {1, 1, 1};
};

// The turn by `angle` about the axis: Z(h), Y(e), X(-angle), Y(-e), Z(-h) on the identity.
void AxisTurn(float ax, float ay, float az, float angle, Matrix out) {
  float rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // For an axis along z the heading has no meaning, so it is fixed at 0. The axis need not have
  // unit length, since just ratios of its components are used.
  float h = (fabsf(ay) > 1e-6f || fabsf(ax) > 1e-6f) ? atan2f(ay, ax) : 0.0f;
  float e = atan2f(-az, sqrtf(ax * ax + ay * ay));
  RotateMatrixZ(rows, h);
  RotateMatrixY(rows, e);
  RotateMatrixX(rows, -angle);
  RotateMatrixY(rows, -e);
  RotateMatrixZ(rows, -h);
  SetIdentity(out);
  for (int r = 0; r < 3; ++r) memcpy(out[r], rows[r], sizeof rows[r]);
}

// Y x A x Y with Y = diag(1, -1, 1, 1): the mirror of the file's y axis.
void StoreMirrored(const Matrix a, MeshKeyMatrix& key) {
  // Entries in row 1 or column 1 change sign, except [1][1], where the two signs cancel.
  const float y[4] = {1, -1, 1, 1};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) key.m[r][c] = y[r] * a[r][c] * y[c];
}

bool ReadRotationKey(CMeshPart* part, int frames, KeyState& keys) {
  int f = 0;
  float ax = 0, ay = 0, az = 0, angle = 0;
  ScanModelText(ModelLineFrom(12), "%d,%f,%f,%f,%f", &f, &ax, &ay, &az, &angle);
  if (f < 0 || f >= frames) return false;
  // Sized to the full frame count so that entries can be written by frame number.
  part->rotationKeys.SetSize(frames);
  // A key at frame 0 restarts from the identity; its axis and angle are not used.
  if (f == 0) {
    SetIdentity(keys.orientation);
    SetIdentity(part->rotationKeys[0].m);
  } else if (f > keys.rotationFrame) {
    int p = keys.rotationFrame;
    Matrix step;
    // The key's angle is relative to the previous key and is shared evenly: 1.0 from frame 0 to
    // frame 10 turns 0.1 per frame, filling entries 1 to 10.
    AxisTurn(ax, ay, az, angle / static_cast<float>(f - p), step);
    for (int frame = p + 1; frame <= f; ++frame) {
      Product(keys.orientation, step, keys.orientation);
      StoreMirrored(keys.orientation, part->rotationKeys[frame]);
    }
  }
  keys.rotationFrame = f;
  return true;
}

// Room for the keys from the last frame to f, within the 16-bit frame range.
bool RoomForKeys(const CGrowableArray<MeshKeyTriple>& list, int last, int f) {
  // Widened to 64 bits so the subtraction cannot overflow. From frame 10 to 25 adds 15 keys; a key
  // at frame 0 adds one.
  int64_t added = f == 0 ? 1 : (f > last ? static_cast<int64_t>(f) - last : 0);
  return list.GetSize() + added <= kMaxKeys;
}

bool ReadTranslationKey(CMeshPart* part, KeyState& keys) {
  int f = 0;
  float x = 0, y = 0, z = 0;
  ScanModelText(ModelLineFrom(11), "%d,%f,%f,%f", &f, &x, &y, &z);
  if (!RoomForKeys(part->translationKeys, keys.translationFrame, f)) return false;
  const float t[3] = {x, -y, z};
  float* v = keys.translation;
  if (f == 0) {
    part->translationKeys.Add(MeshKeyTriple{{t[0], t[1], t[2]}});
  } else if (f > keys.translationFrame) {
    int span = f - keys.translationFrame;
    // Starts at 1 because the previous key already has its entry. From 0 at frame 4 to 8 at frame
    // 8 the entries are 2, 4, 6 and 8.
    for (int k = 1; k <= span; ++k) {
      MeshKeyTriple key;
      for (int c = 0; c < 3; ++c) key.value[c] = v[c] + static_cast<float>(k) * (t[c] - v[c]) / static_cast<float>(span);
      part->translationKeys.Add(key);
    }
  }
  // Runs even when no entry was added: a repeated nonzero frame replaces the value the next span
  // starts from.
  memcpy(v, t, sizeof t);
  keys.translationFrame = f;
  return true;
}

// Step k of `span` from s to n: geometric, linear where the ratio has no real power (s is 0 or
// the signs differ).
float ScaleStep(float s, float n, int k, int span) {
  // From 1 to 4 over two frames the middle value is 4 to the power 0.5 = 2, where a straight line
  // would give 2.5.
  float t = static_cast<float>(k) / static_cast<float>(span);
  bool signsDiffer = (s < 0.0f && n > 0.0f) || (s > 0.0f && n < 0.0f);
  if (s == 0.0f || signsDiffer) return s + t * (n - s);
  return s * powf(n / s, t);  // a new value of 0 gives 0 at every step
}

bool ReadScaleKey(CMeshPart* part, KeyState& keys) {
  int f = 0;
  float n[3] = {0, 0, 0};
  ScanModelText(ModelLineFrom(9), "%d,%f,%f,%f", &f, &n[0], &n[1], &n[2]);
  if (!RoomForKeys(part->scaleKeys, keys.scaleFrame, f)) return false;
  if (f == 0) {
    part->scaleKeys.Add(MeshKeyTriple{{n[0], n[1], n[2]}});
  } else if (f > keys.scaleFrame) {
    int span = f - keys.scaleFrame;
    for (int k = 1; k <= span; ++k) {
      MeshKeyTriple key;
      // No sign change for y here: mirroring an axis leaves a scale along it unchanged.
      for (int c = 0; c < 3; ++c) key.value[c] = ScaleStep(keys.scale[c], n[c], k, span);
      part->scaleKeys.Add(key);
    }
  }
  memcpy(keys.scale, n, sizeof n);
  keys.scaleFrame = f;
  return true;
}

}  // namespace

int CMeshObject::ReadAnimation(CStream& stream, CMeshPart* part) {
  int index = 0, frames = 0;
  ScanModelText(ModelLineFrom(10), "%d,%d", &index, &frames);
  // The index selects one of four frame counts, and the limit on frames lets the count fit 16
  // bits.
  if (index < 0 || index > 3 || frames < 0 || frames > 65535) return 0;
  part->animation = index;
  frameCounts[index] = static_cast<uint16_t>(frames);
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  // Rotation, translation and scale lines may be mixed, because each list remembers its own last
  // frame and value.
  KeyState keys;
  SetIdentity(keys.orientation);
  // This block states no line count, so it is read up to its closing brace. Lines that start with
  // "Texture" are accepted and ignored; an unknown keyword fails the read.
  for (;;) {
    ReadModelLine(stream);
    bool ok;
    if (ModelLineIs("}"))
      return 1;
    else if (ModelLineStartsWith("TcbRotation"))
      ok = ReadRotationKey(part, frames, keys);
    else if (ModelLineStartsWith("Translation"))
      ok = ReadTranslationKey(part, keys);
    else if (ModelLineStartsWith("TcbScale"))
      ok = ReadScaleKey(part, keys);
    else
      ok = ModelLineStartsWith("Texture");
    if (!ok) return 0;
  }
}
