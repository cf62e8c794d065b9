// front_end_check FRAME.bmp [DATA] [--reference OUT.bmp]: checks a captured frame of the demo
// front end. The main menu is rebuilt from the built demo data (build/data when DATA is not
// given) and drawn through the quad rasteriser; probes placed on it are checked in the frame.
// Prints each probe and "front end: ok", or what failed and exits 1 (2 when it cannot check).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/screen_capture.h"
#include "tests/support/quad_raster.h"
#include "tests/support/recording_renderer.h"
#include "tools/front_end_check/front_end_probes.h"

namespace {

int Refuse(const std::string& why) {
  fprintf(stderr, "front end: %s\n", why.c_str());
  return 2;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), {});
  return true;
}

bool WritePicture(const std::string& path, const CFrameImage& image) {
  const std::vector<uint8_t> bytes = EncodeFrameBmp(image.pixels.data(), image.width, image.height);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> places;
  std::string referencePath;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--reference") && i + 1 < argc)
      referencePath = argv[++i];
    else
      places.push_back(argv[i]);
  }
  if (places.empty() || places.size() > 2) {
    fprintf(stderr, "usage: front_end_check FRAME.bmp [DATA] [--reference OUT.bmp]\n");
    return 2;
  }
  const std::string dataDir = places.size() > 1 ? places[1] : DEMO_DATA;
  std::vector<uint8_t> bytes;
  CFrameImage frame;
  std::string error;
  if (!ReadFile(places[0], &bytes)) return Refuse(places[0] + " cannot be read");
  if (!DecodeFrameBmp(bytes, &frame, &error)) return Refuse(places[0] + ": " + error);

  vt_test::ResetGraphicsGlobals();
  vt_test::QuadRaster raster(kFrontEndWidth, kFrontEndHeight);
  vt_test::RecordingRenderer renderer;
  InstallReferenceRenderer(&renderer, &raster);
  CFrameImage reference;
  CFrontEndLayout layout;
  {
    CFrontEndData data;
    CGuiWindow* menu = nullptr;
    if (!data.Open(dataDir, &error) || !(menu = EnterFrontEnd(&error)))
      return Refuse(error);
    layout = MeasureMainMenu(menu);
    reference = DrawReferencePicture(&raster);
  }
  if (!referencePath.empty() && !WritePicture(referencePath, reference))
    return Refuse(referencePath + " cannot be written");
  if (frame.width != reference.width || frame.height != reference.height)
    return Refuse(places[0] + " is " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                  ", not the front end's " + std::to_string(reference.width) + " x " +
                  std::to_string(reference.height));
  std::string report;
  const int failed = CheckFrameProbes(frame, PlaceFrontEndProbes(reference, layout), &report);
  fputs(report.c_str(), stdout);
  vt_test::ResetGraphicsGlobals();
  return failed ? 1 : 0;
}
