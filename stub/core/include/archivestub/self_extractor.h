#pragma once
// The package container: reading the settings record of a package, building a package from an
// archive, and turning a package back into its archive.

#include "archivestub/settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace archivestub {

class TSelfExtractor {
public:
    // Reads the record of a package and where its payload lies. A file that cannot be read shows
    // "Invalide handle"; one whose trailer does not describe a record and a payload within it
    // shows the wrong-format box. Both go through the platform's message boxes.
    static bool ReadSettings(const std::filesystem::path& packagePath, TSelfExtractorSettings& record);

    // Writes a package: stub, this component's record (with the archive name and password mode
    // set here), payload and trailer. With a password the archive is sealed in the authenticated
    // mode. The destination is the given name, or the source's, with the extension "exe"; an
    // existing destination is refused and left alone.
    bool BuildPackage(const char* pszSourceFile, const char* pszStubFileName,
                      const char* pszDestinationFileName, const char* pszPassword);
    // The file is required; null verb, parameters or folder leave those fields as they are.
    bool SetRunAfter(const char* verb, const char* file, const char* parameters, const char* folder,
                     std::uint32_t showCommand);
    // Writes the package's archive next to it (deciphered, with the extension "zip", when a
    // password is given) and only then deletes the package.
    static bool UnpackToArchive(const std::filesystem::path& packagePath, const std::string& password);
    // Writes `bytes` to a new temporary file (prefix "tav") and gives its name.
    static std::optional<std::filesystem::path> WriteResourceToTemp(std::string_view bytes);

    TSelfExtractorSettings& settings() { return settings_; }
    // For tests: the key derivation's cost of sealed packages (0: the library's default).
    void setKeyDerivationIterations(std::uint32_t iterations) { iterations_ = iterations; }

private:
    TSelfExtractorSettings settings_;
    std::uint32_t iterations_ = 0;
};

} // namespace archivestub
