#pragma once
// File operations the stub and the package container share. Paths may be written with either
// separator; a drive designation names the root here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace archivestub {

class TFile {
public:
    static bool Exists(std::string_view path);
    // Whether the path is a folder; an empty path is not.
    static bool FolderExists(std::string_view path);
    // Creates every missing folder of the path; true when it is a folder afterwards.
    static bool CreateFolderPath(std::string_view path);
    // The bytes [start, end) of source into a new target (replaced whole, through the atomic
    // writer). False when start >= end, the source is missing or shorter than end.
    static bool CopyRange(std::string_view source, std::string_view target, std::uint64_t start,
                          std::uint64_t end);
    // target = first followed by second.
    static bool Concatenate(std::string_view first, std::string_view second, std::string_view target);
    // The file name's text after its last dot, empty when it has none.
    static std::string Extension(std::string_view path);
    // The text after the file name's last dot becomes `extension`; a name without a dot gets
    // "." and the extension appended.
    static std::string ReplaceExtension(std::string_view path, std::string_view extension);
    static std::string NameOfPath(std::string_view path);
    // The part before the last separator; nothing when there is none.
    static std::optional<std::string> FolderOfPath(std::string_view path);
};

} // namespace archivestub
