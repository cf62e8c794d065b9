// backend_compare: draws the demo frame twice on OpenGL, Direct3D and Glide and runs the screen-quad
// calibration on each; checks the second frame's allocations, the calibration, Direct3D and Glide
// against their recorded hashes and the back ends against each other, one line per check.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "graphics/device_list.h"
#include "tools/backend_compare/backend_frames.h"

namespace {

using backend_compare::BackEndName;
using vt_test::TestImage;

struct Options {
  std::string hashFile, outDir;
  bool update = false;
  bool exactOnly = false;  // the pairs are printed, not judged
};

// Tolerances of the pairs: Glide's 565 frame buffer and 16-bit textures lose up to 7 in red and
// blue (3 in green); OpenGL may round each channel differently by a few steps.
struct PairRule {
  int image, reference, tolerance;
  double passingShare;  // of the pixels away from colour edges
};
constexpr PairRule kPairs[] = {{eDeviceGlide, eDeviceDirect3D, 9, 0.99}, {eDeviceOpenGL, eDeviceDirect3D, 4, 0.99}};

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--update")) o->update = true;
    else if (!std::strcmp(argv[i], "--exact-only")) o->exactOnly = true;
    else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) o->outDir = argv[++i];
    else if (!std::strcmp(argv[i], "--hashes") && i + 1 < argc) o->hashFile = argv[++i];
    else return false;
  }
  return !o->hashFile.empty();
}

void Keep(const Options& o, const std::string& name, const TestImage& image) {
  if (o.outDir.empty()) return;
  std::filesystem::create_directories(o.outDir);
  std::string path = o.outDir + "/" + name + ".ppm";
  if (!vt_test::WritePpm(image, path)) std::fprintf(stderr, "backend_compare: cannot write %s\n", path.c_str());
}

// The reference frame beside the hash file: <folder>/backend_frames/<name>.ppm.z.
std::string ReferencePath(const Options& o, const std::string& name) {
  return (std::filesystem::path(o.hashFile).parent_path() / "backend_frames" / (name + ".ppm.z")).string();
}

// Where a frame differs from its reference, when there is one to read.
void ReportAgainstReference(const Options& o, const std::string& name, const TestImage& frame) {
  TestImage reference;
  if (!backend_compare::ReadReference(ReferencePath(o, name), &reference)) {
    std::printf("     no readable reference frame %s\n", ReferencePath(o, name).c_str());
    return;
  }
  backend_compare::ExactDifference d = backend_compare::CompareExactly(frame, reference);
  std::printf("     %d pixels differ from the reference, first at (%d, %d), within (%d, %d) - (%d, %d)\n", d.pixels,
              d.firstX, d.firstY, d.x0, d.y0, d.x1, d.y1);
}

bool CheckHash(const Options& o, const std::string& name, const TestImage& frame,
               const std::map<std::string, uint64_t>& recorded) {
  uint64_t hash = backend_compare::FrameHash(frame);
  auto it = recorded.find(name);
  if (it == recorded.end()) {
    std::printf("FAIL exact %s: no recorded hash (run with --update)\n", name.c_str());
    return false;
  }
  bool same = it->second == hash;
  std::printf("%s exact %s: hash %016llx, recorded %016llx\n", same ? "ok  " : "FAIL", name.c_str(),
              static_cast<unsigned long long>(hash), static_cast<unsigned long long>(it->second));
  if (!same) ReportAgainstReference(o, name, frame);
  return same;
}

// The second identical frame reads back the same, and the engine allocates nothing in it (the
// device layers' allocations are shown, not judged).
bool CheckSecondFrame(const char* name, const backend_compare::CapturedFrame& c) {
  const backend_compare::AllocationCount& n = c.secondFrameAllocations;
  bool ok = n.engine == 0 && c.secondFrameSame;
  std::printf("%s second frame %s: %d heap allocations in the engine, %d in the device, %s\n", ok ? "ok  " : "FAIL",
              name, n.engine, n.device, c.secondFrameSame ? "same pixels" : "other pixels");
  return ok;
}

