// The interface definition file: design size and scales, the texture, sound and font lists and
// the skins, read into the interface tables; and the lookups of skin parts, chunks and pieces.
#pragma once

#include <cstdint>
#include <string>

#include "gui/gui_skin.h"

class CGuiFont;
class CSoundSample;
class CTexture;

constexpr uint32_t kInterfaceFileKind = 0x01004449;

// Chunk ids of a part's data.
enum : int {
  eChunkTextColours = 0,
  eChunkSelectionSkin = 1,
  eChunkSubSkins = 2,
  eChunkSlideTable = 3,
  eChunkAnimatedButton = 4,
};

// 1 when the file system knows the name as an interface definition (its kind); else says why
// and gives 0.
int FindInterfaceDefinition(const char* name);
// Reads the file into the tables; 1 when all of it was read without a stream error.
int ReadInterfaceDefinition(const char* name);
// The definition an interface index ("Interface\<name>.int") names: "Interface\<word>.dat", where
// the word is the first one of the index's first line that is not a comment. Empty when the index
// is not found (*why "not found") or names nothing (*why "names no interface definition"); why may
// be null.
std::string InterfaceDefinitionNamedBy(const char* index, const char** why);

// The skin's part for the key as a counted reference that replaces *part; 0 (part unchanged)
// when there is none.
int FindSkinPart(const CGuiSkin* skin, int key, CGuiSkinPart** part);
// The rectangle of piece n of the key's part; an empty one when the part is missing.
const CGuiRect& GetSkinPartItem(const CGuiSkin* skin, int key, int n);
// The payload of the chunk, and its length in words when asked; null when the part has no
// such chunk, or the chunk runs past the part's data or is too short for its id.
const int32_t* FindTaggedChunk(const CGuiSkinPart* part, int id, int* length = nullptr);
const int32_t* FindSkinPartChunk(const CGuiSkin* skin, int key, int id, int* length = nullptr);
// Word 0 of the data, or -1 without data.
int GetFontIndex(const CGuiSkinPart* part);
// The part's font and sound from the interface tables; null for none or a bad index.
CGuiFont* GetPartFont(const CGuiSkinPart* part);
CSoundSample* GetPartSound(const CGuiSkinPart* part);
// A piece's interface texture and frame; null and -1 for no picture, a texture index past the
// list or a frame past the texture's frames.
CTexture* GetSkinPieceTexture(const CGuiSkin* skin, int key, int piece);
int GetSkinPieceFrame(const CGuiSkin* skin, int key, int piece);
// The skin a word of a chunk names (chunks 1 and 2), else the skin of the default index.
CGuiSkin* GetChunkSkin(const CGuiSkinPart* part, int id, int word, int defaultIndex);
// The skin of the index in the table, or null.
CGuiSkin* GetInterfaceSkin(int index);
// Adds the texture to the retained textures (one reference), unless it is there already.
void KeepInterfaceTexture(CTexture* texture);
