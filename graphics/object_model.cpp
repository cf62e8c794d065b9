// The model base and its binary header, the model cache and loader, the line reader and the
// collision boxes, attachment-point and matrix rotations, fixed textures and directories.
#include "graphics/object_model.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/hash_table.h"
#include "core/math_tables.h"
#include "core/name_hash.h"
#include "core/stream.h"
#include "core/vfs_file.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "platform/resources.h"

// Loads models by name from binary or text files, shares them by reference count and supplies the
// geometry and texture helpers they use. GetObjectModel looks in the cache and falls back to
// LoadObjectModel, which opens a file, picks one of the registered kinds and lets it create, read
// and finish the model. LoadedModels owns one reference to each loaded model, whereas the cache
// owns none, so ReleaseObjectModel takes the entry out before deleting. The kinds must be
// registered through SetModelKind before a load can succeed. Text reading passes through one
// shared line buffer, so only one line is current at a time.
CModelRefArray LoadedModels;
// Room for 256 characters and a terminator.
char ModelLineBuffer[257];
const char* CurrentModelLine = ModelLineBuffer;
CTexture* FixedTextures[5];

namespace {

constexpr uint32_t kMeshMagic = 0x4853454D;  // "MESH"
constexpr uint32_t kMshNameText = 4609;       // "Meshes" + "%s.msh"
constexpr uint32_t kAodNameText = 4610;       // "Meshes" + "%s.aod"
constexpr uint32_t kTexturesText = 4096;
constexpr const char* kFallbackModel = "XXDEFAULT";
constexpr const char* kFixedTextureNames[5] = {"Textures\\HeadLight.tex", "Textures\\HeadLightAlpha.tex",
                                               "Textures\\Light.tex", "Textures\\Light2.tex",
                                               "Textures\\Snow.tex"};

// Entries are plain pointers without a reference of their own. Models made by calling
// LoadObjectModel directly are not entered here.
CHashTable<CNarrowStr, CObjectModel*, CNameKeyTraits> ModelCache(17);
// Indexed by the eModel kind constants; a slot still null makes loads of that kind return null.
CModelKind* g_kinds[4];
CNarrowStr g_meshTextures, g_mainMeshTextures, g_bumpMeshTextures, g_bumpMainMeshTextures;

// Moves the header's fields to or from its bytes, in the file's order, little-endian.
class CHeaderBytes {
 public:
  CHeaderBytes(uint8_t* bytes, bool writing) : m_at(bytes), m_writing(writing) {}

  // Goes through an unsigned integer of the same size, so floats and signed values keep their
  // exact bits on hosts of either byte order. A 16-bit 0x1234 becomes the bytes 34 12. The
  // position moves on without a bounds check; the caller's buffer must hold all the fields
  // transferred.
  template <class T>
  void Field(T& value) {
    using U = std::conditional_t<sizeof(T) == 8, uint64_t,
                                 std::conditional_t<sizeof(T) == 4, uint32_t,
                                                    std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
    U bits = m_writing ? std::bit_cast<U>(value) : 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      if (m_writing)
        m_at[i] = static_cast<uint8_t>(bits >> (8 * i));
      else
        bits |= static_cast<U>(static_cast<U>(m_at[i]) << (8 * i));
    }
    if (!m_writing) value = std::bit_cast<T>(bits);
    m_at += sizeof(T);
  }
  template <class T, size_t N>
  void Field(T (&values)[N]) {
    for (T& value : values) Field(value);
  }

 private:
  uint8_t* m_at;
  bool m_writing;
};

// The order of these calls is the file layout. The reserved fields are carried too, so that a
// header read and written again keeps them.
void TransferAttachPoint(CHeaderBytes& io, AttachPoint& p) {
  io.Field(p.x), io.Field(p.y), io.Field(p.z), io.Field(p.heading), io.Field(p.angle);
  io.Field(p.packedPair), io.Field(p.kindBits), io.Field(p.second), io.Field(p.reserved0);
  io.Field(p.extra), io.Field(p.reserved1), io.Field(p.extraCount), io.Field(p.reserved2);
}

