// The mesh text reader: the globals, the materials, the Object blocks with their vertex, texture,
// normal, face, patch-face, weight and bone lists, and the text mesh kind of the model loader.
#include "graphics/mesh/mesh_text.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_stream.h"
#include "core/stream.h"
#include "graphics/model_lines.h"
#include "graphics/object_model.h"
#include "graphics/patch_mesh.h"
#include "graphics/renderer_ops.h"
#include "platform/str_printf.h"

namespace {

// Parses the text form of a mesh line by line into a chain of parts. ReadModelLine replaces one
// shared current line, which the ModelLine functions then inspect, so a reader expects its heading
// to be current on entry and leaves its closing brace current on success. ReadText prepares the
// stream, ReadWholeText fixes the order of the sections, and ReadObjectBlock sends each line
// through a keyword table, entering itself again for nested objects. The lists of one object
// gather in a MeshTextBlock that is handed to FinishObjectBlock. A failing line makes the whole
// read return 0.
constexpr double kBarrelToSteps = 40.7436998462562;

// True when `count` lines of at least `shortestLine` characters and their line feeds fit in what
// is left of the stream. The length of a text stream counts the bytes before the line ends are
// folded, so this bound errs towards accepting; a stream of unknown length fits anything.
bool CountFits(CStream& stream, int count, int shortestLine) {
  if (count < 0) return false;
  int32_t length = stream.GetLength();
  if (length < 0 || stream.IsCompressed()) return true;
  int64_t left = int64_t{length} - stream.GetReadPosition();
  // The added 1 is the line feed: 100 lines of at least 6 characters need 700 bytes. The product
  // is formed in 64 bits so that a huge count cannot overflow and pass.
  return int64_t{count} * (shortestLine + 1) <= left;
}

// The list sized to `count` (entries kept, new ones zero), then "{", `count` lines that start with
// the keyword and that `line` accepts, and "}". The count is checked before anything grows.
template <class T, class Line>
int ReadSizedList(CStream& stream, std::vector<T>& list, int count, const char* keyword, Line line) {
  if (!CountFits(stream, count, static_cast<int>(strlen(keyword)))) return 0;
  list.resize(count);
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  for (int i = 0; i < count; ++i) {
    ReadModelLine(stream);
    // The callback gets the entry in place, so when a list is read a second time, a number missing
    // from a line keeps the value of the first reading.
    if (!ModelLineStartsWith(keyword) || !line(list[i])) return 0;
  }
  ReadModelLine(stream);
  return ModelLineIs("}") ? 1 : 0;
}

// Three numbers from the position stored as (x, -y, z); numbers that do not parse keep the entry's.
void ScanAxisPoint(int position, float stored[3]) {
  // The sign of y is undone here because it is applied again when storing. A stored y of -2 is
  // loaded as 2, and if the text gives no y it goes back as -2.
  float x = stored[0], y = -stored[1], z = stored[2];
  ScanModelText(ModelLineFrom(position), "%f,%f,%f", &x, &y, &z);
  stored[0] = x, stored[1] = -y, stored[2] = z;
}

// Faces of 11, then 10 values; else 7 values without texture coordinates, whatever parses.
bool ScanFace(MeshTextFace& face) {
  const char* text = ModelLineFrom(5);
  int v[11] = {};
  int n = ScanModelText(text, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                        &v[7], &v[8], &v[9], &v[10]);
  if (n < 10) n = ScanModelText(text, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                &v[6], &v[7], &v[8], &v[9]);
  if (n >= 10) {
    for (int k = 0; k < 3; ++k) {
      face.positions[k] = v[k];
      face.texCoords[k] = v[3 + k];
      face.normals[k] = v[6 + k];
    }
    face.material = v[9];
    // The eleventh value is optional; a face line with ten values gets flags 0.
    face.flags = n == 11 ? v[10] : 0;
    return true;
  }
  int32_t* p = face.positions;
  int32_t* nrm = face.normals;
  // The short form "0,1,2,0,0,0,3" gives positions 0, 1, 2, three normals of 0 and material 3. The
  // values are scanned straight into the face, so those that are missing keep what the entry held.
  ScanModelText(text, "%d,%d,%d,%d,%d,%d,%d", &p[0], &p[1], &p[2], &nrm[0], &nrm[1], &nrm[2], &face.material);
  // -1 is no valid list index and so marks a corner without a texture coordinate.
  for (int32_t& t : face.texCoords) t = -1;
  face.flags = 0;
  return true;
}

// The patch store and its output emptied however a patch list ends.
struct CPatchStoreReset {
  // The patch store is shared global state. Clearing it on entry drops leftovers, and clearing it
  // in the destructor covers every early return of ReadPatchFaceList.
  CPatchStoreReset() { Reset(); }
  ~CPatchStoreReset() { Reset(); }
  static void Reset() {
    QuadPatches.SetSize(0);
    TriPatches.SetSize(0);
    ClearPatchOutput();
  }
};

// Turns a file index into a point. An index that is negative or past the end of the list returns
// false and leaves the output untouched.
bool PositionIn(const MeshTextBlock& block, int index, PatchPoint* out) {
  if (index < 0 || index >= static_cast<int>(block.positions.size())) return false;
  const float* p = block.positions[index].value;
  *out = {p[0], p[1], p[2]};
  return true;
}

bool TexCoordIn(const MeshTextBlock& block, int index, PatchTexTriple* out) {
  if (index < 0 || index >= static_cast<int>(block.texCoords.size())) return false;
  *out = {block.texCoords[index].u, block.texCoords[index].v, 0.0f};
  return true;
}

// N comes from the destination array, so the record's own field decides how many indices are read;
// the caller must have that many from `indices` on. The first bad index ends the copy.
template <size_t N>
bool PositionsIn(const MeshTextBlock& block, const int* indices, PatchPoint (&out)[N]) {
  for (size_t k = 0; k < N; ++k)
    if (!PositionIn(block, indices[k], &out[k])) return false;
  return true;
}

template <size_t N>
bool TexCoordsIn(const MeshTextBlock& block, const int* indices, PatchTexTriple (&out)[N]) {
  for (size_t k = 0; k < N; ++k)
    if (!TexCoordIn(block, indices[k], &out[k])) return false;
  return true;
}

// One "QuadFace" or "TriFace" line into the patch store; the flags and level it gives go to the
// list's. Too few values, another line or an index outside the block's lists fails.
bool ReadPatchLine(const MeshTextBlock& block, int& flags, int& level) {
  int v[20] = {}, material = 0;
  if (ModelLineStartsWith("QuadFace")) {
    int n = ScanModelText(ModelLineFrom(8), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d, %d",
                          &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                          &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &material, &flags, &level);
    QuadPatchRecord record;
    // The first 20 values are indices: 4 corners, 4 texture coordinates, then edge points from 8
    // and inner points from 16. With material and flags that makes the 22 required values; the
    // level is the optional 23rd, and without it the list's earlier level stands.
    if (n < 22 || !PositionsIn(block, v, record.corners) || !TexCoordsIn(block, v + 4, record.cornerTexCoords) ||
        !PositionsIn(block, v + 8, record.edgePoints) || !PositionsIn(block, v + 16, record.innerPoints))
      return false;
    AddQuadPatch(record, material);
    return true;
  }
  if (ModelLineStartsWith("TriFace")) {
    int n = ScanModelText(ModelLineFrom(7), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d, %d", &v[0], &v[1],
                          &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13],
                          &v[14], &material, &flags, &level);
    TriPatchRecord record;
    // The first 15 values are indices, with texture coordinates from 3, edge handles from 6 and
    // inner points from 12. Material and flags bring the required count to 17, and an 18th value
    // sets the level.
    if (n < 17 || !PositionsIn(block, v, record.corners) || !TexCoordsIn(block, v + 3, record.cornerTexCoords) ||
        !PositionsIn(block, v + 6, record.edgeHandles) || !PositionsIn(block, v + 12, record.innerPoints))
      return false;
    AddTriPatch(record, material);
    return true;
  }
  return false;
}

