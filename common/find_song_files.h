#pragma once
// Depth-first search of a folder and all its sub-folders for song files.
#include <functional>
#include <string>
#include <vector>

namespace common {

// True when the path's extension (from its last ".", no separator after it)
// is not empty and occurs in the lower-cased mask.
bool IsSongFileByExtension(const std::string& path, const std::string& mediaMask);

// Full paths of every song file (a regular file, after following a link) below
// folder (trimmed, separator appended), entering every folder at any depth
// and stopping only at a link back to a folder on the current path; empty
// when the folder does not exist. processMessages runs after every entry.
std::vector<std::string> FindSongFiles(const std::string& folder, const std::string& mediaMask,
                                       const std::function<void()>& processMessages = {});

}  // namespace common
