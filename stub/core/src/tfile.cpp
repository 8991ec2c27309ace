#include "archivestub/tfile.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"

#include <fstream>
#include <vector>

namespace archivestub {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopyPiece = 32768;

fs::path nativeOf(std::string_view path) {
    return platform::toNativePath(path);
}

std::size_t fileNameStart(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Appends `count` bytes of `in` (all that remain when count is unset) to the writer.
bool appendStream(std::ifstream& in, platform::AtomicFileWriter& out, std::optional<std::uint64_t> count) {
    std::vector<char> piece(kCopyPiece);
    std::uint64_t left = count.value_or(UINT64_MAX);
    while (left > 0) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        in.read(piece.data(), static_cast<std::streamsize>(want));
        std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got > 0 && !out.write(std::string_view(piece.data(), got)))
            return false;
        left -= got;
        if (got < want)
            return !count.has_value() && !in.bad();
    }
    return true;
}

} // namespace

bool TFile::Exists(std::string_view path) {
    std::error_code ec;
    return !path.empty() && fs::symlink_status(nativeOf(path), ec).type() != fs::file_type::not_found && !ec;
}

bool TFile::FolderExists(std::string_view path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(nativeOf(path), ec);
}

bool TFile::CreateFolderPath(std::string_view path) {
    if (path.empty())
        return false;
    std::error_code ec;
    fs::path native = nativeOf(path);
    fs::create_directories(native, ec);
    return fs::is_directory(native, ec);
}

bool TFile::CopyRange(std::string_view source, std::string_view target, std::uint64_t start,
                      std::uint64_t end) {
    if (start >= end || !Exists(source))
        return false;
    std::ifstream in(nativeOf(source), std::ios::binary);
    if (!in.seekg(static_cast<std::streamoff>(start)))
        return false;
    platform::AtomicFileWriter out(nativeOf(target));
    return appendStream(in, out, end - start) && out.commit();
}

bool TFile::Concatenate(std::string_view first, std::string_view second, std::string_view target) {
    if (!Exists(first) || !Exists(second))
        return false;
    std::ifstream a(nativeOf(first), std::ios::binary), b(nativeOf(second), std::ios::binary);
    if (!a || !b)
        return false;
    platform::AtomicFileWriter out(nativeOf(target));
    return appendStream(a, out, std::nullopt) && appendStream(b, out, std::nullopt) && out.commit();
}

std::string TFile::Extension(std::string_view path) {
    std::string_view name = path.substr(fileNameStart(path));
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string TFile::ReplaceExtension(std::string_view path, std::string_view extension) {
    std::size_t nameStart = fileNameStart(path);
    std::size_t dot = path.substr(nameStart).rfind('.');
    std::string result(dot == std::string_view::npos ? path : path.substr(0, nameStart + dot));
    return result + "." + std::string(extension);
}

std::string TFile::NameOfPath(std::string_view path) {
    return std::string(path.substr(fileNameStart(path)));
}

std::optional<std::string> TFile::FolderOfPath(std::string_view path) {
    std::size_t start = fileNameStart(path);
    if (start == 0)
        return std::nullopt;
    return std::string(path.substr(0, start - 1));
}

} // namespace archivestub