// Serves both reading and writing, which keeps the two layouts identical. Adding, dropping or
// reordering a field shifts everything after it and must agree with kModelHeaderSize.
void TransferHeader(CHeaderBytes& io, CObjectModel& m, uint32_t& magic, uint32_t& version) {
  io.Field(magic), io.Field(version), io.Field(m.headerWord), io.Field(m.collisionMask);
  io.Field(m.frameCounts), io.Field(m.currentFrames), io.Field(m.pointTable1), io.Field(m.pointTable2);
  for (SpotLight& s : m.spotLights) {
    io.Field(s.position), io.Field(s.colour), io.Field(s.reach), io.Field(s.heading);
    io.Field(s.cone), io.Field(s.width), io.Field(s.slope), io.Field(s.strength);
  }
  for (OmniLight& o : m.omniLights) io.Field(o.position), io.Field(o.colour), io.Field(o.strength);
  io.Field(m.collisionHeights), io.Field(m.collisionFlags), io.Field(m.footprintWords);
  io.Field(m.footprintSides);
  for (AttachPoint& p : m.attachPoints) TransferAttachPoint(io, p);
  io.Field(m.extents);
}

void ClearCollision(CObjectModel* model) {
  model->collisionMask = 0;
  memset(model->collisionHeights, 0, sizeof model->collisionHeights);
}

// Reads an opened file by its kind; null (the model deleted) when it does not read.
CObjectModel* ReadOpenedModel(CModelKind* kind, CStream& file, const char* name, bool text) {
  if (!kind) return nullptr;
  CObjectModel* model = kind->Create();
  if (!model) return nullptr;
  // Set before Read so that the kind can already use the name, which is the requested one even
  // when the fallback file is being read.
  model->name = name;
  if (text) ClearCollision(model);
  if (!kind->Read(model, file)) {
    delete model;
    return nullptr;
  }
  kind->Finish(model);
  return model;
}

CObjectModel* ReadBinaryModel(CVfsFile& file, const char* requested) {
  CFileLocation location;
  CFileSystem* files = GetFileSystem();
  CNarrowStr logical = FormatResourcePath(kMshNameText, nullptr, requested);
  // The kind depends on where the requested name is found, not on the file's contents; a name that
  // Lookup does not find is read as a mesh.
  bool effect = files && files->Lookup(logical.c_str(), &location, nullptr) && location.kind != 0;
  return ReadOpenedModel(g_kinds[effect ? eModelBinaryEffect : eModelBinaryMesh], file, requested, false);
}

CObjectModel* ReadTextModel(CVfsFile& file, const char* requested) {
  // The first line is consumed here to choose the kind, so Read starts with it in CurrentModelLine
  // and the stream already past it.
  ReadModelLine(file);
  bool effect = CompareNoCase(CurrentModelLine, "Dynamic") == 0;
  return ReadOpenedModel(g_kinds[effect ? eModelTextEffect : eModelTextMesh], file, requested, true);
}

void CutTrailingControls(char* line) {
  size_t n = strlen(line);
  // The unsigned cast keeps bytes from 128 up out of the control range. Spaces are not cut.
  while (n > 0 && static_cast<unsigned char>(line[n - 1]) >= 1 && static_cast<unsigned char>(line[n - 1]) <= 31)
    line[--n] = 0;
}

bool LineIs(const char* text) { return CompareNoCase(CurrentModelLine, text) == 0; }

