// The probes of a captured front-end frame: the main menu's frame and centre colours, a button
// face, glyph pixels inside the title's box and, outside the menu, none of its colours; placed on
// the menu's layout and coloured from a reference picture of the same front end.
#pragma once

#include <vector>

#include "tools/front_end_check/frame_probes.h"
#include "tools/front_end_check/front_end_scene.h"

namespace vt_test {
class QuadRaster;
class RecordingRenderer;
}  // namespace vt_test

// Puts the recording renderer's table in place with the rasteriser as its quad path, at the
// front end's screen size under white interface lights (as the program's lights start); binding
// an image with alpha turns blending on, as the OpenGL back end does.
void InstallReferenceRenderer(vt_test::RecordingRenderer* renderer, vt_test::QuadRaster* raster);
// Draws the interface overlay into the rasteriser, cleared to black first; the picture.
CFrameImage DrawReferencePicture(vt_test::QuadRaster* raster);
// The rasteriser's pixels as a frame (alpha dropped).
CFrameImage RasterPicture(const vt_test::QuadRaster& raster);

std::vector<CFrameProbe> PlaceFrontEndProbes(const CFrameImage& reference, const CFrontEndLayout& layout);
