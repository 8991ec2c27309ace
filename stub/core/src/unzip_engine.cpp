#include "archivestub/unzip_engine.h"

#include "platform/crypto/zip.h"

#include <filesystem>
#include <optional>

namespace archivestub {

namespace crypto = platform::crypto;

namespace {

int codeOf(crypto::ZipError error) {
    switch (error) {
    case crypto::ZipError::None:
        return kUnzipOk;
    case crypto::ZipError::Open:
        return kUnzipNoZipfile;
    case crypto::ZipError::Format:
    case crypto::ZipError::Unsafe:
        return kUnzipSevereError;
    case crypto::ZipError::Truncated:
        return kUnzipEarlyEnd;
    case crypto::ZipError::Password:
        return kUnzipBadPassword;
    case crypto::ZipError::Unsupported:
        return kUnzipUnsupported;
    case crypto::ZipError::DiskFull:
        return kUnzipDiskFull;
    case crypto::ZipError::Aborted:
        return kUnzipAborted;
    case crypto::ZipError::Memory:
        return kUnzipNoMemory;
    case crypto::ZipError::Write:
        return kUnzipGenericError;
    }
    return kUnzipGenericError;
}

} // namespace

int unzipMain(const std::vector<std::string>& argv, const UnzipNotifications& notifications) {
    crypto::ExtractOptions options;
    options.overwrite = false;
    std::optional<std::string> archive, destination;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& argument = argv[i];
        if (argument == "-o") {
            options.overwrite = true;
        } else if (argument == "-P" || argument == "-d") {
            if (i + 1 >= argv.size())
                return kUnzipBadOptions;
            (argument == "-P" ? options.password : destination.emplace()) = argv[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            return kUnzipBadOptions;
        } else if (!archive) {
            archive = argument;
        } else {
            return kUnzipBadOptions;
        }
    }
    if (!archive)
        return kUnzipBadOptions;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*archive, ec))
        return kUnzipNoZipfile;
    if (notifications.fileExtracted)
        options.onExtracted = [&](const crypto::ZipEntryInfo&) { notifications.fileExtracted(); };
    if (notifications.askStop)
        options.shouldStop = [&] { return notifications.askStop() != 0; };
    try {
        crypto::ExtractResult result = crypto::extractZip(*archive, destination.value_or("."), options);
        return codeOf(result.failure);
    } catch (...) {
        // A failure inside the engine ends the extraction; it never escapes to the caller.
        return kUnzipGenericError;
    }
}

std::string unzipErrorMessage(int code) {
    const char* text = nullptr;
    switch (code) {
    case 2:
        text = "a generic error in the zipfile format detected.  ";
        break;
    case 3:
        text = "a severe error in the zipfile format detected.  ";
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        text = "unable to allocate memory.  ";
        break;
    case 9:
        text = "specified zipfiles were not found.  ";
        break;
    case 10:
        text = "invalid options specified on the command line.  ";
        break;
    case 11:
        text = "no matching files were found.  ";
        break;
    case 50:
        text = "disk full.  ";
        break;
    case 51:
        text = "the end of the ZIP archive encountered prematurely.  ";
        break;
    case 80:
        text = "the user aborted unzip.  ";
        break;
    case 81:
        text =
            "testing or extraction of one or more files failed  due to\nunsupported compression methods or "
            "unsupported decryption.  ";
        break;
    case 82:
        text = "no files were found due to bad decryption password(s)..\nDecryption not supported.  ";
        break;
    default:
        break;
    }
    if (!text)
        return "Error occured while extracting archive.  ";
    return std::string("Error occured while extracting archive:  \n") + text;
}

} // namespace archivestub
