// The OpenGL single-triangle and screen-quad slots, in immediate mode.
#include "graphics/gl_binding.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/screen_test.h"

namespace {

// The box is the same on every screen width.
bool Accept(const float* p0, const float* p1, const float* p2, bool culled) {
  // A false result makes the calling form return before glBegin, so a refused triangle sends
  // nothing to OpenGL.
  return AcceptTriangle(p0, p1, p2, kScreenBoxLimit, culled, 0);
}

// Turns the fog value round: 255 gives 0, 0 gives 1, and 51 gives 204 / 255 = 0.8.
// CGLVertexWriter::Fog uses the same formula, so single triangles and meshes fog alike.
float FogCoordinate(float fog) { return (255.0f - fog) / 255.0f; }

void Vertex(const float* pos, float u, float v) {
  // glVertex3f emits the corner with whatever colour, fog coordinate and texture coordinate are
  // current, so it has to come after them.
  glTexCoord2f(u, v);
  glVertex3f(pos[0], pos[1], pos[2] * glDepthScale + glDepthOffset);
}

// The colour calls of the forms.
void Rgb(const float* rgb, float) { glColor3fv(rgb); }
// Reads four floats per corner, where Rgb reads three and OpenGL sets alpha to 1. The ignored
// parameter gives the three colour functions one signature, so Draw can take any of them by
// pointer.
void Rgba(const float* rgba, float) { glColor4fv(rgba); }
void RgbAlpha(const float* rgb, float alpha) { glColor4f(rgb[0], rgb[1], rgb[2], alpha); }

// One triangle; `perCorner` sends each corner's fog coordinate, otherwise 0 once after glBegin.
void Draw(void (*colour)(const float*, float), float alpha, bool perCorner, const float* pos0, const float* c0,
          float u0, float v0, float f0, const float* pos1, const float* c1, float u1, float v1, float f1,
          const float* pos2, const float* c2, float u2, float v2, float f2) {
  glBegin(GL_TRIANGLES);
  // The fog coordinate is OpenGL state that lasts until it is set again. One call covers the three
  // corners, and without it an unfogged triangle would inherit the value of whatever was drawn
  // before.
  if (!perCorner) glFogCoordfEXT(0.0f);
  colour(c0, alpha);
  if (perCorner) glFogCoordfEXT(FogCoordinate(f0));
  Vertex(pos0, u0, v0);
  colour(c1, alpha);
  if (perCorner) glFogCoordfEXT(FogCoordinate(f1));
  Vertex(pos1, u1, v1);
  colour(c2, alpha);
  if (perCorner) glFogCoordfEXT(FogCoordinate(f2));
  Vertex(pos2, u2, v2);
  glEnd();
}

}  // namespace

void OpenGLTriangle(const float* pos0, const float* rgb0, float u0, float v0, const float* pos1,
                    const float* rgb1, float u1, float v1, const float* pos2, const float* rgb2, float u2,
                    float v2) {
  if (!Accept(pos0, pos1, pos2, false)) return;
  // The zero fog arguments just fill the parameter list: with perCorner false, Draw does not read
  // them.
  Draw(Rgb, 0, false, pos0, rgb0, u0, v0, 0, pos1, rgb1, u1, v1, 0, pos2, rgb2, u2, v2, 0);
}

void OpenGLTriangleFog(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                       const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                       const float* pos2, const float* rgb2, float u2, float v2, float fog2) {
  if (!Accept(pos0, pos1, pos2, false)) return;
  Draw(Rgb, 0, true, pos0, rgb0, u0, v0, fog0, pos1, rgb1, u1, v1, fog1, pos2, rgb2, u2, v2, fog2);
}

void OpenGLTriangleFogCulled(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                             const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                             const float* pos2, const float* rgb2, float u2, float v2, float fog2) {
  // The true passed for culled is the one difference from OpenGLTriangleFog.
  if (!Accept(pos0, pos1, pos2, true)) return;
  Draw(Rgb, 0, true, pos0, rgb0, u0, v0, fog0, pos1, rgb1, u1, v1, fog1, pos2, rgb2, u2, v2, fog2);
}

void OpenGLTriangleFogAlt(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                          const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                          const float* pos2, const float* rgb2, float u2, float v2, float fog2, float alpha) {
  if (!Accept(pos0, pos1, pos2, false)) return;
  // The colours are read as three floats each, and the single alpha goes with every corner, so
  // translucency cannot vary across the triangle.
  Draw(RgbAlpha, alpha, true, pos0, rgb0, u0, v0, fog0, pos1, rgb1, u1, v1, fog1, pos2, rgb2, u2, v2, fog2);
}

// The RGBA forms count like the others, so the statistics agree across back ends.
void OpenGLTriangleRgba(const float* pos0, const float* rgba0, float u0, float v0, const float* pos1,
                        const float* rgba1, float u1, float v1, const float* pos2, const float* rgba2,
                        float u2, float v2) {
  if (!Accept(pos0, pos1, pos2, false)) return;
  // Each colour pointer must lead to four floats, since Rgba hands it to glColor4fv.
  Draw(Rgba, 0, false, pos0, rgba0, u0, v0, 0, pos1, rgba1, u1, v1, 0, pos2, rgba2, u2, v2, 0);
}