// The block's lists replaced by the patch build's output, one face per output triangle.
void TakePatchOutput(MeshTextBlock& block, int flags) {
  // The positions read from the file are gone after this, so a later patch list in the same block
  // indexes the built positions instead.
  block.positions.resize(PatchPositions.GetSize());
  for (int i = 0; i < PatchPositions.GetSize(); ++i)
    block.positions[i] = {{PatchPositions[i].x, PatchPositions[i].y, PatchPositions[i].z}};
  block.texCoords.resize(PatchTexCoords.GetSize());
  for (int i = 0; i < PatchTexCoords.GetSize(); ++i) block.texCoords[i] = {PatchTexCoords[i].u, PatchTexCoords[i].v};
  block.normals.resize(PatchNormals.GetSize());
  for (int i = 0; i < PatchNormals.GetSize(); ++i)
    block.normals[i] = {{PatchNormals[i].x, PatchNormals[i].y, PatchNormals[i].z}};
  block.faces.resize(PatchTriangles.GetSize());
  for (int i = 0; i < PatchTriangles.GetSize(); ++i) {
    const PatchTriangle& t = PatchTriangles[i];
    MeshTextFace& face = block.faces[i];
    for (int k = 0; k < 3; ++k) {
      face.positions[k] = t.positions[k];
      face.texCoords[k] = t.texCoords[k];
      face.normals[k] = t.normals[k];
    }
    face.material = t.material;
    // The build output carries no flags per triangle, so each face gets the flags last given in
    // the list.
    face.flags = flags;
  }
}

