// What the renderer table and the device open need of the texture registry: counted references
// and the release of every device image, as the texture registry gives them.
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

// The service in use; never null: the texture registry's own (graphics/texture.h) unless a test
// has set another.
CTextureService& GetTextureService();
// Null puts the registry's service back.
void SetTextureService(CTextureService* service);
