/*
 * Appends each accepted write to one string and logs its size, so a test can check both the
 * content and how it was cut into pieces. Neither Close nor a second Open clears what was
 * collected.
 */
#pragma once
// A byte sink that keeps what it receives in memory, and can be told to fail.

#include "ipc2581/output.h"

#include <string>
#include <vector>

namespace ipc2581_test {

class MemorySink : public IPC2581ExportAPI::IIPC2581Output {
public:
    ~MemorySink() override = default;

    bool Open(const std::string& path, bool binary) override {
        openedPath = path;
        openedBinary = binary;
        // The path and mode are recorded even when the open is refused.
        open = !refuseOpen;
        return open;
    }
    std::string GetFileName() override {
        std::size_t cut = openedPath.rfind('/');
        return cut == std::string::npos ? openedPath : openedPath.substr(cut + 1);
    }
    bool IsOpen() override { return open; }
    void Close() override {
        open = false;
        ++closes;
    }
    bool Write(const char* data, std::size_t length) override {
        // A failed write leaves both bytes and writeSizes untouched.
        if (failWrites)
            return false;
        bytes.append(data, length);
        writeSizes.push_back(length);
        return true;
    }
    void Flush() override {}
    // Offset and origin are ignored: the position stays at the end, as writes only append.
    int64_t Seek(int64_t, int) override { return static_cast<int64_t>(bytes.size()); }
    int64_t Tell() override { return static_cast<int64_t>(bytes.size()); }

    std::string bytes;
    std::vector<std::size_t> writeSizes;
    std::string openedPath;
    bool openedBinary = false;
    bool open = false;
    bool refuseOpen = false;
    bool failWrites = false;
    int closes = 0;
};

} // namespace ipc2581_test
