/*
 * Keeps the drivers' files in one temporary folder, created when workFolder() is first called and
 * shared by every later writeInput().
 */
#include "fuzz/support.h"

#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace fuzz {

namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tsn-fuzz-XXXXXX").string();
        // mkdtemp() replaces the six X's in the string itself, so pattern then holds the real
        // folder name.
        if (!::mkdtemp(pattern.data()))
            fault("cannot make the work folder");
        path = pattern;
    }
    ~Folder() {
        // With an error code, a failed removal does not throw out of the destructor, which would
        // end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::filesystem::path& workFolder() {
    static const Folder folder;
    return folder.path;
}

std::filesystem::path writeInput(std::string_view name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = workFolder() / std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out)
        fault("cannot write the input to " + path.string());
    return path;
}

std::string inputText(const uint8_t* data, size_t size) {
    // The bytes A, B, 0, C give nul - data = 2, hence "AB".
    const void* nul = std::memchr(data, 0, size);
    return std::string(reinterpret_cast<const char*>(data),
                       nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size);
}

void answerBoxesUnattended() {
    static const auto previous = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    (void)previous;
}

void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz driver: %s\n", what.c_str());
    std::fflush(stderr);
    // abort() runs no static destructors, so the work folder and the input stay on disk.
    std::abort();
}

} // namespace fuzz
