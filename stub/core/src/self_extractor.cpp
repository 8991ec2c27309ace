#include "archivestub/self_extractor.h"

#include "archivestub/package_cipher.h"
#include "archivestub/tfile.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/temp_file.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace archivestub {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWrongFormat = "Wrong file format. This is a not self decrypting archive ! ";

void showReadFailure(const char* text, const char* caption) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.systemModal = true;
    platform::messageBox(request);
}

// Appends the whole file to the writer.
bool appendFile(const fs::path& file, platform::AtomicFileWriter& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::vector<char> piece(32768);
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (in.gcount() > 0 &&
            !out.write(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount()))))
            return false;
    }
    return !in.bad();
}

// A new temporary file's name (the file exists, empty, only the user may read it).
std::optional<fs::path> newTempFile(const fs::path& folder, std::string_view prefix) {
    auto temp = platform::createTempFile(folder, prefix);
    if (!temp)
        return std::nullopt;
    return temp->path;
}

} // namespace

bool TSelfExtractor::ReadSettings(const fs::path& packagePath, TSelfExtractorSettings& record) {
    if (packagePath.empty())
        return false;
    std::ifstream in(packagePath, std::ios::binary);
    if (!in) {
        showReadFailure("Invalide handle", "Invalide handle !");
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::int64_t size = static_cast<std::int64_t>(in.tellg());
    std::uint8_t trailer[layout::kTrailerSize] = {};
    if (size >= static_cast<std::int64_t>(layout::kTrailerSize)) {
        in.seekg(size - static_cast<std::int64_t>(layout::kTrailerSize));
        in.read(reinterpret_cast<char*>(trailer), layout::kTrailerSize);
    }
    const std::int32_t n =
        static_cast<std::int32_t>(std::uint32_t(trailer[0]) | std::uint32_t(trailer[1]) << 8 |
                                  std::uint32_t(trailer[2]) << 16 | std::uint32_t(trailer[3]) << 24);
    // The trailer must leave room for a whole record before the payload and the trailer.
    if (!in || n <= 0 || n >= size || static_cast<std::size_t>(n) < layout::kRecordSize ||
        static_cast<std::int64_t>(n) + static_cast<std::int64_t>(layout::kTrailerSize) > size) {
        showReadFailure(kWrongFormat, "Self decrypting archive");
        return false;
    }
    std::vector<std::uint8_t> bytes(layout::kRecordSize);
    in.seekg(size - n - static_cast<std::int64_t>(layout::kTrailerSize));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto read = in ? TSelfExtractorSettings::fromBytes(bytes) : std::nullopt;
    if (!read) {
        showReadFailure("Invalide handle", "Invalide handle !");
        return false;
    }
    record = std::move(*read);
    record.packagePath = packagePath;
    record.payloadEnd = static_cast<std::uint64_t>(size) - layout::kTrailerSize;
    record.payloadStart = static_cast<std::uint64_t>(size - n) + layout::kRecordSize - layout::kTrailerSize;
    return true;
}

bool TSelfExtractor::BuildPackage(const char* pszSourceFile, const char* pszStubFileName,
                                  const char* pszDestinationFileName, const char* pszPassword) {
    if (!pszSourceFile || !pszStubFileName || !pszDestinationFileName || !pszPassword ||
        !TFile::Exists(pszStubFileName) || !TFile::Exists(pszSourceFile))
        return false;
    const fs::path source = platform::toNativePath(pszSourceFile);
    const std::string destinationText =
        TFile::ReplaceExtension(*pszDestinationFileName ? pszDestinationFileName : pszSourceFile, "exe");
    const fs::path destination = platform::toNativePath(destinationText);
    if (TFile::Exists(destinationText))
        return false;

    // A sealed payload goes to a temporary file of its own, removed whatever happens.
    std::optional<fs::path> sealed;
    struct Remove {
        std::optional<fs::path>& path;
        ~Remove() {
            if (path)
                ::unlink(path->c_str());
        }
    } removeSealed{sealed};
    const bool protect = *pszPassword != '\0';
    if (protect) {
        sealed = newTempFile(platform::tempDirectory(), "tav");
        if (!sealed || !encipherPayload(pszPassword, source, *sealed, iterations_))
            return false;
    }
    const fs::path payload = protect ? *sealed : source;
    std::error_code ec;
    const std::uintmax_t payloadSize = fs::file_size(payload, ec);
    if (ec || payloadSize + layout::kRecordSize > 0x7FFFFFFFu)
        return false;

    settings_.archiveName = TFile::NameOfPath(pszSourceFile);
    settings_.passwordMode = protect ? layout::kAesGcm : layout::kPlain;
    const std::vector<std::uint8_t> record = settings_.toBytes();
    const std::uint32_t n = static_cast<std::uint32_t>(layout::kRecordSize + payloadSize);
    const char trailer[layout::kTrailerSize] = {static_cast<char>(n), static_cast<char>(n >> 8),
                                                static_cast<char>(n >> 16), static_cast<char>(n >> 24)};

    platform::AtomicFileWriter out(destination);
    if (!appendFile(platform::toNativePath(pszStubFileName), out) ||
        !out.write(std::string_view(reinterpret_cast<const char*>(record.data()), record.size())) ||
        !appendFile(payload, out) || !out.write(std::string_view(trailer, sizeof trailer)) || !out.commit())
        return false;
    // The package is a program.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(destination.c_str(), 0755 & ~mask);
    return true;
}

bool TSelfExtractor::SetRunAfter(const char* verb, const char* file, const char* parameters,
                                 const char* folder, std::uint32_t showCommand) {
    if (!file || !*file)
        return false;
    settings_.runFile = file;
    if (verb)
        settings_.runVerb = verb;
    if (parameters)
        settings_.runParameters = parameters;
    if (folder)
        settings_.runDirectory = folder;
    settings_.showCommand = showCommand;
    return true;
}

bool TSelfExtractor::UnpackToArchive(const fs::path& packagePath, const std::string& password) {
    TSelfExtractorSettings record;
    if (!ReadSettings(packagePath, record))
        return false;
    auto name = record.archiveFileName();
    if (!name || (record.passwordMode != layout::kPlain && password.empty()))
        return false;
    const fs::path folder = packagePath.has_parent_path() ? packagePath.parent_path() : fs::path(".");
    const fs::path archive = folder / *name;
    // The archive may not take the package's own place: it would be deleted with the package.
    const fs::path written = record.passwordMode == layout::kPlain
                                 ? archive
                                 : fs::path(TFile::ReplaceExtension(archive.string(), "zip"));
    std::error_code ec;
    if (fs::weakly_canonical(written, ec) == fs::weakly_canonical(packagePath, ec) || ec)
        return false;
    if (record.passwordMode == layout::kPlain || password.empty()) {
        if (!TFile::CopyRange(packagePath.string(), archive.string(), record.payloadStart, record.payloadEnd))
            return false;
    } else {
        auto copied = newTempFile(folder, "tav");
        if (!copied)
            return false;
        bool deciphered =
            TFile::CopyRange(packagePath.string(), copied->string(), record.payloadStart,
                             record.payloadEnd) &&
            decipherPayload(record.passwordMode, password, *copied,
                            TFile::ReplaceExtension(archive.string(), "zip")) == DecipherResult::Ok;
        ::unlink(copied->c_str());
        if (!deciphered)
            return false;
    }
    fs::remove(packagePath, ec);
    return true;
}

std::optional<fs::path> TSelfExtractor::WriteResourceToTemp(std::string_view bytes) {
    auto temp = platform::createTempFile(platform::tempDirectory(), "tav");
    if (!temp)
        return std::nullopt;
    fs::path path = temp->path;
    temp.reset();
    if (!platform::writeFileAtomically(path, bytes)) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

} // namespace archivestub