void OpenGLTriangleRgbaFog(const float* pos0, const float* rgba0, float u0, float v0, float fog0,
                           const float* pos1, const float* rgba1, float u1, float v1, float fog1,
                           const float* pos2, const float* rgba2, float u2, float v2, float fog2) {
  if (!Accept(pos0, pos1, pos2, false)) return;
  Draw(Rgba, 0, true, pos0, rgba0, u0, v0, fog0, pos1, rgba1, u1, v1, fog1, pos2, rgba2, u2, v2, fog2);
}

void OpenGLTriangleRgbaFogCulled(const float* pos0, const float* rgba0, float u0, float v0, float fog0,
                                 const float* pos1, const float* rgba1, float u1, float v1, float fog1,
                                 const float* pos2, const float* rgba2, float u2, float v2, float fog2) {
  if (!Accept(pos0, pos1, pos2, true)) return;
  Draw(Rgba, 0, true, pos0, rgba0, u0, v0, fog0, pos1, rgba1, u1, v1, fog1, pos2, rgba2, u2, v2, fog2);
}

// The specular colours are not read: OpenGL has no second colour here.
void OpenGLTriangleRgbaFogAlt(const float* pos0, const float* rgba0, const float*, float u0, float v0,
                              float fog0, const float* pos1, const float* rgba1, const float*, float u1,
                              float v1, float fog1, const float* pos2, const float* rgba2, const float*,
                              float u2, float v2, float fog2) {
  if (!Accept(pos0, pos1, pos2, false)) return;
  Draw(Rgba, 0, true, pos0, rgba0, u0, v0, fog0, pos1, rgba1, u1, v1, fog1, pos2, rgba2, u2, v2, fog2);
}

namespace {

// Quad rows are counted from the top; OpenGL's y runs up from the bottom edge.
float FlipY(float y) { return 2.0f * RendererOps.screenCentreY - y; }

// Takes one byte of a packed colour to the range 0..1. For 0x80FF4020, shift 0 picks 0x20 and
// gives 32 / 255, about 0.125, while shift 24 picks 0x80 and gives about 0.5.
float Byte(uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; }

// The fan's corners in their order: (xB, yA), (xA, yA), (xA, yB), (xB, yB).
struct QuadCorner {
  // y is still counted from the top here; FlipY is applied when the corner is sent.
  float x, y, u, v;
};

// The corners go round the rectangle, so the fan's triangles 0-1-2 and 0-2-3 tile it. Swapping two
// neighbours would make the triangles overlap and leave part of the quad undrawn.
void QuadCorners(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB, QuadCorner* c) {
  c[0] = {xB, yA, uB, vA};
  c[1] = {xA, yA, uA, vA};
  c[2] = {xA, yB, uA, vB};
  c[3] = {xB, yB, uB, vB};
}

}  // namespace

void OpenGLQuad(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB,
                uint32_t colour, float z) {
  // Quads get no screen test, so each call is both counted and drawn.
  CountQuads(1);
  QuadCorner corners[4];
  QuadCorners(xA, xB, yA, yB, uA, uB, vA, vB, corners);
  glBegin(GL_TRIANGLE_FAN);
  glColor4f(Byte(colour, 0), Byte(colour, 8), Byte(colour, 16), Byte(colour, 24));
  glFogCoordfEXT(0.0f);
  for (const QuadCorner& c : corners) {
    glTexCoord2f(c.u, c.v);
    // Flipping y alone leaves the texture coordinates paired with their corners. With
    // screenCentreY 240, y = 0 goes to 480. z is sent as given, without the scale and offset that
    // Vertex applies.
    glVertex3f(c.x, FlipY(c.y), z);
  }
  glEnd();
}

void OpenGLQuadLit(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB,
                   uint32_t colour, float z) {
  CountQuads(1);
  QuadCorner corners[4];
  QuadCorners(xA, xB, yA, yB, uA, uB, vA, vB, corners);
  glBegin(GL_TRIANGLE_FAN);
  // The light is sampled at the four corners alone, and OpenGL blends the colours between them, so
  // a light smaller than the quad may hardly show in its middle.
  for (int k = 0; k < 4; ++k) {
    const QuadCorner& c = corners[k];
    float factor[3];
    // The corner is passed in quad coordinates, with y from the top, before FlipY changes it.
    InterfaceLightFactors(c.x, c.y, factor);
    // The factors scale red, green and blue. Alpha stays out, so the lights do not change how
    // translucent the quad is.
    glColor4f(Byte(colour, 0) * factor[0], Byte(colour, 8) * factor[1], Byte(colour, 16) * factor[2],
              Byte(colour, 24));
    // Sent with the first corner only, as the value stays current for the other three.
    if (k == 0) glFogCoordfEXT(0.0f);
    glTexCoord2f(c.u, c.v);
    glVertex3f(c.x, FlipY(c.y), z);
  }
  glEnd();
}
