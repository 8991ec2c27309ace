#pragma once
// The folder that receives layout.log, debug.lis, recovery and undo files.

#include <filesystem>
#include <string_view>

namespace boarddb {

// The configured folder, or the current directory.
std::filesystem::path workFolder();
// A file in the work folder.
std::filesystem::path workFile(std::string_view name);
// A file in the work folder that no other process uses: "<stem>.<pid><extension>", for
// example the undo file.
std::filesystem::path perProcessWorkFile(std::string_view stem, std::string_view extension);

} // namespace boarddb
