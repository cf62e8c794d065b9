// What the renderer table and the device open need of the texture registry: counted references
// and the release of every device image. The registry installs its own service.
#pragma once

class CTexture;

class CTextureService {
 public:
  virtual ~CTextureService() = default;
  virtual void AddTextureRef(CTexture* texture) = 0;
  // Drops one reference; the last destroys the texture.
  virtual void ReleaseTexture(CTexture* texture) = 0;
  // Releases the device images of every registered texture; pixels and references stay.
  virtual void ReleaseAllTextureImages() = 0;
};

// The installed service; never null. Until the registry installs its own it is the stand-in
// below, for a program in which no texture can be made yet.
CTextureService& GetTextureService();
// Null puts the stand-in back.
void SetTextureService(CTextureService* service);

// With no registry there is no texture: nothing to count, nothing to release.
class CNoTextureService : public CTextureService {
 public:
  void AddTextureRef(CTexture*) override {}
  void ReleaseTexture(CTexture*) override {}
  void ReleaseAllTextureImages() override {}
};
