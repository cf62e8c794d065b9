// The effect object: its text file with the key and type tables, its binary body, the footprint
// masks of its boxes, its texture lookups and the two effect kinds of the model loader.
#include "graphics/effect_object.h"

#include <cstring>
#include <string>

#include "core/stream.h"
#include "graphics/model_body_io.h"
#include "graphics/model_footprint.h"
#include "graphics/model_lines.h"
#include "graphics/texture.h"
#include "platform/str_printf.h"

namespace {

// Loads effect models from text or binary and writes the binary form. In the text path
// ReadEffectFile checks the header, and ReadEffectBlock hands each line to the reader that kKeys
// names for it, recursing for nested objects. The text functions share one current model line, so
// each must leave it where its caller expects it. In the binary path ReadAtDepth and ReadBody
// recurse over the parts and must take the fields in the order WriteBody and WriteModel put them.
// Two stateless kind objects connect both paths to the model loader.
constexpr const char* kTypeNames[] = {"Explosion", "Track",   "ScaleableObject",  "MappedExplosion", "FlatExplosion",
                                      "Laser",     "LaserWall", "Shockwave",      "line",            "ElectricalCannon",
                                      "Lighting",  "Smoke",   "Kilwater"};
// The position gives the stored number, index + 1, so "Const" is 1 and "Random" is 4; 0 remains
// for an effect without light. Reordering the names would change what GetLightFactor computes.
constexpr const char* kLightTypeNames[] = {"Const", "Pyramid", "Trapezium", "Random"};
// A part's record is at least the header, the fixed body, two name lengths, its part count and
// its layer: a part count beyond what that many records could fill is refused.
constexpr int kFixedBodyBytes = 164;
// The fixed body is 41 values of four bytes, 164 in all, and the 16 are four more integers. A
// field added to WriteBody and ReadFixedBody changes the 164 too.
constexpr int kSmallestRecord = kModelHeaderSize + kFixedBodyBytes + 16;

// The first word of a value (up to a blank); the index of the name it equals without case, else -1.
template <size_t N>
int FindName(const char* value, const char* const (&names)[N]) {
  while (*value == ' ' || *value == '\t') ++value;
  size_t length = strcspn(value, " \t");
  // Comparing the lengths first keeps "LaserWall" from matching "Laser", while "laser 3" still
  // does, since only the first word counts.
  for (size_t i = 0; i < N; ++i)
    if (strlen(names[i]) == length && strncasecmp(value, names[i], length) == 0) return static_cast<int>(i);
  return -1;
}

// The vertical axis points up: 0.25 gives left -0.25, top 0.25, right 0.25, bottom -0.25.
void SetRectangle(float out[4], float halfWide) {
  out[0] = -halfWide, out[1] = halfWide, out[2] = halfWide, out[3] = -halfWide;
}

// Used by the text path only. Frames, scale, texture and parts are not touched and keep the values
// of a new object. The layer -1 marks "not given" until ReadEffectBlock replaces it.
void SetDefaults(CEffectObject& e) {
  e.type = 0, e.lightType = 0, e.timeStart = 0, e.timeEndMargin = 0;
  SetRectangle(e.size, 0.25f);
  SetRectangle(e.size2, 0.25f);
  e.depth = e.halfWidth = 0.25f;
  e.additive = 0;
  e.light[0] = e.light[1] = e.light[2] = 0;
  e.color[0] = e.color[1] = e.color[2] = 1;
  e.colorAlpha = 1;
  e.alphaByLifetime = 0;
  e.alphaEnd = e.alphaStart = 1;
  for (int k = 0; k < 3; ++k) e.position[k] = e.position2[k] = 0;
  e.meshName = "";
  e.layer = -1;
}

int DefaultLayer(int type) {
  switch (type) {
    case eEffectMappedExplosion: return 6;
    case eEffectTrack: return 2;
    case eEffectKilwater: return 8;
    default: return 10;
  }
}

// A cell size of 0 for a count below 1, which no frame grid has.
float CellSize(int count) { return count >= 1 ? 1.0f / static_cast<float>(count) : 0.0f; }

// (x, -y, z); values missing from the line are 0.
void ScanPosition(const char* value, float out[3]) {
  float x = 0, y = 0, z = 0;
  ScanModelText(value, "%f,%f,%f", &x, &y, &z);
  out[0] = x, out[1] = -y, out[2] = z;
}

void SetTexture(CEffectObject& e, const char* name) {
  // The new texture is taken before the old one is released, so naming the same file twice cannot
  // drop the last reference in between.
  CTexture* loaded = LoadEffectTexture(name);
  if (e.texture) ReleaseTexture(e.texture);
  e.texture = loaded;
}

// One key's value into the part; false fails the block.
using KeyRead = bool (*)(CEffectObject& e, const char* value);

// The table index + 1 is the enum value: "Laser" has index 5 and becomes eEffectLaser, 6. The
// names must therefore stay in the order of the enum. An unknown type fails the block.
bool ReadType(CEffectObject& e, const char* value) {
  int found = FindName(value, kTypeNames);
  if (found < 0) return false;
  e.type = found + 1;
  return true;
}
bool ReadMesh(CEffectObject& e, const char* value) {
  e.meshName = value;
  return true;
}
bool ReadAlpha(CEffectObject& e, const char* value) {
  int third = 0;
  // The third value is optional; without it alphaByLifetime keeps its earlier value.
  int n = ScanModelText(value, "%f,%f,%d", &e.alphaStart, &e.alphaEnd, &third);
  if (n == 3) e.alphaByLifetime = third;
  return n >= 2;
}
bool ReadLayer(CEffectObject& e, const char* value) { return ScanModelText(value, "%d", &e.layer) == 1; }
bool ReadScale(CEffectObject& e, const char* value) {
  return ScanModelText(value, "%f,%f", &e.scaleStart, &e.scaleEnd) == 2;
}
// Unlike an unknown type, an unknown light type is ignored and the earlier value stays.
bool ReadLightType(CEffectObject& e, const char* value) {
  int found = FindName(value, kLightTypeNames);
  if (found >= 0) e.lightType = found + 1;
  return true;
}
bool ReadFrames(CEffectObject& e, const char* value) {
  int first = 0, last = 0, period = 0, across = 0, down = 0;
  if (ScanModelText(value, "%d,%d,%d,%d,%d", &first, &last, &period, &across, &down) != 5) return false;
  e.frameFirst = first;
  // Both ends are included, so frames 0 to 15 make 16. The 64-bit step avoids signed overflow when
  // the two numbers are far apart.
  e.frameCount = static_cast<int32_t>(static_cast<int64_t>(last) - first + 1);
  e.framePeriod = period;
  e.framesAcross = across;
  e.framesDown = down;
  e.cellU = CellSize(across);
  e.cellV = CellSize(down);
  return true;
}
bool ReadTime(CEffectObject& e, const char* value) {
  float a = 0, b = 0;
  if (ScanModelText(value, "%f,%f", &a, &b) != 2) return false;
  // The file gives start and end as fractions of the lifetime, but the end is stored as a margin
  // counted back from the finish: "0.25,0.75" becomes 250 and 250.
  e.timeStart = TruncModelValue(a * 1000.0f);
  e.timeEndMargin = TruncModelValue((1.0f - b) * 1000.0f);
  return true;
}
bool ReadWidth2(CEffectObject& e, const char* value) {
  float w = 0;
  if (ScanModelText(value, "%f", &w) != 1) return false;
  SetRectangle(e.size2, w / 2);
  return true;
}
// Sets the end rectangle as well, so an effect without "Width2" keeps its size. For the same
// reason a "Width2" line counts only after "Width", as it would be overwritten otherwise; "Size"
// with "Size2" and "Position" with "Position2" work alike.
bool ReadWidth(CEffectObject& e, const char* value) {
  float w = 0;
  if (ScanModelText(value, "%f", &w) != 1) return false;
  SetRectangle(e.size, w / 2);
  SetRectangle(e.size2, w / 2);
  e.depth = e.halfWidth = w / 2;
  return true;
}
bool ReadSize2(CEffectObject& e, const char* value) {
  float* s = e.size2;
  return ScanModelText(value, "%f,%f,%f,%f", &s[0], &s[1], &s[2], &s[3]) == 4;
}
bool ReadSize(CEffectObject& e, const char* value) {
  float s[5] = {};
  // Scanned into locals, so a short line fails without changing the part. The fifth value is the
  // depth, and the half width comes from left and right: -1 and 3 give 2.
  if (ScanModelText(value, "%f,%f,%f,%f,%f", &s[0], &s[1], &s[2], &s[3], &s[4]) != 5) return false;
  for (int k = 0; k < 4; ++k) e.size[k] = e.size2[k] = s[k];
  e.depth = s[4];
  e.halfWidth = (s[2] - s[0]) / 2;
  return true;
}
bool ReadLight(CEffectObject& e, const char* value) {
  float r = 0, g = 0, b = 0, i = 0;
  if (ScanModelText(value, "%f,%f,%f,%f", &r, &g, &b, &i) != 4) return false;
  // The intensity is multiplied in here and not kept: "1,0.5,0,2" is stored as 2, 1, 0.
  e.light[0] = r * i, e.light[1] = g * i, e.light[2] = b * i;
  return true;
}
bool ReadColor(CEffectObject& e, const char* value) {
  float* c = e.color;
  return ScanModelText(value, "%f,%f,%f,%f", &c[0], &c[1], &c[2], &e.colorAlpha) == 4;
}
bool ReadAdditive(CEffectObject& e, const char* value) {
  e.additive = ParseModelInt(value);
  return true;
}
bool ReadPosition2(CEffectObject& e, const char* value) {
  ScanPosition(value, e.position2);
  return true;
}
bool ReadPosition(CEffectObject& e, const char* value) {
  ScanPosition(value, e.position);
  ScanPosition(value, e.position2);
  return true;
}
bool ReadTexture(CEffectObject& e, const char* value) {
  SetTexture(e, value);
  return true;
}

struct EffectKey {
  const char* key;
  KeyRead read;  // null: a nested "Object" block
};

// Tested in this order, so a longer key is never taken for a shorter one it begins with.
constexpr EffectKey kKeys[] = {
    {"Type", ReadType},         {"Mesh", ReadMesh},         {"Alpha", ReadAlpha},   {"Layer", ReadLayer},
    {"Scale", ReadScale},       {"LightType", ReadLightType}, {"Frames", ReadFrames}, {"Time", ReadTime},
    {"Width2", ReadWidth2},     {"Width", ReadWidth},       {"Size2", ReadSize2},   {"Size", ReadSize},
    {"Light", ReadLight},       {"Color", ReadColor},       {"Additive", ReadAdditive}, {"Position2", ReadPosition2},
    {"Position", ReadPosition}, {"Object", nullptr},        {"Texture", ReadTexture},
};

const EffectKey* FindKey() {
  for (const EffectKey& key : kKeys)
    if (ModelLineStartsWith(key.key)) return &key;
  return nullptr;
}

bool NextLineRead(CStream& stream) {
  ReadModelLine(stream);
  return stream.GetError() == eStreamOk;
}

// This order is the file format, and ReadFixedBody must repeat it exactly; note that the end
// values of alpha and scale come before the start values. The part count closes the body, because
// WriteModel appends the parts and then the layer.
void WriteBody(const CEffectObject& e, CBodyWriter& out) {
  out.Int(e.type), out.Int(e.lightType), out.Int(e.frameFirst), out.Int(e.frameCount);
  out.Int(e.framesAcross), out.Int(e.framesDown), out.Int(e.framePeriod), out.Int(e.timeStart);
  out.Int(e.timeEndMargin), out.Float(e.cellU), out.Float(e.cellV), out.Values(e.size), out.Values(e.size2);
  out.Float(e.depth), out.Float(e.halfWidth), out.Int(e.spare), out.Int(e.additive), out.Values(e.light);
  out.Values(e.color), out.Float(e.colorAlpha), out.Int(e.alphaByLifetime), out.Float(e.alphaEnd);
  out.Float(e.alphaStart), out.Float(e.scaleEnd), out.Float(e.scaleStart), out.Values(e.position);
  out.Values(e.position2);
  std::string mesh = e.meshName.c_str();
  out.Int(static_cast<int32_t>(mesh.size()));
  out.Text(mesh);
  // The file name alone, as the mesh format writes it: the reader puts the directory in front.
  std::string texture = TextureFileName(e.texture);
  out.Int(static_cast<int32_t>(texture.size()));
  out.Text(texture);
  out.Int(e.parts.GetSize());
}

// The chain stops at the first read that fails, leaving the fields before it already filled.
bool ReadFixedBody(CEffectObject& e, CBodyReader& in) {
  return in.Int(e.type) && in.Int(e.lightType) && in.Int(e.frameFirst) && in.Int(e.frameCount) &&
         in.Int(e.framesAcross) && in.Int(e.framesDown) && in.Int(e.framePeriod) && in.Int(e.timeStart) &&
         in.Int(e.timeEndMargin) && in.Float(e.cellU) && in.Float(e.cellV) && in.Values(e.size) &&
         in.Values(e.size2) && in.Float(e.depth) && in.Float(e.halfWidth) && in.Int(e.spare) && in.Int(e.additive) &&
         in.Values(e.light) && in.Values(e.color) && in.Float(e.colorAlpha) && in.Int(e.alphaByLifetime) &&
         in.Float(e.alphaEnd) && in.Float(e.alphaStart) && in.Float(e.scaleEnd) && in.Float(e.scaleStart) &&
         in.Values(e.position) && in.Values(e.position2);
}

}  // namespace

