#pragma once
// The settings record of a package (layout in settings_layout.h) in memory.

#include "archivestub/settings_layout.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace archivestub {

struct TSelfExtractorSettings {
    std::string archiveName;
    std::string defaultFolder;
    std::uint8_t overwrite = 1;
    std::uint8_t showDialog = 1;
    std::uint32_t fileCount = 0;
    std::string readMe;
    std::uint32_t passwordMode = layout::kPlain;
    std::string runVerb;
    std::string runFile;
    std::string runParameters;
    std::string runDirectory;
    std::uint32_t showCommand = 1;

    // Filled when the record is read from a package.
    std::uint64_t payloadStart = 0;
    std::uint64_t payloadEnd = 0;
    std::filesystem::path packagePath;

    // The 67112 bytes of the record. Texts longer than their field are cut to leave its NUL.
    std::vector<std::uint8_t> toBytes() const;
    // The record of `bytes` (at least kRecordSize of them); a text without a NUL takes its whole
    // field.
    static std::optional<TSelfExtractorSettings> fromBytes(const std::vector<std::uint8_t>& bytes);

    // The archive name as a plain file name: its last path component, or nothing when that is
    // empty, "." or "..".
    std::optional<std::string> archiveFileName() const;
};

} // namespace archivestub
