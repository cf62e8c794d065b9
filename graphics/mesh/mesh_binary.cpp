// The binary mesh body after the model header: the close count and the part records in chain
// order, field by field, little-endian, every count checked against the bytes left.
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "core/stream.h"
#include "graphics/mesh/mesh_text.h"
#include "graphics/renderer_ops.h"

namespace {

// Five triples of 12 bytes, u and v, one 32-bit word and four 16-bit values: 60 + 8 + 4 + 8 = 80.
// A triangle is three 16-bit corners and 16-bit flags, which makes 8. DecodeVertex and
// EncodeVertex must keep to this layout.
constexpr int kVertexBytes = 80;
constexpr int kTriangleBytes = 8;

// Little-endian values out of a stream whose length is known, refusing any length past its end.
class CBodyReader {
 public:
  // The stream is borrowed and must outlive the reader. Its read position is the only progress
  // kept, so another reader on the same stream carries on where this one stopped.
  explicit CBodyReader(CStream& stream) : m_stream(stream) {}

  bool Fits(int64_t bytes) const {
    // The comparison is made in 64 bits, so a large count times a record size does not wrap. A
    // negative size is refused, and so is every read from a stream that reports a negative length.
    return bytes >= 0 && bytes <= int64_t{m_stream.GetLength()} - m_stream.GetReadPosition();
  }
  bool Bytes(void* out, int64_t bytes) {
    if (!Fits(bytes)) return false;
    // A short read is a failure: got starts at 0 and must reach the full size.
    int32_t got = 0;
    m_stream.ReadSome(out, static_cast<int32_t>(bytes), &got);
    return got == bytes;
  }
  bool Word(uint32_t& value) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    // The top byte is made unsigned before the shift, since a value of 128 or more would otherwise
    // reach the sign bit of an int. Bytes 01 02 00 00 give 513.
    value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }
  bool Int(int32_t& value) {
    uint32_t word = 0;
    if (!Word(word)) return false;
    value = static_cast<int32_t>(word);
    return true;
  }
  bool Float(float& value) {
    uint32_t word = 0;
    if (!Word(word)) return false;
    memcpy(&value, &word, 4);
    return true;
  }
  // A count of records of `size` bytes that the rest of the data can hold.
  bool Count(int32_t& count, int size) { return Int(count) && count >= 0 && Fits(int64_t{count} * size); }

 private:
  CStream& m_stream;
};

uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
float Float(const uint8_t* p) {
  uint32_t w = Word(p);
  float f;
  memcpy(&f, &w, 4);
  return f;
}

// Triple f starts at byte 12 x f, so the tangent's second float (f = 2, k = 1) is read at 28.
// Decoding by offset keeps the result independent of the machine's byte order and of the struct's
// padding.
void DecodeVertex(const uint8_t* p, MeshVertex& v) {
  float* floats[5] = {v.position, v.normal, v.tangent, v.binormal, v.tangentCrossBinormal};
  for (int f = 0; f < 5; ++f)
    for (int k = 0; k < 3; ++k) floats[f][k] = Float(p + 12 * f + 4 * k);
  v.u = Float(p + 60);
  v.v = Float(p + 64);
  v.spare = Word(p + 68);
  v.sameNormal = Half(p + 72);
  v.positionMaster = Half(p + 74);
  v.nextMaster = Half(p + 76);
  v.reserved = Half(p + 78);
}