CEffectObject::CEffectObject() { headerWord = 1; }

CEffectObject::~CEffectObject() {
  for (int i = 0; i < parts.GetSize(); ++i) delete parts[i];
  parts.SetSize(0, -1, 1);
  if (texture) ReleaseTexture(texture);
  texture = nullptr;
  meshName = "";
  if (meshModel) ReleaseObjectModel(meshModel);
  meshModel = nullptr;
}

// Expects "Dynamic" as the current line, then a braced header, one effect block and an optional
// "Boxes" section. A "Materials" line after the header makes the file fail.
int CEffectObject::ReadEffectFile(CStream& stream) {
  if (!ModelLineIs("Dynamic")) return 0;
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  // The header's lines mean nothing; a header still open at the end of the data fails.
  do {
    if (!NextLineRead(stream)) return 0;
  } while (!ModelLineIs("}"));
  ReadModelLine(stream);
  if (ModelLineStartsWith("Materials")) return 0;
  // Any other line sets the defaults; only an "Object" line opens a block.
  if (!ReadEffectBlock(stream)) return 0;
  // The block ends on its closing brace, so the following line is fetched here. With "Boxes" the
  // box reader decides the result; any other line is accepted and ignored.
  ReadModelLine(stream);
  if (ModelLineStartsWith("Boxes")) return ReadCollisionBoxes(this, stream);
  return 1;
}