// What one line of an Object block does: 1 go on, 2 the block ended, 0 fail.
struct BlockLine {
  // These are references, so a handler's change to the chain's end or to the pending closes is
  // seen by the enclosing blocks too.
  CMeshObject& model;
  CStream& stream;
  CMeshPart* part;
  MeshTextRead& read;
  MeshTextBlock& block;
  int32_t& closes;
};
// Failed and read share the values 0 and 1 with the list readers' results, which lets the key
// table return those results directly.
enum { eLineFailed = 0, eLineRead = 1, eBlockEnded = 2 };

int ReadPivot(BlockLine& b) {
  ScanAxisPoint(9, b.part->pivot);
  return eLineRead;
}

int ReadBarrel(BlockLine& b) {
  int32_t steps = TruncModelValue(static_cast<double>(ParseModelFloat(ModelLineFrom(7))) * kBarrelToSteps);
  // An angle that comes to 0 steps leaves the barrel flag unset, so the part is not treated as a
  // barrel at all. Otherwise the cast wraps the steps into a byte: -10 becomes 246.
  if (steps != 0) {
    b.part->barrelAngle = static_cast<uint8_t>(steps);
    b.part->flags |= kPartBarrel;
  }
  return eLineRead;
}

int ReadFlagLine(BlockLine& b, int position, uint32_t flag) {
  // A zero value does not clear the flag, so a later "Rotor 0" cannot undo an earlier "Rotor 1".
  if (ParseModelInt(ModelLineFrom(position)) != 0) b.part->flags |= flag;
  return eLineRead;
}

// A nested part after the chain's end, opening a level and closing the ones ended before it.
int ReadNestedPart(BlockLine& b) {
  auto* child = new CMeshPart();
  // The pending closes move into the new part's flags. With 2 pending, a walk leaves two levels at
  // this part and then opens the part's own.
  child->flags = kPartOpensLevel | (static_cast<uint32_t>(b.closes) & kPartCloseMask);
  // The child is linked before its block is read, so the mesh owns it and deletes it even when the
  // read fails. Advancing `last` keeps the chain in file order, with each part ahead of the parts
  // nested in it.
  b.read.last->next = child;
  b.read.last = child;
  // Reset because these closes now belong to the child; the count starts afresh for the blocks
  // that end after it.
  b.closes = 0;
  return b.model.ReadObjectBlock(b.stream, child, b.read, b.closes);
}

int ReadBones(BlockLine& b) {
  ReadModelLine(b.stream);
  if (!ModelLineIs("{")) return eLineFailed;
  // Bone lines are passed over without being stored. The loop stops at the first other line, which
  // has to be the closing brace.
  do ReadModelLine(b.stream);
  while (ModelLineStartsWith("Bone"));
  return ModelLineIs("}") ? eLineRead : eLineFailed;
}

struct BlockKey {
  const char* keyword;
  // When false, a matching start of the line is enough. A new key that begins with an existing one
  // must therefore stand before it in the table, or the shorter key takes its lines.
  bool wholeLine;
  int (*read)(BlockLine&);
};

