#pragma once
// The song-file mask both programs use: the file list's wildcard mask and,
// lower-cased, the text in which the song-file search looks for extensions.
namespace common {
inline constexpr const char* kMediaMask =
    "*.mpg;*.dat;*.wmv;*.rmvb;*.avi;*.rm;*.MKV;*.mp3;*.vob;*.wma;*.divx;";
}  // namespace common