// One "Box" line of either form into its cell; false for a malformed line or a cell off the grid.
bool ReadBoxLine(CObjectModel* model) {
  if (strncasecmp(CurrentModelLine, "Box", 3) != 0 || strlen(CurrentModelLine) < 4) return false;
  // Skips "Box" and one separator, which is why shorter lines were refused above.
  const char* values = CurrentModelLine + 4;
  float x = 0, y = 0, z = 0;
  int f[4] = {};
  if (model->plugInVersion < 133) {
    if (sscanf(values, "%f,%f,%f,%d,%d,%d,%d", &x, &y, &z, &f[0], &f[1], &f[2], &f[3]) != 7) return false;
  } else {
    int v[9] = {};
    if (sscanf(values, "%f,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d", &x, &y, &z, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
               &v[6], &v[7], &v[8]) != 12)
      return false;
    // The longer form carries nine integers, of which the seventh, first, third and ninth become
    // flag bits 0 to 3.
    f[0] = v[6], f[1] = v[0], f[2] = v[2], f[3] = v[8];
  }
  // Values no cell or height could have are refused before they are converted.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 64 || std::fabs(y) > 64) return false;
  // Below 128 the height times 256 fits an int16_t: 127.99 gives 32765.
  if (!std::isfinite(z) || std::fabs(z) >= 128) return false;
  // Rows run toward negative y: x 2, y -1 is cell 6, which sets mask bit 9. A repeated cell takes
  // the height and flags of its last line.
  int cell = static_cast<int>(std::trunc(x)) - 4 * static_cast<int>(std::trunc(y));
  if (cell < 0 || cell > 15) return false;
  model->collisionMask |= 1u << (15 - cell);
  model->collisionHeights[cell] = static_cast<int16_t>(std::trunc(z * 256));
  model->collisionFlags[cell] =
      static_cast<uint8_t>((f[0] != 0) | (f[1] != 0) << 1 | (f[2] != 0) << 2 | (f[3] != 0) << 3);
  return true;
}

// The point, or null for an index off the table.
const AttachPoint* PointOf(const CObjectModel* model, int index) {
  return index >= 0 && index < kAttachPointCount ? &model->attachPoints[index] : nullptr;
}

void RotateRows(float matrix[3][4], int a, int b, float c, float s, float signA, float signB) {
  for (int k = 0; k < 4; ++k) {
    // Both old values are saved first, since each new row needs the other's old one. With c 0, s 1
    // and signs 1 and -1, row a becomes old b and row b becomes minus old a.
    float ra = matrix[a][k], rb = matrix[b][k];
    matrix[a][k] = c * ra + signA * s * rb;
    matrix[b][k] = c * rb + signB * s * ra;
  }
}

}  // namespace

CObjectModel::CObjectModel() {
  // The first reference belongs to whoever created the model.
  refCount = 1;
  for (AttachPoint& p : attachPoints) p.x = p.y = p.z = kUnusedPoint;
}

int CObjectModel::ReadModel(CStream& stream) {
  uint8_t bytes[kModelHeaderSize];
  int32_t got = 0;
  stream.ReadSome(bytes, kModelHeaderSize, &got);
  if (got != kModelHeaderSize || stream.GetError() != eStreamOk) return 0;
  uint32_t magic = 0, version = 0;
  // Signature and version are checked on the raw bytes, so a foreign file is refused before any
  // member is overwritten. Version 1 is stored as 1, 0, 0, 0.
  if (bytes[0] != 'M' || bytes[1] != 'E' || bytes[2] != 'S' || bytes[3] != 'H' || bytes[4] != 1 || bytes[5] ||
      bytes[6] || bytes[7])
    return 0;
  CHeaderBytes io(bytes, false);
  TransferHeader(io, *this, magic, version);
  return magic == kMeshMagic && version == 1 ? 1 : 0;
}

int CObjectModel::WriteModel(CStream& stream) {
  uint8_t bytes[kModelHeaderSize];
  uint32_t magic = kMeshMagic, version = 1;
  CHeaderBytes io(bytes, true);
  TransferHeader(io, *this, magic, version);
  return stream.Write(bytes, kModelHeaderSize).GetError() == eStreamOk ? 1 : 0;
}

// Keeps only the pointer, so the maker must outlive the loads that use it. Null unregisters a
// kind, and numbers outside 0 to 3 are ignored.
void SetModelKind(int kind, CModelKind* maker) {
  if (kind >= 0 && kind < 4) g_kinds[kind] = maker;
}

CObjectModel* GetObjectModel(const char* name) {
  if (auto* node = ModelCache.Find(name)) {
    ++node->value->refCount;
    return node->value;
  }
  CObjectModel* model = LoadObjectModel(name);
  // A fresh model comes back with count 2, one for the caller and one for LoadedModels; a later
  // hit makes it 3. Failed loads are not remembered, so the next request tries the files again.
  if (model) ModelCache.Insert(name)->value = model;
  return model;
}