// In the order the lines are tested: every key but "}" compares only its own length.
const BlockKey kBlockKeys[] = {
    {"Position", false, ReadPivot},
    {"Barrel", false, ReadBarrel},
    {"ViewerFaced", false, [](BlockLine& b) { return ReadFlagLine(b, 12, kPartViewerFaced); }},
    {"Rotor", false, [](BlockLine& b) { return ReadFlagLine(b, 6, kPartRotor); }},
    {"Screw", false, [](BlockLine&) { return static_cast<int>(eLineRead); }},
    {"VertexList", false, [](BlockLine& b) { return b.model.ReadVertexList(b.stream, b.block); }},
    {"Lights", false, [](BlockLine& b) { return b.model.ReadLights(b.stream); }},
    {"UVVertexList", false, [](BlockLine& b) { return b.model.ReadUVVertexList(b.stream, b.block); }},
    {"NormalList", false, [](BlockLine& b) { return b.model.ReadNormalList(b.stream, b.block); }},
    {"FaceList", false, [](BlockLine& b) { return b.model.ReadFaceList(b.stream, b.block); }},
    {"PatchFaceList", false, [](BlockLine& b) { return b.model.ReadPatchFaceList(b.stream, b.block); }},
    {"Boxes", false, [](BlockLine& b) { return ReadCollisionBoxes(&b.model, b.stream); }},
    {"Slots", false, [](BlockLine& b) { return b.model.ReadSlots(b.stream, b.part); }},
    {"Object", false, ReadNestedPart},
    {"}", true, [](BlockLine&) { return static_cast<int>(eBlockEnded); }},
    {"Animation", false, [](BlockLine& b) { return b.model.ReadAnimation(b.stream, b.part); }},
    {"WeightsList", false, [](BlockLine& b) { return b.model.ReadWeightsList(b.stream, b.part); }},
    {"BonesList", false, ReadBones},
};

int ReadBlockLine(BlockLine& b) {
  for (const BlockKey& key : kBlockKeys)
    if (key.wholeLine ? ModelLineIs(key.keyword) : ModelLineStartsWith(key.keyword)) return key.read(b);
  // An unknown keyword fails the read instead of being skipped, so each new kind of line needs a
  // table entry, even one that does nothing, as "Screw" has.
  return eLineFailed;
}

}  // namespace

namespace {

// "{", "PlugIn n" with n above 0, "}".
int ReadGlobals(CMeshObject& model, CStream& stream) {
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  ReadModelLine(stream);
  if (!ModelLineStartsWith("PlugIn")) return 0;
  int version = ParseModelInt(ModelLineFrom(7));
  // A number that is zero or negative is refused before it reaches the model.
  if (version <= 0) return 0;
  model.plugInVersion = static_cast<int16_t>(version);
  ReadModelLine(stream);
  return ModelLineIs("}") ? 1 : 0;
}

// Every weight names a position of the root block's list.
bool WeightsWithinRoot(const CMeshObject& model, int rootPositions) {
  // The weights still hold file position indices at this point, whichever part they belong to, and
  // those refer to the root block's position list.
  for (const CMeshPart* part = model.Parts(); part; part = part->next)
    for (int i = 0; i < part->weightVertices.GetSize(); ++i)
      if (part->weightVertices[i] < 0 || part->weightVertices[i] >= rootPositions) return false;
  return true;
}

void ScaleTexCoords(CMeshObject& model, float scale) {
  for (CMeshPart* part = model.Parts(); part; part = part->next) ScaleMeshTexCoords(part, scale);
}

int ReadWholeText(CMeshObject& model, CStream& stream) {
  // The heading section is optional. When it is there, its closing brace is the current line
  // afterwards, so one more line must be read to reach the materials.
  if (ModelLineIs("Globals") || ModelLineIs("Static")) {
    if (!ReadGlobals(model, stream)) return 0;
    ReadModelLine(stream);
  }
  if (!ModelLineStartsWith("Materials")) return 0;
  MeshTextRead read;
  // New parts are appended at `last`, so it has to be the true end of the chain before the first
  // block is read.
  read.last = model.Parts();
  while (read.last->next) read.last = read.last->next;
  if (!model.ReadMaterials(stream, read)) return 0;
  ReadModelLine(stream);
  model.closeCount = 0;
  if (!model.ReadObjectBlock(stream, model.Parts(), read, model.closeCount)) return 0;
  // This has to come after the whole chain is read and before PrepareSkin, which replaces the
  // position indices with vertex indices.
  if (!WeightsWithinRoot(model, read.rootPositions)) return 0;
  ScaleTexCoords(model, RendererOps.texCoordScale);
  // ReadWeightsList sets this flag on the root for weights in any part, so testing the root is
  // enough to know that the mesh is skinned.
  if (model.root.flags & kPartHasWeights) model.PrepareSkin();
  return 1;
}

}  // namespace

