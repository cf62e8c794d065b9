// The mesh compiler over the engine's mesh text reader and binary writer.
#include "tools/meshc/mesh_compile.h"

#include <cstdlib>
#include <memory>

#include "core/memory_stream.h"
#include "core/name_hash.h"
#include "graphics/mesh_object.h"
#include "graphics/model_lines.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "platform/file.h"
#include "tools/sourcetext/tool_file_system.h"

namespace {

// A read stream over a copy of a text, its first line read.
class CTextStream {
 public:
  // The text is copied so that the stream reads from memory the object holds itself, and m_bytes
  // and m_count are set before Open is given their addresses. The line read goes into the shared
  // CurrentModelLine, so making another CTextStream replaces the current line of an earlier one.
  explicit CTextStream(const std::string& text) : m_text(text) {
    m_bytes = reinterpret_cast<uint8_t*>(m_text.data());
    m_count = static_cast<int32_t>(m_text.size());
    stream.Open(&m_bytes, &m_count, eStreamRead);
    ReadModelLine(stream);
  }
  CMemoryStream stream;

 private:
  std::string m_text;
  uint8_t* m_bytes;
  int32_t m_count;
};

// The texture names of the "Materials" block, after the globals block when there is one.
std::vector<std::string> MaterialNames(const std::string& text) {
  CTextStream in(text);
  // The first of these four reads leaves the block's heading and the last lands on the fourth line
  // after it, where "Materials" is then looked for.
  if (ModelLineIs("Globals") || ModelLineIs("Static"))
    for (int i = 0; i < 4; ++i) ReadModelLine(in.stream);
  std::vector<std::string> names;
  if (!ModelLineStartsWith("Materials")) return names;
  // Offset 10 passes the nine letters of "Materials" and one separator, so "Materials 2" gives 2;
  // offset 8 does the same for "Texture" below.
  int count = ParseModelInt(ModelLineFrom(10));
  // The line after the heading is passed over, as the loop reads again before its first test.
  ReadModelLine(in.stream);
  for (int i = 0; i < count; ++i) {
    ReadModelLine(in.stream);
    // Fewer "Texture" lines than the count promises end the list early, with the names found so
    // far.
    if (!ModelLineStartsWith("Texture")) break;
    names.push_back(ModelLineFrom(8));
  }
  return names;
}

}  // namespace

std::unique_ptr<CMeshObject> ReadMeshText(const std::string& text) {
  CTextStream in(text);
  std::unique_ptr<CMeshObject> model(static_cast<CMeshObject*>(CreateMeshObject()));
  if (!model->ReadText(in.stream)) return nullptr;
  model->FinishTextRead();
  return model;
}

bool WriteMeshBinary(CMeshObject& model, std::string* bytes) {
  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream out;
  // The chain stops at the first failure, and the block is copied only after Close has succeeded.
  // When Open fails, block may still be null, which free accepts.
  bool written = out.Open(&block, &count, eStreamWrite) && model.WriteModel(out) && out.Close();
  if (written) bytes->assign(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
  free(block);
  return written;
}

bool CompileMeshText(const std::string& text, const std::string& sourceName, std::string* binary,
                     std::string* error) {
  RendererOps.texCoordScale = 1.0f;
  // The written name is the file name alone, so a texture that fell back to the default would be
  // lost without a word.
  for (const std::string& name : MaterialNames(text)) {
    CTexture* found = LoadMeshTexture(name.c_str(), false, false);
    if (!found) {
      *error = sourceName + ": the texture \"" + name + "\" is not in any texture directory";
      return false;
    }
    // The lookup only proves that the texture can be found, so its reference is given back at
    // once.
    ReleaseTexture(found);
  }
  // MaterialNames has moved the shared current line on, so a new stream brings the first line of
  // the text back for the test.
  CTextStream first(text);
  if (CompareNoCase(CurrentModelLine, "Dynamic") == 0) {
    *error = sourceName + ": an effect, not a mesh";
    return false;
  }
  std::unique_ptr<CMeshObject> model = ReadMeshText(text);
  if (!model) {
    *error = sourceName + ": does not read as a mesh text file";
    return false;
  }
  if (!WriteMeshBinary(*model, binary)) {
    *error = sourceName + ": cannot be written";
    return false;
  }
  return true;
}

bool CompileMeshFile(const std::string& sourcePath, const std::string& text, const std::vector<std::string>& archives,
                     const std::string& textureDirectory, const std::string& outputPath, std::string* error) {
  std::string binary;
  bool compiled = false;
  {
    // The tool's file system lives only for this block, and the model is already gone when
    // CompileMeshText returns. The result is kept outside the block, so the output is written
    // after the file system has ended.
    CToolFileSystem files("meshc");
    for (const std::string& archive : archives) files.Mount(archive);
    SetMeshTexturesDir("");
    SetMainMeshTexturesDir(textureDirectory.c_str());
    compiled = CompileMeshText(text, sourcePath, &binary, error);
  }
  if (!compiled) return false;
  if (pal::WriteFileAtomic(outputPath, binary)) return true;
  *error = "cannot write " + outputPath;
  return false;
}
