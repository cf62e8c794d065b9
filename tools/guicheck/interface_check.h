// The read-back of a built interface: the definition that "Interface\<name>.int" names, loaded
// through the game's own reader, and the skins the controls take by default checked in it.
#pragma once

#include <string>
#include <vector>

// Mounts the archives, reads the name file's first token, loads "Interface\<token>.dat" on a
// 640 x 480 screen and checks that every default skin and every skin named in a chunk 2 exist,
// that windows have a slide table and that fonts and textures loaded. False with the first fault.
bool CheckInterfaceArchives(const std::vector<std::string>& archives, const char* nameFile, std::string* error);