int CEffectObject::ReadEffectBlock(CStream& stream, int depth) {
  SetDefaults(*this);
  // The outermost block has depth 0, so depth 64 is still read and 65 fails.
  if (depth > kMaxEffectDepth) return 0;
  if (ModelLineStartsWith("Object")) {
    ReadModelLine(stream);
    if (!ModelLineIs("{")) return 0;
    // A nested block returns with its own "}" as the current line. The loop step reads past it
    // before the test, so it does not close the parent too.
    for (ReadModelLine(stream); !ModelLineIs("}"); ReadModelLine(stream)) {
      const EffectKey* key = FindKey();
      if (!key) return 0;
      if (key->read) {
        // The value starts one character after the key: in "Width 2" it is at index 6.
        if (!key->read(*this, ModelLineFrom(static_cast<int>(strlen(key->key)) + 1))) return 0;
        continue;
      }
      auto* part = new CEffectObject;
      // Added before it is read, so the destructor frees it even if reading fails; such a part
      // stays in the list with what it got.
      parts.Add(part);
      // A part that fails ends only its own reading.
      part->ReadEffectBlock(stream, depth + 1);
    }
  }
  // Chosen only after the whole block, since "Type" may come after other keys. A layer of -1
  // written in the file counts as not given.
  if (layer == -1) layer = DefaultLayer(type);
  return 1;
}