CObjectModel* LoadObjectModel(const char* name) {
  // For each name the binary file is tried before the text one. The first file that opens settles
  // the result: if it does not read, null is returned and the fallback is not tried.
  for (const char* fileName : {name, kFallbackModel}) {
    CVfsFile binary;
    if (binary.Open(FormatResourcePath(kMshNameText, nullptr, fileName).c_str(), eStreamRead)) {
      CObjectModel* model = ReadBinaryModel(binary, name);
      if (model) LoadedModels.Add((++model->refCount, model));
      return model;
    }
    CVfsFile text;
    if (text.Open(FormatResourcePath(kAodNameText, nullptr, fileName).c_str(), eStreamRead | eStreamText)) {
      CObjectModel* model = ReadTextModel(text, name);
      if (model) LoadedModels.Add((++model->refCount, model));
      return model;
    }
  }
  return nullptr;
}

// Gives up one reference and returns how many remain. The cache entry goes first because the
// lookup needs the model's name and the entry must not outlive the model.
int ReleaseObjectModel(CObjectModel* model) {
  int left = --model->refCount;
  if (left > 0) return left;
  ModelCache.RemoveEntry(model->name.c_str(), model);
  delete model;
  return 0;
}

void CModelElements::Release(CObjectModel** entries, int n) {
  for (int i = 0; i < n; ++i) {
    CObjectModel* model = entries[i];
    // The slot is cleared before the release, so nothing run by the model's destruction can find a
    // stale pointer in it.
    entries[i] = nullptr;
    if (model) ReleaseObjectModel(model);
  }
}

// Gives up only the array's references; a model held elsewhere lives on and stays in the cache.
void ReleaseAllObjectModels() { LoadedModels.SetSize(0, -1, 1); }

void CreateModelCacheTable(int bucketCount) {
  // Dropping the entries does not release the models. A name whose model is still in use is loaded
  // as a second copy on the next GetObjectModel.
  ModelCache.RemoveAll();
  ModelCache.InitHashTable(bucketCount);
}

int GetCachedModelCount() { return ModelCache.GetCount(); }
bool ModelCacheHasStorage() { return ModelCache.HasStorage(); }

void RefreshModelTextures() {
  ModelCache.ForEach([](const auto& node) { node.value->ResolveTextures(); });
}

// Overwrites the shared buffer, so pointers into the previous line now show the new text. The
// result is 1 even when nothing was read, in which case the line is empty.
int ReadModelLine(CStream& stream) {
  memset(ModelLineBuffer, 0, sizeof ModelLineBuffer);
  stream.ReadUntil(ModelLineBuffer, 256, '\n');
  ModelLineBuffer[256] = 0;
  CutTrailingControls(ModelLineBuffer);
  const char* line = ModelLineBuffer;
  while (*line == ' ' || *line == '\t') ++line;
  CurrentModelLine = line;
  return 1;
}

int ReadCollisionBoxes(CObjectModel* model, CStream& stream) {
  // The count starts at the seventh character of the current line; a shorter line means no boxes,
  // but both braces are still required.
  int count = strlen(CurrentModelLine) > 6 ? atoi(CurrentModelLine + 6) : 0;
  ReadModelLine(stream);
  if (!LineIs("{")) return 0;
  for (int i = 0; i < count; ++i) {
    ReadModelLine(stream);
    // Boxes read before a malformed line stay in the model, so the caller has to discard it on 0.
    if (!ReadBoxLine(model)) return 0;
  }
  ReadModelLine(stream);
  return LineIs("}") ? 1 : 0;
}

// Headings run 256 to the turn. A point (10, 3) becomes (3, -10) at heading 0 and stays (10, 3) at
// 64; z is copied. An unused point is copied out unrotated with result 0, while a bad index leaves
// out untouched.
int RotateAttachPoint(const CObjectModel* model, int index, int heading, int16_t out[3]) {
  const AttachPoint* p = PointOf(model, index);
  if (!p) return 0;
  out[0] = p->x, out[1] = p->y, out[2] = p->z;
  if (p->x == kUnusedPoint) return 0;
  float c = CosTable[heading & 0xFF], s = SinTable[heading & 0xFF];
  out[0] = static_cast<int16_t>(std::trunc(p->y * c + p->x * s));
  out[1] = static_cast<int16_t>(std::trunc(p->y * s - p->x * c));
  return 1;
}

