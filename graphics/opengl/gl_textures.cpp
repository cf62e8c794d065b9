// The OpenGL texture slots: uploads in the 1.1 form (texture objects) and the 1.0 form (the one
// texture of the context), binding with the image's states, and names deleted on the main thread.
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/gl_binding.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/texture_image.h"

namespace {

std::thread::id g_glThread = std::this_thread::get_id();
std::mutex g_queueLock;
std::vector<GLuint> g_queuedNames;

bool HasAlpha(const CTextureImage* image) { return (image->flags & eImageAlphaKinds) != 0; }

// The first level to upload: while the quality drops levels and the width is above 32.
struct CUploadStart {
  const uint32_t* texels;
  int width, height, levels;
};

CUploadStart FirstUploadedLevel(const CTextureImage* image) {
  CUploadStart s{static_cast<const uint32_t*>(image->pixels), static_cast<int>(image->width),
                 static_cast<int>(image->height), static_cast<int>(image->mipLevels)};
  int skip = 4096 - static_cast<int>(image->requestedQuality);
  while (skip > 0 && s.width > 32 && s.levels > 1) {
    s.texels += static_cast<size_t>(s.width) * s.height;
    s.width /= 2;
    s.height /= 2;
    s.levels -= 1;
    skip -= 1;
  }
  return s;
}

// A fill image's level, produced into the scratch sized for it.
const void* FilledLevel(CTextureImage* image, int width, int height) {
  size_t bytes = static_cast<size_t>(width) * height * 4;
  if (static_cast<size_t>(glUploadScratch.GetSize()) < bytes) glUploadScratch.SetSize(static_cast<int>(bytes));
  image->fillCallback(image->pixels, width, height, 5, glUploadScratch.GetData());
  return glUploadScratch.GetData();
}

void SetLinearRepeat() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GL_LINEAR));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GL_LINEAR));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_REPEAT));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_REPEAT));
}

}  // namespace

void SetOpenGLThread() { g_glThread = std::this_thread::get_id(); }

void DeleteQueuedTextureNames() {
  std::vector<GLuint> names;
  {
    std::lock_guard<std::mutex> hold(g_queueLock);
    names.swap(g_queuedNames);
  }
  for (GLuint name : names) glDeleteTextures(1, &name);
}

void OpenGLSetTexture(int handle) { handle ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D); }

void OpenGLBindTextureStates(CTextureImage* image) {
  DeleteQueuedTextureNames();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, image->glName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GL_LINEAR));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GL_LINEAR));
  if (HasAlpha(image)) {
    glEnable(GL_BLEND);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    glDisable(GL_BLEND);
  }
  GLint wrap = static_cast<GLint>(glWrapTextures ? GL_REPEAT : glClampMode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

int OpenGLCreateTexture(CTextureImage* image) {
  DeleteQueuedTextureNames();
  CUploadStart level = FirstUploadedLevel(image);
  GLint internal = static_cast<GLint>(HasAlpha(image) ? GL_RGBA : GL_RGB);
  glEnable(GL_TEXTURE_2D);
  if (image->residentQuality < image->requestedQuality) {
    image->glName = 0;
    glGenTextures(1, &image->glName);
    if (!image->glName) image->glName = glNextTextureName++;
  }
  if (image->glName) glBindTexture(GL_TEXTURE_2D, image->glName);
  bool filled = (image->flags & eImageFilled) && image->fillCallback;
  const uint32_t* texels = level.texels;
  int w = level.width, h = level.height;
  for (int k = 0; k < level.levels; ++k) {
    const void* data = filled ? FilledLevel(image, w, h) : texels;
    glTexImage2D(GL_TEXTURE_2D, k, internal, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    if (!filled) texels += static_cast<size_t>(w) * h;
    w /= 2;
    h /= 2;
  }
  SetLinearRepeat();
  // The levels uploaded are all there are: without this, an image of fewer levels than its size
  // allows is incomplete under a mip-mapped filter and draws as if untextured.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level.levels > 0 ? level.levels - 1 : 0);
  if (image->glName) glBindTexture(GL_TEXTURE_2D, 0);
  image->residentQuality = image->requestedQuality;
  return image->glName != 0;
}

// No texture objects: every level goes into the context's one texture, and the image counts as
// not resident so that its next bind uploads it again.
int OpenGL10CreateTexture(CTextureImage* image) {
  CUploadStart level = FirstUploadedLevel(image);
  glEnable(GL_TEXTURE_2D);
  image->glName = 0;
  const uint32_t* texels = level.texels;
  int w = level.width, h = level.height;
  for (int k = 0; k < level.levels; ++k) {
    glTexImage2D(GL_TEXTURE_2D, k, 4, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    texels += static_cast<size_t>(w) * h;
    w /= 2;
    h /= 2;
  }
  SetLinearRepeat();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level.levels > 0 ? level.levels - 1 : 0);
  image->residentQuality = 0;
  return 1;
}

// Images are released inside simulation steps too; their names wait for the main thread.
void OpenGLDestroyTexture(CTextureImage* image) {
  GLuint name = image->glName;
  image->residentQuality = 0;
  image->glName = 0;
  if (std::this_thread::get_id() == g_glThread) {
    DeleteQueuedTextureNames();
    glDeleteTextures(1, &name);
    return;
  }
  std::lock_guard<std::mutex> hold(g_queueLock);
  g_queuedNames.push_back(name);
}
