// Screenshots and frame dumps as numbered BMP files.
#include "graphics/screen_capture.h"

#include <cstdio>

#include "core/console.h"
#include "core/file_system.h"
#include "core/vfs_file.h"
#include "graphics/renderer_ops.h"
#include "platform/file.h"

// Turns the current screen into a numbered BMP file. Both entry points first search for a free
// name; WriteFrameBmp then opens it, reads the pixels back through the renderer table, encodes
// them in memory and writes the bytes in one call. SaveAviFrame does this only while frameDumpOn
// is set, and first calls the installed lock-step callback.
int32_t frameDumpOn = 0;

namespace {

void (*g_setLockStep)(int) = nullptr;

// Writes the low byte first whatever the machine's byte order, so 0x4D42 comes out as 0x42 0x4D,
// the letters BM that open a BMP.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The file system admits only some names from the output directory, so a written shot is also
// looked for there; otherwise every shot would take number 000.
bool NameTaken(const CFileSystem* files, const std::string& name) {
  // Without a file system each name counts as free, so the search stops at 000.
  if (!files) return false;
  if (files->GetFileTime(name.c_str()) != 0) return true;
  std::string path = files->GetOutputDir().c_str();
  if (path.empty()) return false;
  if (path.back() != '\\') path += '\\';
  path += name;
  pal::DirEntry info;
  return pal::GetFileInfo(path, &info) && !info.isFolder;
}

}  // namespace

std::vector<uint8_t> EncodeFrameBmp(const uint32_t* pixels, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and takes 16.
  size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  uint32_t imageBytes = static_cast<uint32_t>(row * static_cast<size_t>(height));
  std::vector<uint8_t> out;
  out.reserve(54 + imageBytes);
  Put16(out, 0x4D42);
  Put32(out, 54 + imageBytes);
  Put16(out, 0), Put16(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width)), Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1), Put16(out, 24);
  Put32(out, 0), Put32(out, 0);
  Put32(out, 100), Put32(out, 100);
  Put32(out, 0), Put32(out, 0);
  // The zero fill also supplies the padding bytes, which the loop below skips.
  out.resize(54 + imageBytes, 0);
  for (int y = 0; y < height; ++y) {
    // Source row 0 is the top of the screen and lands in the last row of the file.
    uint8_t* dest = out.data() + 54 + row * static_cast<size_t>(height - 1 - y);
    const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x, dest += 3) {
      uint32_t p = source[x];
      dest[0] = static_cast<uint8_t>(p >> 16);
      dest[1] = static_cast<uint8_t>(p >> 8);
      dest[2] = static_cast<uint8_t>(p);
    }
  }
  return out;
}

int WriteFrameBmp(const char* name) {
  CVfsFile file(name, eStreamWrite);
  if (!file.IsOpen()) return 0;
  int width = RendererOps.screenWidth, height = RendererOps.screenHeight;
  std::vector<uint32_t> pixels(static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0));
  // The corners are inclusive, hence the minus 1. With no read-back slot the pixels stay zero and
  // a black image is written.
  if (!pixels.empty() && RendererOps.RenderReadPixels)
    RendererOps.RenderReadPixels(0, 0, width - 1, height - 1, pixels.data());
  std::vector<uint8_t> bytes = EncodeFrameBmp(pixels.data(), width, height);
  file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  return file.Close();
}

// The three characters at `digits` are overwritten in place, so the pattern must already have them
// there: in "SShot000.bmp" they start at 5.
std::string NextFreeFileName(const char* pattern, int digits) {
  std::string name = pattern;
  CFileSystem* files = GetFileSystem();
  for (int n = 0; n < 1000; ++n) {
    char number[4];
    snprintf(number, sizeof number, "%03d", n);
    name.replace(static_cast<size_t>(digits), 3, number);
    if (!NameTaken(files, name)) break;
  }
  return name;
}

int SaveScreenshot() { return WriteFrameBmp(NextFreeFileName("SShot000.bmp", 5).c_str()); }

void SaveAviFrame() {
  if (!frameDumpOn) return;
  if (g_setLockStep) g_setLockStep(1);
  WriteFrameBmp(NextFreeFileName("Avi000.bmp", 3).c_str());
}

void SetFrameDumpLockStep(void (*setLockStep)(int)) { g_setLockStep = setLockStep; }

int RegisterFrameDumpConsoleEntry() {
  CConsoleEntry entry;
  return RegisterConsoleEntry(entry.InitIntVariable("Graph.FrameDump", &frameDumpOn).SetRange(0, 1));
}
