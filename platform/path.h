// Engine paths (drive letters, backslashes, code-page bytes) and their Linux form.
#pragma once

#include <string>
#include <string_view>

namespace pal {

// Longest path the engine handles, in characters, without the terminator.
constexpr size_t kMaxPath = 259;

// Maps an engine path to a Linux path in UTF-8. "Z:" is the Linux root, backslashes become
// slashes, and each existing component is matched without regard to letter case (the data
// names its folders in mixed case). A path without a drive is relative to the current folder.
// Refuses (returns false) paths longer than kMaxPath, other drives and network paths.
bool ToNativePath(std::string_view enginePath, std::string* native);

// The engine form ("Z:\...", code page) of a Linux path; relative paths are made absolute first.
// Characters the code page lacks become '?'; `lossless` tells whether that happened.
std::string ToEnginePath(std::string_view nativePath, bool* lossless = nullptr);

// Full engine path of the running program file, and its Linux folder.
std::string ProgramFilePath();
std::string ProgramFolder();

// Folders of the user's settings and data: VANTORRA_HOME when set, else the XDG folders.
std::string UserConfigFolder();
std::string UserDataFolder();

// Creates a Linux folder and its missing parents; true when it exists afterwards.
bool MakeNativeFolders(const std::string& native);

}  // namespace pal
