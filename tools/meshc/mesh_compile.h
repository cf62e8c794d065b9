// The mesh compiler: a mesh text file read with the engine's own text reader and written with its
// binary writer, its textures found through the archives given.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CMeshObject;

// A mesh text file read as the model loader reads it, the post-load steps included; null when it
// does not read. Textures are looked up in the mesh directories as set.
std::unique_ptr<CMeshObject> ReadMeshText(const std::string& text);
// The model's binary file into `bytes`; false when it cannot be written.
bool WriteMeshBinary(CMeshObject& model, std::string* bytes);

// With the file system already up: the text read (texture coordinates unscaled, textures looked up
// in the mesh directories as set) and its binary file. False, with the file and the reason, for a
// text that does not read, an effect, or a material that would silently become the default
// texture.
bool CompileMeshText(const std::string& text, const std::string& sourceName, std::string* binary,
                     std::string* error);

// The whole run: a file system of its own over the texture archives, the main mesh-texture
// directory set to `textureDirectory`, the source read and the output written atomically.
bool CompileMeshFile(const std::string& sourcePath, const std::string& text, const std::vector<std::string>& archives,
                     const std::string& textureDirectory, const std::string& outputPath, std::string* error);