int CEffectObject::ReadModel(CStream& stream) {
  // Only the outermost record goes through ReadMeasured; nested parts are read by ReadAtDepth
  // directly.
  return ReadMeasured(stream, [this](CStream& in) { return ReadAtDepth(in, 0); });
}

int CEffectObject::ReadAtDepth(CStream& stream, int depth) {
  // The depth is tested before anything is read, so a file with endless nesting cannot exhaust the
  // stack.
  if (depth > kMaxEffectDepth || !CObjectModel::ReadModel(stream)) return 0;
  return ReadBody(stream, depth);
}

int CEffectObject::ReadBody(CStream& stream, int depth) {
  CBodyReader in(stream);
  std::string mesh, textureName;
  if (!ReadFixedBody(*this, in) || !in.Text(mesh)) return 0;
  if (!mesh.empty()) meshName = mesh.c_str();
  if (!in.Text(textureName)) return 0;
  if (!textureName.empty()) SetTexture(*this, textureName.c_str());
  int32_t count = 0;
  if (!in.Count(count, kSmallestRecord)) return 0;
  for (int i = 0; i < count; ++i) {
    auto* part = new CEffectObject;
    // Owned from here on, so a failure further down leaks nothing: deleting the root deletes the
    // parts read so far.
    parts.Add(part);
    if (!part->ReadAtDepth(stream, depth + 1)) return 0;
  }
  // The layer follows the complete records of all parts, where WriteModel puts it.
  return in.Int(layer) ? 1 : 0;
}