int RotateAttachPointQuarter(const CObjectModel* model, int index, int heading, int16_t out[3]) {
  const AttachPoint* p = PointOf(model, index);
  if (!p) return 0;
  out[0] = p->x, out[1] = p->y, out[2] = p->z;
  if (p->x == kUnusedPoint) return 0;
  int16_t x = p->x, y = p->y;
  // Matches RotateAttachPoint at the four quarter headings without table lookups or rounding; a
  // value other than 0, 64 or 128 is treated as 192.
  switch (heading) {
    case 0: out[0] = y, out[1] = static_cast<int16_t>(-x); break;
    case 64: out[0] = x, out[1] = y; break;
    case 128: out[0] = static_cast<int16_t>(-y), out[1] = x; break;
    default: out[0] = static_cast<int16_t>(-x), out[1] = static_cast<int16_t>(-y); break;
  }
  return 1;
}

// Angles are in radians. The sign pairs set the direction of each turn, and Y has them reversed
// relative to X and Z.
void RotateMatrixX(float matrix[3][4], float angle) { RotateRows(matrix, 1, 2, cosf(angle), sinf(angle), 1, -1); }
void RotateMatrixY(float matrix[3][4], float angle) { RotateRows(matrix, 0, 2, cosf(angle), sinf(angle), -1, 1); }
void RotateMatrixZ(float matrix[3][4], float angle) { RotateRows(matrix, 0, 1, cosf(angle), sinf(angle), 1, -1); }

void LoadFixedTextures() {
  SetMainMeshTexturesDir(pal::ProgramResources().String(kTexturesText).c_str());
  for (int i = 0; i < 5; ++i) {
    // The replacement is loaded before the old texture is given up, and a failed load leaves the
    // slot null.
    CTexture* loaded = LoadTexture(kFixedTextureNames[i], 1);
    if (FixedTextures[i]) ReleaseTexture(FixedTextures[i]);
    FixedTextures[i] = loaded;
  }
  if (CTexture* alpha = FixedTextures[eHeadLightAlphaTexture]) {
    for (int i = 0; i < alpha->images.GetSize(); ++i)
      if (alpha->images[i]) alpha->images[i]->flags |= 0x40;
  }
}

void ReleaseFixedTextures() {
  for (CTexture*& texture : FixedTextures) {
    if (texture) ReleaseTexture(texture);
    // Clearing the slot keeps a second call, or a later LoadFixedTextures, from releasing the same
    // texture again.
    texture = nullptr;
  }
}

void SetMeshTexturesDir(const char* text) { g_meshTextures = text ? text : ""; }
void SetMainMeshTexturesDir(const char* text) { g_mainMeshTextures = text ? text : ""; }
void SetBumpMeshTexturesDir(const char* text) { g_bumpMeshTextures = text ? text : ""; }
void SetBumpMainMeshTexturesDir(const char* text) { g_bumpMainMeshTextures = text ? text : ""; }

const CNarrowStr& GetModelTextureDir() {
  // The flag is read on each call, so a change shows at the next lookup; cached models follow when
  // RefreshModelTextures resolves their textures again.
  return (RendererOps.renderFlags & 2) ? g_bumpMeshTextures : g_meshTextures;
}
const CNarrowStr& GetMainModelTextureDir() {
  return (RendererOps.renderFlags & 2) ? g_bumpMainMeshTextures : g_mainMeshTextures;
}

// Indices 0 and 1 follow the render flag, while 2 and the rest give the plain directories whatever
// the flag says.
const CNarrowStr& GetModelTextureDirectory(int index) {
  switch (index) {
    case 0: return GetModelTextureDir();
    case 1: return GetMainModelTextureDir();
    case 2: return g_meshTextures;
    default: return g_mainMeshTextures;
  }
}