int CMeshObject::ReadText(CStream& stream) {
  // The root keys live only while one file is read.
  MeshRootVertexKeys.SetSize(0, -1, 1);
  int result = 0;
  if (stream.GetLength() < 0 || stream.IsCompressed()) {
    // A loose file or a compressed member: the rest in memory, so that counts can be checked
    // against what is left.
    std::vector<uint8_t> bytes;
    // If the bytes cannot be read, or the memory stream cannot be opened on them, the result stays
    // 0.
    if (ReadAllBytes(stream, bytes)) {
      uint8_t* block = bytes.data();
      int32_t size = static_cast<int32_t>(bytes.size());
      CMemoryStream rest;
      if (rest.Open(&block, &size, eStreamRead)) result = ReadWholeText(*this, rest);
    }
  } else {
    result = ReadWholeText(*this, stream);
  }
  // PrepareSkin empties the keys only for a skinned mesh that was read through, so they are
  // dropped here for plain meshes and failed reads as well.
  MeshRootVertexKeys.SetSize(0, -1, 1);
  return result;
}

int CMeshObject::ReadMaterials(CStream& stream, MeshTextRead& read) {
  int count = ParseModelInt(ModelLineFrom(10));
  // 7 is the length of "Texture". The check comes before the list is sized, so a false count in
  // the file cannot ask for a huge allocation.
  if (!CountFits(stream, count, 7)) return 0;
  read.materials.SetSize(count);
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  for (int i = 0; i < count; ++i) {
    ReadModelLine(stream);
    if (!ModelLineStartsWith("Texture")) return 0;
    // The result is stored as it comes, so the list stays in step with the file's order, by which
    // faces number their materials.
    read.materials[i] = LoadMeshTexture(ModelLineFrom(8), false, true);
  }
  ReadModelLine(stream);
  return ModelLineIs("}") ? 1 : 0;
}

int CMeshObject::ReadObjectBlock(CStream& stream, CMeshPart* part, MeshTextRead& read, int32_t& closes) {
  MeshTextBlock block;
  // With no "Object" heading the part is finished from an empty block, and no further line is
  // read.
  if (!ModelLineStartsWith("Object")) return FinishObjectBlock(*this, part, read, block, closes);
  // Nested objects recurse through ReadBlockLine, so this limit bounds the call stack. The depth
  // falls again when a block ends, so it counts nesting and not the number of objects.
  if (read.depth >= kMaxObjectDepth) return 0;
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  ++read.depth;
  BlockLine line{*this, stream, part, read, block, closes};
  int state = eLineRead;
  while (state == eLineRead) {
    ReadModelLine(stream);
    state = ReadBlockLine(line);
  }
  --read.depth;
  // Only a closing brace finishes the part. After a failed line the lists may be half filled and
  // are dropped with the block.
  if (state != eBlockEnded) return 0;
  return FinishObjectBlock(*this, part, read, block, closes);
}

int CMeshObject::ReadVertexList(CStream& stream, MeshTextBlock& block) {
  // Position 11 is just past "VertexList" and one space; the other list readers skip their own
  // headings in the same way.
  int count = ParseModelInt(ModelLineFrom(11));
  return ReadSizedList(stream, block.positions, count, "Vertex", [](MeshTextPoint& p) {
    ScanAxisPoint(7, p.value);
    return true;
  });
}

int CMeshObject::ReadUVVertexList(CStream& stream, MeshTextBlock& block) {
  int count = ParseModelInt(ModelLineFrom(13));
  return ReadSizedList(stream, block.texCoords, count, "UVVertex", [](MeshTextUV& t) {
    ScanModelText(ModelLineFrom(9), "%f,%f", &t.u, &t.v);
    return true;
  });
}

int CMeshObject::ReadNormalList(CStream& stream, MeshTextBlock& block) {
  int count = ParseModelInt(ModelLineFrom(11));
  return ReadSizedList(stream, block.normals, count, "Normal", [](MeshTextPoint& p) {
    // Normals take the same y sign change as positions, so both stay in one coordinate system.
    ScanAxisPoint(7, p.value);
    return true;
  });
}

int CMeshObject::ReadFaceList(CStream& stream, MeshTextBlock& block) {
  int count = ParseModelInt(ModelLineFrom(9));
  return ReadSizedList(stream, block.faces, count, "Face", ScanFace);
}

