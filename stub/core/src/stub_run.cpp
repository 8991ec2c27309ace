#include "archivestub/stub_run.h"

#include "archivestub/package_cipher.h"
#include "archivestub/self_extractor.h"
#include "archivestub/tfile.h"
#include "archivestub/unzip_engine.h"
#include "platform/atomic_file.h"
#include "platform/crypto/primitives.h"
#include "platform/crypto/zip.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/temp_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace archivestub {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStubCaption = "Self decrypting archive";
constexpr std::size_t kReadMeLimit = 16u << 20;

bool hasDriveOrRoot(std::string_view path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() >= 2 && path[1] == ':');
}

std::string withoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

// A new folder of 16 distinct capital letters in random order, made by this run alone.
std::optional<fs::path> makeLetterFolder(const fs::path& base) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        platform::crypto::Bytes random = platform::crypto::randomBytes(letters.size());
        for (std::size_t i = letters.size() - 1; i > 0; --i)
            std::swap(letters[i], letters[random[i] % (i + 1)]);
        fs::path folder = base / letters.substr(0, 16);
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool hasZipExtension(const fs::path& archive) {
    std::string extension = TFile::Extension(archive.string());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "zip";
}

bool startsLikeAZip(const fs::path& archive) {
    char head[2] = {};
    std::ifstream in(archive, std::ios::binary);
    in.read(head, 2);
    return in.gcount() == 2 && std::tolower(head[0]) == 'p' && std::tolower(head[1]) == 'k';
}

void showWrongPassword() {
    platform::MessageBoxRequest request;
    request.text = "Wrong password ! ";
    request.caption = kStubCaption;
    request.systemModal = true;
    platform::messageBox(request);
}

// A payload that is not a zip archive goes into the destination under its own name: the run's
// folder, where it was written, is removed at the end and would take it along. An existing file
// is replaced only with the overwrite flag, as extraction does.
bool deliverPayload(const fs::path& payload, const fs::path& name, const StubRunParams& params) {
    std::error_code ec;
    const fs::path destination = fs::path(params.destFolder) / name;
    fs::create_directories(params.destFolder, ec);
    const fs::file_status existing = fs::symlink_status(destination, ec);
    if (fs::exists(existing) && params.overwrite != 1)
        return true;
    if (fs::is_directory(existing) || fs::is_symlink(existing))
        return false;
    const std::uintmax_t size = fs::file_size(payload, ec);
    if (ec)
        return false;
    return size == 0 ? platform::writeFileAtomically(destination, {})
                     : TFile::CopyRange(payload.string(), destination.string(), 0, size);
}

bool unzipArchive(StubHost& host, const fs::path& archive, const StubRunParams& params, bool messagesWanted) {
    // The password travels inside this process as a vector element: no command line is made.
    std::vector<std::string> argv = {params.packagePath.string()};
    if (params.overwrite == 1)
        argv.push_back("-o");
    if (!params.password.empty()) {
        argv.push_back("-P");
        argv.push_back(params.password);
    }
    argv.push_back(archive.string());
    argv.push_back("-d");
    argv.push_back(params.destFolder);
    UnzipNotifications notifications;
    notifications.fileExtracted = [&host] { host.advanceProgress(2); };
    notifications.askStop = [] { return 0; };
    int code = unzipMain(argv, notifications);
    for (std::string& argument : argv)
        platform::crypto::wipe(argument);
    if (code == kUnzipOk || code == kUnzipWarning)
        return true;
    if (messagesWanted) {
        platform::MessageBoxRequest request;
        request.text = unzipErrorMessage(code);
        request.caption = "Self-extracting archive";
        request.icon = platform::MbIcon::Error;
        request.systemModal = true;
        platform::messageBox(request);
    }
    return false;
}

std::string readMeText(const TSelfExtractorSettings& settings, const std::string& destFolder) {
    // A name inside the destination shows that file; anything else is the text itself.
    if (auto relative = platform::crypto::safeEntryPath(settings.readMe); relative && !relative->empty()) {
        std::ifstream in(fs::path(destFolder) / *relative, std::ios::binary);
        if (in) {
            std::string text(kReadMeLimit, '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<std::size_t>(in.gcount()));
            if (!in.bad())
                return text;
        }
    }
    return settings.readMe;
}

void runAfter(StubHost& host, const TSelfExtractorSettings& settings, const std::string& destFolder) {
    fs::path file = platform::toNativePath(settings.runFile);
    if (!hasDriveOrRoot(settings.runFile))
        file = fs::path(destFolder) / file;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (settings.showDialog == 1)
            return;
        auto chosen = host.askFileToRun(destFolder);
        if (!chosen)
            return;
        file = *chosen;
    }
    host.openFile(file, settings);
}

} // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false, inArgument = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            current += '"';
            inArgument = true;
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            inArgument = true;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

