#include "archivestub/settings.h"

#include <algorithm>
#include <cstring>

namespace archivestub {

namespace {

void putText(std::vector<std::uint8_t>& record, std::size_t offset, std::size_t field,
             const std::string& text) {
    std::size_t length = std::min(text.size(), field - 1);
    std::memcpy(record.data() + offset, text.data(), length);
}

std::string getText(const std::vector<std::uint8_t>& record, std::size_t offset, std::size_t field) {
    const char* start = reinterpret_cast<const char*>(record.data() + offset);
    const void* nul = std::memchr(start, 0, field);
    return std::string(start, nul ? static_cast<const char*>(nul) - start : field);
}

void putU32(std::vector<std::uint8_t>& record, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getU32(const std::vector<std::uint8_t>& record, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(record[offset + i]) << (8 * i);
    return value;
}

} // namespace

std::vector<std::uint8_t> TSelfExtractorSettings::toBytes() const {
    using namespace layout;
    std::vector<std::uint8_t> record(kRecordSize, 0);
    putText(record, kArchiveNameOffset, kPathField, archiveName);
    putText(record, kDefaultFolderOffset, kPathField, defaultFolder);
    record[kOverwriteOffset] = overwrite;
    record[kShowDialogOffset] = showDialog;
    putU32(record, kFileCountOffset, fileCount);
    putText(record, kReadMeOffset, kReadMeField, readMe);
    putU32(record, kPasswordModeOffset, passwordMode);
    putText(record, kRunVerbOffset, kPathField, runVerb);
    putText(record, kRunFileOffset, kPathField, runFile);
    putText(record, kRunParametersOffset, kPathField, runParameters);
    putText(record, kRunDirectoryOffset, kPathField, runDirectory);
    putU32(record, kShowCommandOffset, showCommand);
    return record;
}

std::optional<TSelfExtractorSettings>
TSelfExtractorSettings::fromBytes(const std::vector<std::uint8_t>& bytes) {
    using namespace layout;
    if (bytes.size() < kRecordSize)
        return std::nullopt;
    TSelfExtractorSettings s;
    s.archiveName = getText(bytes, kArchiveNameOffset, kPathField);
    s.defaultFolder = getText(bytes, kDefaultFolderOffset, kPathField);
    s.overwrite = bytes[kOverwriteOffset];
    s.showDialog = bytes[kShowDialogOffset];
    s.fileCount = getU32(bytes, kFileCountOffset);
    s.readMe = getText(bytes, kReadMeOffset, kReadMeField);
    s.passwordMode = getU32(bytes, kPasswordModeOffset);
    s.runVerb = getText(bytes, kRunVerbOffset, kPathField);
    s.runFile = getText(bytes, kRunFileOffset, kPathField);
    s.runParameters = getText(bytes, kRunParametersOffset, kPathField);
    s.runDirectory = getText(bytes, kRunDirectoryOffset, kPathField);
    s.showCommand = getU32(bytes, kShowCommandOffset);
    return s;
}

std::optional<std::string> TSelfExtractorSettings::archiveFileName() const {
    std::size_t slash = archiveName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? archiveName : archiveName.substr(slash + 1);
    if (name.size() >= 2 && name[1] == ':')
        name.erase(0, 2);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    return name;
}

} // namespace archivestub
