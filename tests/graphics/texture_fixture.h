// A graphics fixture with a file system over one test archive, into which tests put texture
// files made by the texture compiler's library and model files.
#pragma once

#include <map>
#include <string>

#include "core/archive.h"
#include "core/file_system.h"
#include "tests/support/graphics_fixture.h"
#include "tools/texc/tex_compile.h"
#include "tools/wdpack/wd_pack.h"

namespace vt_test {

class TextureFixture : public GraphicsFixture {
 protected:
  void TearDown() override {
    DestroyFileSystem();
    GraphicsFixture::TearDown();
  }

  // Puts the bytes into the archive under the logical name ("Textures\A.tex"); deflated members
  // have no size known ahead; a kind word other than 0 goes into the member's header.
  void WriteData(const std::string& logicalName, const std::string& bytes, bool deflate = false,
                 uint32_t kind = 0) {
    files_[logicalName] = {bytes, deflate, kind};
  }
  void WriteTex(const std::string& logicalName, const CTexFileSource& file, bool deflate = false) {
    WriteData(logicalName, BuildTexFile(file), deflate);
  }
  // Starts the file system and mounts the archive of every file put so far.
  void Mount() {
    DestroyFileSystem();
    pal::RegKey key = MachineKey("FileSystem");
    key.SetString("DataPath", "");
    key.SetString("OutputDir", EnginePath("out"));
    key.Close();
    CreateFileSystem();
    CWdArchive archive;
    archive.identity = FindKnownArchive("Textures.wd")->identity;
    for (const auto& [name, file] : files_) {
      archive.members.push_back(MakeMember(name, file.bytes, file.deflate));
      archive.members.back().kind = file.kind;
    }
    std::string bytes, error;
    ASSERT_TRUE(BuildArchive(archive, &bytes, &error)) << error;
    dir.WriteFile("data/Textures.wd", bytes);
    GetFileSystem()->MountFile(EnginePath("data").c_str(), "Textures.wd");
  }

  std::string EnginePath(const std::string& relative) const {
    std::string path = dir.engine() + "\\" + relative;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }

 private:
  struct File {
    std::string bytes;
    bool deflate;
    uint32_t kind;
  };
  std::map<std::string, File> files_;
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