bool shellOpen(const fs::path& file, const std::string& parameters, const std::string& directory) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0) {
        std::vector<std::string> argv = {file.string()};
        for (std::string& argument : splitCommandLine(parameters))
            argv.push_back(std::move(argument));
        platform::ProcessOptions options;
        options.wait = false;
        options.workingDirectory = directory.empty() ? fs::path() : platform::toNativePath(directory);
        return platform::runProcess(argv, options).started;
    }
    return platform::openWithDefaultProgram(file.string());
}

fs::path chooseSilentDestination(const TSelfExtractorSettings& settings) {
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    fs::path base = platform::tempDirectory();
    if (!TFile::CreateFolderPath(base.string()))
        base = current;
    if (settings.defaultFolder.empty()) {
        auto folder = makeLetterFolder(base);
        return folder ? *folder : current;
    }
    if (TFile::FolderExists(settings.defaultFolder))
        return withoutTrailingSeparator(platform::toNativePath(settings.defaultFolder).string());
    if (hasDriveOrRoot(settings.defaultFolder))
        return base;
    fs::path wanted = base / platform::toNativePath(withoutTrailingSeparator(settings.defaultFolder));
    return TFile::CreateFolderPath(wanted.string()) ? wanted : current;
}

bool extractPackage(StubHost& host, const StubRunParams& params) {
    TSelfExtractorSettings settings;
    if (!TSelfExtractor::ReadSettings(params.packagePath, settings))
        return false;
    auto name = settings.archiveFileName();
    if (!name)
        return false;
    const bool showDialog = settings.showDialog == 1;

    // The archive is written into a folder of this run's own, removed at the end.
    auto work = platform::createTempDirectory(platform::tempDirectory(), "tav");
    if (!work)
        return false;
    struct RemoveFolder {
        fs::path folder;
        ~RemoveFolder() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } removeWork{*work};
    const fs::path archive = *work / *name;

    if (settings.passwordMode != layout::kPlain) {
        auto copied = platform::createTempFile(*work, "tav2");
        if (!copied)
            return false;
        const fs::path sealed = copied->path;
        copied.reset();
        if (!TFile::CopyRange(params.packagePath.string(), sealed.string(), settings.payloadStart,
                              settings.payloadEnd))
            return false;
        DecipherResult result = decipherPayload(settings.passwordMode, params.password, sealed, archive);
        ::unlink(sealed.c_str());
        if (result == DecipherResult::NoKey)
            return false;
        // The legacy ciphers cannot prove the password: a zip archive that deciphers into
        // anything but a zip archive was opened with the wrong one.
        const bool legacy = settings.passwordMode != layout::kAesGcm;
        if (result != DecipherResult::Ok ||
            (legacy && hasZipExtension(archive) && !startsLikeAZip(archive))) {
            if (showDialog)
                showWrongPassword();
            return false;
        }
    } else if (!TFile::CopyRange(params.packagePath.string(), archive.string(), settings.payloadStart,
                                 settings.payloadEnd)) {
        return false;
    }

    // Nothing is shown or run after an archive that did not unpack. An archive named as a zip
    // goes to the engine whatever its first bytes, so a damaged one is reported, not ignored.
    if (hasZipExtension(archive) ? !unzipArchive(host, archive, params, showDialog)
                                 : !deliverPayload(archive, *name, params))
        return false;
    if (showDialog && !settings.readMe.empty())
        host.showReadMe(readMeText(settings, params.destFolder));
    if (!settings.runFile.empty())
        runAfter(host, settings, params.destFolder);
    return true;
}

int runStub(StubHost& host, const fs::path& ownPath, const std::function<int(StubRunParams&)>& runDialog) {
    TSelfExtractorSettings settings;
    if (!TSelfExtractor::ReadSettings(ownPath, settings))
        return 1;
    StubRunParams params;
    params.overwrite = settings.overwrite;
    params.packagePath = ownPath;
    if (settings.showDialog == 1)
        return runDialog(params);
    params.destFolder = chooseSilentDestination(settings).string();
    return extractPackage(host, params) ? 0 : 1;
}

} // namespace archivestub