// Each part writes a full record of its own, header included, between the body and the layer. That
// is why the layer needs a second writer. A failed write stops at once, and what was already
// written stays in the stream.
int CEffectObject::WriteModel(CStream& stream) {
  if (!CObjectModel::WriteModel(stream)) return 0;
  CBodyWriter out;
  WriteBody(*this, out);
  if (!out.WriteTo(stream)) return 0;
  for (int i = 0; i < parts.GetSize(); ++i)
    if (!parts[i]->WriteModel(stream)) return 0;
  CBodyWriter tail;
  tail.Int(layer);
  return tail.WriteTo(stream) ? 1 : 0;
}

void CEffectObject::BuildBoxMasks() { BuildModelFootprints(this); }

// Joins the bare file name to the mesh directory and tries the main one only if that fails. The
// parts follow even when this effect has no texture.
void CEffectObject::ResolveTextures() {
  if (texture) {
    std::string file = TextureFileName(texture);
    const char* mesh = GetModelTextureDirectory(2).c_str();
    const char* main = GetModelTextureDirectory(3).c_str();
    if (!ReplaceTextureFile(texture, pal::StrPrintf("%s\\%s", mesh, file.c_str()).c_str()))
      ReplaceTextureFile(texture, pal::StrPrintf("%s\\%s", main, file.c_str()).c_str());
  }
  for (int i = 0; i < parts.GetSize(); ++i) parts[i]->ResolveTextures();
}

CTexture* LoadEffectTexture(const char* name) {
  const CNarrowStr& mesh = GetModelTextureDirectory(2);
  const CNarrowStr& main = GetModelTextureDirectory(3);
  // With an empty directory the path would begin with the separator, so the first attempt is
  // skipped.
  if (mesh.c_str()[0]) {
    if (CTexture* found = LoadTexture(pal::StrPrintf("%s\\%s", mesh.c_str(), name).c_str(), 0)) return found;
  }
  return LoadTexture(pal::StrPrintf("%s\\%s", main.c_str(), name).c_str(), 1);
}

namespace {

class CTextEffectKind : public CModelKind {
 public:
  CObjectModel* Create() override { return new CEffectObject; }
  int Read(CObjectModel* model, CStream& stream) override {
    // The cast holds because Create of the same kind made the object.
    return static_cast<CEffectObject*>(model)->ReadEffectFile(stream);
  }
  void Finish(CObjectModel* model) override { static_cast<CEffectObject*>(model)->BuildBoxMasks(); }
};

class CBinaryEffectKind : public CModelKind {
 public:
  CObjectModel* Create() override { return new CEffectObject; }
  // The virtual call reaches CEffectObject::ReadModel, so no cast is needed.
  int Read(CObjectModel* model, CStream& stream) override { return model->ReadModel(stream); }
};

CTextEffectKind g_textEffectKind;
CBinaryEffectKind g_binaryEffectKind;

}  // namespace

// The loader gets pointers to static objects without state, so one of each serves all loads;
// RemoveEffectModelKinds puts null back.
void InstallEffectModelKinds() {
  SetModelKind(eModelTextEffect, &g_textEffectKind);
  SetModelKind(eModelBinaryEffect, &g_binaryEffectKind);
}

void RemoveEffectModelKinds() {
  SetModelKind(eModelTextEffect, nullptr);
  SetModelKind(eModelBinaryEffect, nullptr);
}