// Little-endian values appended to a byte buffer.
class CBodyWriter {
 public:
  void Word(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Int(int32_t v) { Word(static_cast<uint32_t>(v)); }
  void Float(float f) {
    uint32_t w;
    memcpy(&w, &f, 4);
    Word(w);
  }
  void Half(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Byte(uint8_t v) { bytes.push_back(v); }
  void Text(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

  std::vector<uint8_t> bytes;
};

// Writes the fields in the order DecodeVertex reads them; a change to one needs the same change in
// the other.
void EncodeVertex(CBodyWriter& out, const MeshVertex& v) {
  const float* floats[5] = {v.position, v.normal, v.tangent, v.binormal, v.tangentCrossBinormal};
  for (const float* f : floats)
    for (int k = 0; k < 3; ++k) out.Float(f[k]);
  out.Float(v.u);
  out.Float(v.v);
  out.Word(v.spare);
  out.Half(v.sameNormal);
  out.Half(v.positionMaster);
  out.Half(v.nextMaster);
  out.Half(v.reserved);
}

// The file name of a texture: its registered name after the last backslash; empty for none.
std::string TextureFileName(const CTexture* texture) {
  if (!texture) return std::string();
  const char* name = texture->name.c_str();
  const char* slash = strrchr(name, '\\');
  return slash ? slash + 1 : name;
}

// These overloads show both key kinds as a flat run of floats, so one template can read them and
// one can write them.
float* KeyFloats(MeshKeyTriple& key) { return key.value; }
float* KeyFloats(MeshKeyMatrix& key) { return &key.m[0][0]; }
const float* KeyFloats(const MeshKeyTriple& key) { return key.value; }
const float* KeyFloats(const MeshKeyMatrix& key) { return &key.m[0][0]; }

// A key count and its keys of `floats` floats each; the list sized to the count (0 empties it).
template <class Key>
bool ReadKeys(CBodyReader& in, CGrowableArray<Key>& keys) {
  // The stored size follows from the struct, so a key type may hold nothing but floats; any added
  // member would change the file format.
  constexpr int kFloats = sizeof(Key) / sizeof(float);
  int32_t count = 0;
  // The count is checked against the bytes left before the buffer is allocated, so a damaged count
  // cannot ask for more memory than the data could fill.
  if (!in.Count(count, kFloats * 4)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * kFloats * 4);
  if (!in.Bytes(bytes.data(), static_cast<int64_t>(bytes.size()))) return false;
  keys.SetSize(count);
  for (int i = 0; i < count; ++i) {
    float* f = KeyFloats(keys[i]);
    for (int k = 0; k < kFloats; ++k) f[k] = Float(bytes.data() + (i * kFloats + k) * 4);
  }
  return true;
}

bool ReadVertices(CBodyReader& in, CMeshPart* part) {
  int32_t count = 0, length = 0;
  // Two numbers precede the vertices: the count the part uses, then the length of the stored
  // array, which may be larger.
  if (!in.Int(count) || !in.Int(length)) return false;
  // The u/v loop runs to the count, and triangle corners are 16-bit.
  if (length < 0 || length > kMaxPartVertices || count < 0 || count > length) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(length) * kVertexBytes);
  if (!in.Bytes(bytes.data(), static_cast<int64_t>(bytes.size()))) return false;
  part->SetSize(length);
  for (int i = 0; i < length; ++i) DecodeVertex(bytes.data() + i * kVertexBytes, (*part)[i]);
  // The count has to be set before the scaling, whose loop runs up to it.
  part->vertexCount = count;
  ScaleMeshTexCoords(part, RendererOps.texCoordScale);
  return true;
}

bool ReadTexture(CBodyReader& in, CMeshPart* part) {
  int32_t length = 0;
  if (!in.Count(length, 1)) return false;
  // The file stores the length and the characters without a terminator; the string supplies the
  // zero that c_str needs. A length of 0 gives an empty name.
  std::string name(static_cast<size_t>(length), '\0');
  if (!in.Bytes(name.data(), length)) return false;
  // The new texture is obtained before the old one is released, so a part that names the texture
  // it already has does not let go of it first.
  CTexture* texture = LoadMeshTexture(name.c_str(), true, true);
  if (part->texture) ReleaseTexture(part->texture);
  part->texture = texture;
  return true;
}

// Must run after ReadVertices, because each corner is checked against the part's vertexCount. With
// 10 vertices, corner 9 passes and corner 10 fails the whole read.
bool ReadTriangles(CBodyReader& in, CMeshPart* part) {
  int32_t count = 0;
  if (!in.Count(count, kTriangleBytes)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * kTriangleBytes);
  if (!in.Bytes(bytes.data(), static_cast<int64_t>(bytes.size()))) return false;
  part->triangles.SetSize(count);
  for (int t = 0; t < count; ++t) {
    const uint8_t* p = bytes.data() + t * kTriangleBytes;
    MeshTriangle& triangle = part->triangles[t];
    for (int k = 0; k < 3; ++k) {
      triangle.index[k] = Half(p + 2 * k);
      // Drawing reads the corners' vertices.
      if (triangle.index[k] >= part->vertexCount) return false;
    }
    triangle.flags = Half(p + 6);
  }
  return true;
}

// The chain of conditions is the field order of the file and stops at the first failure. The part
// then keeps whatever was read before it. The link is the last word, and any value but 0 means
// another record follows.
bool ReadPartRecord(CBodyReader& in, CMeshPart* part, uint32_t& link) {
  if (!ReadVertices(in, part) || !in.Word(part->flags) || !ReadTexture(in, part) || !ReadTriangles(in, part) ||
      !ReadKeys(in, part->scaleKeys) || !ReadKeys(in, part->translationKeys) || !ReadKeys(in, part->rotationKeys) ||
      !in.Int(part->animation))
    return false;
  for (float& p : part->pivot)
    if (!in.Float(p)) return false;
  return in.Bytes(&part->barrelAngle, 1) && in.Word(link);
}

template <class Key>
void WriteKeys(CBodyWriter& out, const CGrowableArray<Key>& keys) {
  out.Int(keys.GetSize());
  for (int i = 0; i < keys.GetSize(); ++i) {
    const float* f = KeyFloats(keys[i]);
    for (size_t k = 0; k < sizeof(Key) / sizeof(float); ++k) out.Float(f[k]);
  }
}

// The counterpart of ReadPartRecord, field for field. Both vertexCount and the full array size are
// written, so vertices past the count survive a round trip.
void WritePartRecord(CBodyWriter& out, const CMeshPart* part) {
  out.Int(part->vertexCount);
  out.Int(part->GetSize());
  for (int i = 0; i < part->GetSize(); ++i) EncodeVertex(out, (*part)[i]);
  out.Word(part->flags);
  // Only the file name is stored, without its folder; a part without a texture writes length 0 and
  // no characters.
  std::string name = TextureFileName(part->texture);
  out.Int(static_cast<int32_t>(name.size()));
  out.Text(name);
  out.Int(part->triangles.GetSize());
  for (int t = 0; t < part->triangles.GetSize(); ++t) {
    const MeshTriangle& triangle = part->triangles[t];
    for (uint16_t index : triangle.index) out.Half(index);
    out.Half(triangle.flags);
  }
  WriteKeys(out, part->scaleKeys);
  WriteKeys(out, part->translationKeys);
  WriteKeys(out, part->rotationKeys);
  out.Int(part->animation);
  for (float p : part->pivot) out.Float(p);
  out.Byte(part->barrelAngle);
  // The link says only whether a next part exists; the chain itself is implied by the order of the
  // records.
  out.Word(part->next ? 1 : 0);
}

}  // namespace

// Fills the given part, then appends a new one for each non-zero link while tracking the nesting
// depth. If the first part opens a level, depth is 1; if the second closes one, it is 0 again, and
// a closeCount of 0 or 1 is accepted.
int CMeshObject::ReadParts(CMeshPart* part, CStream& stream) {
  CBodyReader in(stream);
  int depth = 0;
  for (;;) {
    uint32_t link = 0;
    if (!ReadPartRecord(in, part, link)) return 0;
    // A close count leaves only levels the chain has opened.
    int closes = static_cast<int>(part->flags & kPartCloseMask);
    // The closes are compared with the depth before this part's own opening is added, so a part
    // cannot close the level it opens itself.
    if (closes > depth) return 0;
    depth += (part->flags & kPartOpensLevel ? 1 : 0) - closes;
    if (!link) break;
    // The new part is linked before it is read, so after a failure it still hangs on the chain.
    auto* next = new CMeshPart();
    part->next = next;
    part = next;
  }
  // The closes left at the end, the root's own included.
  return closeCount >= 0 && closeCount <= depth + 1 ? 1 : 0;
}

// Each part is encoded completely in memory and then written in one call. A failure stops at that
// part, with the earlier ones already in the stream.
int CMeshObject::WriteParts(CMeshPart* part, CStream& stream) {
  for (; part; part = part->next) {
    CBodyWriter out;
    WritePartRecord(out, part);
    if (stream.Write(out.bytes.data(), static_cast<int32_t>(out.bytes.size())).GetError() != eStreamOk) return 0;
  }
  return 1;
}

namespace {

// The qualified call reads just the base header; a plain ReadModel would dispatch back to
// CMeshObject and recurse. The close count must be read before ReadParts, which checks it against
// the final depth.
int ReadMeshBody(CMeshObject& model, CStream& stream) {
  if (!model.CObjectModel::ReadModel(stream)) return 0;
  CBodyReader in(stream);
  return in.Int(model.closeCount) && model.ReadParts(model.Parts(), stream) ? 1 : 0;
}

}  // namespace

int CMeshObject::ReadModel(CStream& stream) {
  if (stream.GetLength() >= 0 && !stream.IsCompressed()) return ReadMeshBody(*this, stream);
  // A compressed member: in memory first, so that counts can be checked against what is left.
  std::vector<uint8_t> bytes;
  // The whole stream is unpacked here, and the same body reader then runs over the memory copy.
  if (!ReadAllBytes(stream, bytes)) return 0;
  // The memory stream is opened over the vector's own storage. bytes is declared before rest and
  // so is destroyed after it.
  uint8_t* block = bytes.data();
  int32_t size = static_cast<int32_t>(bytes.size());
  CMemoryStream rest;
  return rest.Open(&block, &size, eStreamRead) ? ReadMeshBody(*this, rest) : 0;
}

// Writes the base header, the close count and the part chain, the order ReadMeshBody expects.
int CMeshObject::WriteModel(CStream& stream) {
  if (!CObjectModel::WriteModel(stream)) return 0;
  CBodyWriter out;
  out.Int(closeCount);
  if (stream.Write(out.bytes.data(), 4).GetError() != eStreamOk) return 0;
  return WriteParts(&root, stream);
}

namespace {

// Lets code that knows only CModelKind create and load binary meshes; Read reaches
// CMeshObject::ReadModel through the virtual call.
class CBinaryMeshKind : public CModelKind {
 public:
  CObjectModel* Create() override { return CreateMeshObject(); }
  int Read(CObjectModel* model, CStream& stream) override { return model->ReadModel(stream); }
};

}  // namespace

// The single instance is built at the first call and shared by all callers.
CModelKind& BinaryMeshKind() {
  static CBinaryMeshKind kind;
  return kind;
}