// The screen-quad calibration finished with every adjustment among its candidates.
bool CheckCalibration(const char* name, const backend_compare::CapturedFrame& c) {
  bool ok = c.calibrated && backend_compare::AdjustmentsInBounds(c.adjustments);
  const float* a = c.adjustments;
  std::printf("%s calibration %s: nearest xy %g %g uv %g %g, linear xy %g %g uv %g %g%s\n", ok ? "ok  " : "FAIL", name,
              a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], c.calibrated ? "" : " (not finished)");
  return ok;
}

bool CheckPair(const PairRule& rule, std::map<int, TestImage>& frames) {
  const TestImage& image = frames[rule.image];
  const TestImage& reference = frames[rule.reference];
  backend_compare::FrameDifference d = backend_compare::CompareFrames(image, reference, rule.tolerance);
  int allowed = static_cast<int>(d.counted * (1.0 - rule.passingShare));
  bool pass = d.overTolerance <= allowed;
  std::printf("%s %s against %s: %d of %d pixels over %d (allowed %d), largest step %d", pass ? "ok  " : "FAIL",
              BackEndName(rule.image), BackEndName(rule.reference), d.overTolerance, d.counted, rule.tolerance,
              allowed, d.largestStep);
  if (d.overTolerance) std::printf(", first at (%d, %d)", d.firstX, d.firstY);
  std::printf("\n");
  return pass;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o)) {
    std::fprintf(stderr, "usage: backend_compare --hashes FILE [--out DIR] [--update] [--exact-only]\n");
    return 2;
  }
  std::map<int, TestImage> frames;
  bool pass = true;
  for (int type : {eDeviceOpenGL, eDeviceDirect3D, eDeviceGlide}) {
    std::string error;
    backend_compare::CapturedFrame captured;
    if (!backend_compare::CaptureDemoFrame(type, &captured, &error)) {
      std::printf("FAIL open %s: %s\n", BackEndName(type), error.c_str());
      return 1;
    }
    pass &= CheckSecondFrame(BackEndName(type), captured);
    pass &= CheckCalibration(BackEndName(type), captured);
    frames[type] = std::move(captured.frame);
  }
  std::map<std::string, uint64_t> recorded = backend_compare::ReadHashes(o.hashFile);
  if (o.update) {
    for (int type : {eDeviceDirect3D, eDeviceGlide}) {
      recorded[BackEndName(type)] = backend_compare::FrameHash(frames[type]);
      std::filesystem::create_directories(std::filesystem::path(ReferencePath(o, BackEndName(type))).parent_path());
      if (!backend_compare::WriteReference(ReferencePath(o, BackEndName(type)), frames[type])) {
        std::fprintf(stderr, "backend_compare: cannot write %s\n", ReferencePath(o, BackEndName(type)).c_str());
        return 1;
      }
    }
    if (!backend_compare::WriteHashes(o.hashFile, recorded)) {
      std::fprintf(stderr, "backend_compare: cannot write %s\n", o.hashFile.c_str());
      return 1;
    }
  }
  for (int type : {eDeviceDirect3D, eDeviceGlide}) pass &= CheckHash(o, BackEndName(type), frames[type], recorded);
  for (const PairRule& rule : kPairs) {
    bool pairPass = CheckPair(rule, frames);
    if (!o.exactOnly) pass &= pairPass;
  }
  if (!pass && o.outDir.empty()) o.outDir = (std::filesystem::temp_directory_path() / "backend_compare").string();
  if (!pass || !o.outDir.empty()) {
    for (auto& [type, frame] : frames) Keep(o, BackEndName(type), frame);
    for (const PairRule& rule : kPairs)
      Keep(o, std::string(BackEndName(rule.image)) + "-" + BackEndName(rule.reference) + ".diff",
           backend_compare::DifferenceImage(frames[rule.image], frames[rule.reference]));
    std::printf("images in %s\n", o.outDir.c_str());
  }
  return pass ? 0 : 1;
}
