// The mesh compiler over the engine's mesh text reader and binary writer.
#include "tools/meshc/mesh_compile.h"

#include <cstdlib>
#include <memory>

#include "core/memory_stream.h"
#include "core/name_hash.h"
#include "graphics/effect_object.h"
#include "graphics/mesh_object.h"
#include "graphics/model_lines.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "platform/file.h"
#include "platform/str_printf.h"
#include "tools/sourcetext/tool_file_system.h"

namespace {

// A read stream over a copy of a text, its first line read.
class CTextStream {
 public:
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
  if (ModelLineIs("Globals") || ModelLineIs("Static"))
    for (int i = 0; i < 4; ++i) ReadModelLine(in.stream);
  std::vector<std::string> names;
  if (!ModelLineStartsWith("Materials")) return names;
  int count = ParseModelInt(ModelLineFrom(10));
  ReadModelLine(in.stream);
  for (int i = 0; i < count; ++i) {
    ReadModelLine(in.stream);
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

std::unique_ptr<CEffectObject> ReadEffectText(const std::string& text) {
  CTextStream in(text);
  auto model = std::make_unique<CEffectObject>();
  model->collisionMask = 0;
  if (!model->ReadEffectFile(in.stream)) return nullptr;
  model->BuildBoxMasks();
  return model;
}

bool WriteModelBinary(CObjectModel& model, std::string* bytes) {
  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream out;
  bool written = out.Open(&block, &count, eStreamWrite) && model.WriteModel(out) && out.Close();
  if (written) bytes->assign(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
  free(block);
  return written;
}

namespace {

// The texture names of an effect's "Texture" lines, its header block passed over.
std::vector<std::string> EffectTextureNames(const std::string& text) {
  CTextStream in(text);
  std::vector<std::string> names;
  bool header = true;
  for (ReadModelLine(in.stream); in.stream.GetError() == eStreamOk; ReadModelLine(in.stream)) {
    if (header) {
      header = !ModelLineIs("}");
      continue;
    }
    if (ModelLineStartsWith("Texture")) names.push_back(ModelLineFrom(8));
  }
  return names;
}

// The written name is the file name alone, so a texture that fell back to the default would be
// lost without a word.
bool TexturesFound(const std::vector<std::string>& names, bool effect, const std::string& sourceName,
                   std::string* error) {
  for (const std::string& name : names) {
    std::string mainPath = pal::StrPrintf("%s\\%s", GetModelTextureDirectory(3).c_str(), name.c_str());
    CTexture* found = effect ? LoadTexture(mainPath.c_str(), 0) : LoadMeshTexture(name.c_str(), false, false);
    if (!found) {
      *error = sourceName + ": the texture \"" + name + "\" is not in any texture directory";
      return false;
    }
    ReleaseTexture(found);
  }
  return true;
}

bool Written(CObjectModel* model, const char* what, const std::string& sourceName, std::string* binary,
             std::string* error) {
  if (!model) {
    *error = sourceName + ": does not read as " + what;
    return false;
  }
  if (!WriteModelBinary(*model, binary)) {
    *error = sourceName + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

bool CompileMeshText(const std::string& text, const std::string& sourceName, std::string* binary,
                     std::string* error) {
  RendererOps.texCoordScale = 1.0f;
  CTextStream first(text);
  if (CompareNoCase(CurrentModelLine, "Dynamic") == 0) {
    if (!TexturesFound(EffectTextureNames(text), true, sourceName, error)) return false;
    return Written(ReadEffectText(text).get(), "an effect text file", sourceName, binary, error);
  }
  if (!TexturesFound(MaterialNames(text), false, sourceName, error)) return false;
  return Written(ReadMeshText(text).get(), "a mesh text file", sourceName, binary, error);
}

bool CompileMeshFile(const std::string& sourcePath, const std::string& text, const std::vector<std::string>& archives,
                     const std::string& textureDirectory, const std::string& outputPath, std::string* error) {
  std::string binary;
  bool compiled = false;
  {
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