int CMeshObject::ReadPatchFaceList(CStream& stream, MeshTextBlock& block) {
  int count = ParseModelInt(ModelLineFrom(14));
  // 7 is the length of "TriFace", the shorter of the two keywords allowed here, which keeps the
  // bound valid for a mix of both kinds.
  if (!CountFits(stream, count, 7)) return 0;
  CPatchStoreReset store;
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  // Both values carry over from line to line. The last ones given apply to the whole list, and
  // level 1 is used if no line names one.
  int flags = 0, level = 1;
  for (int i = 0; i < count; ++i) {
    ReadModelLine(stream);
    if (!ReadPatchLine(block, flags, level)) return 0;
  }
  BuildPatchMeshes(level);
  // The output must be copied before this method returns, because the store's destructor clears
  // it.
  TakePatchOutput(block, flags);
  ReadModelLine(stream);
  return ModelLineIs("}") ? 1 : 0;
}

int CMeshObject::ReadWeightsList(CStream& stream, CMeshPart* part) {
  int count = 0;
  ScanModelText(ModelLineFrom(12), "%d", &count);
  if (!CountFits(stream, count, 6)) return 0;
  part->flags |= kPartHasWeights;
  // The root is marked too, so that ReadWholeText can see from one flag that skin set-up is
  // needed.
  root.flags |= kPartHasWeights;
  ReadModelLine(stream);
  if (!ModelLineIs("{")) return 0;
  part->weightVertices.SetSize(count);
  part->weights.SetSize(count);
  int i = 0;
  // The loop runs until a line is not a weight, not up to the count, and that line has to be the
  // closing brace.
  for (ReadModelLine(stream); ModelLineStartsWith("Weight"); ReadModelLine(stream), ++i) {
    // More lines than the count would write past the lists.
    if (i >= count) return 0;
    ScanModelText(ModelLineFrom(6), "%d,%f ", &part->weightVertices[i], &part->weights[i]);
  }
  return ModelLineIs("}") ? 1 : 0;
}

CTexture* LoadMeshTexture(const char* name, bool skipEmptyFirst, bool fallBack) {
  CTexture* texture = nullptr;
  // An empty directory still gives a path, "\name".
  for (int d = 0; d < kModelTextureDirCount && !texture; ++d) {
    const CNarrowStr& directory = GetModelTextureDirectory(d);
    // An empty directory is skipped only in first place and only on request.
    if (d == 0 && skipEmptyFirst && directory.c_str()[0] == 0) continue;
    std::string path = pal::StrPrintf("%s\\%s", directory.c_str(), name);
    // The fallback is passed on for the last directory only, so a miss in an earlier one lets the
    // loop try the next.
    texture = LoadTexture(path.c_str(), fallBack && d == kModelTextureDirCount - 1);
  }
  return texture;
}

void ScaleMeshTexCoords(CMeshPart* part, float scale) {
  // A scale of 0 means no scaling; multiplying by it would collapse all coordinates onto one
  // point.
  if (scale == 0.0f) return;
  for (int i = 0; i < part->vertexCount; ++i) {
    (*part)[i].u *= scale;
    (*part)[i].v *= scale;
  }
}

namespace {

class CTextMeshKind : public CModelKind {
 public:
  CObjectModel* Create() override { return CreateMeshObject(); }
  // The cast relies on the model having come from this kind's Create, which makes a CMeshObject.
  int Read(CObjectModel* model, CStream& stream) override { return static_cast<CMeshObject*>(model)->ReadText(stream); }
  void Finish(CObjectModel* model) override { static_cast<CMeshObject*>(model)->FinishTextRead(); }
};

}  // namespace

CModelKind& TextMeshKind() {
  // Made on the first call and kept until the program ends, so the pointer given to SetModelKind
  // stays valid.
  static CTextMeshKind kind;
  return kind;
}

void InstallMeshModelKinds() {
  SetModelKind(eModelTextMesh, &TextMeshKind());
  SetModelKind(eModelBinaryMesh, &BinaryMeshKind());
}

void RemoveMeshModelKinds() {
  // Null entries undo the installation; the kind objects themselves are not destroyed here.
  SetModelKind(eModelTextMesh, nullptr);
  SetModelKind(eModelBinaryMesh, nullptr);
}
