// A graphics fixture with a file system over a data folder, into which tests write texture files
// made by the texture compiler's library.
#pragma once

#include <string>

#include "core/file_system.h"
#include "tests/support/graphics_fixture.h"
#include "tools/texc/tex_compile.h"

namespace vt_test {

class TextureFixture : public GraphicsFixture {
 protected:
  void TearDown() override {
    DestroyFileSystem();
    GraphicsFixture::TearDown();
  }

  // Writes the bytes under the data folder as the logical name ("Textures\A.tex").
  void WriteData(const std::string& logicalName, const std::string& bytes) {
    std::string relative = "data/" + logicalName;
    for (char& c : relative)
      if (c == '\\') c = '/';
    dir.WriteFile(relative, bytes);
  }
  void WriteTex(const std::string& logicalName, const CTexFileSource& file) {
    WriteData(logicalName, BuildTexFile(file));
  }
  // Mounts every file of the data folder (again, after new files).
  void Mount() {
    DestroyFileSystem();
    dir.WriteFile("data/.keep", "");
    pal::RegKey key = MachineKey("FileSystem");
    key.SetString("DataPath", EnginePath("data") + "/>");
    key.SetString("OutputDir", EnginePath("out"));
    key.Close();
    CreateFileSystem();
  }

  std::string EnginePath(const std::string& relative) const {
    std::string path = dir.engine() + "\\" + relative;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
};

// A single image of w x h words of the picture, with `levels` levels when above 1.
inline CTexFileSource SingleImage(uint32_t w, uint32_t h, std::vector<uint32_t> picture, uint32_t levels = 1,
                                  uint32_t format = 0x8888) {
  CTexFileSource file;
  CTexImageSource image;
  image.format = format;
  image.width = w;
  image.height = h;
  image.flags |= 0x3000000;
  if (levels > 1) {
    image.levels = levels;
    image.flags |= 0x4;
  }
  image.picture = std::move(picture);
  file.images.push_back(image);
  return file;
}

}  // namespace vt_test
