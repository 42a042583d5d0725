// Names of files: the parts of a path that the name rules look at.
#pragma once

#include <string>
#include <string_view>

// The path with the extension of its file name replaced ("a.b/song.qvr" and "a.b/song" give "a.b/song.BAK"
// for "BAK"); a name that starts with its only dot (".qvr") has no extension.
std::string ReplaceExtension(std::string_view path, std::string_view extension);
// The file name without its directory and extension ("/scores/Song.one.qvr" gives "Song.one").
std::string FileTitle(std::string_view path);
