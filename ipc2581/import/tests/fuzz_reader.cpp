// A libFuzzer harness for the reader: each input is read as a whole file, in both modes, by a
// client that takes every flow. Built only with -DTSN_FUZZ=ON and clang (see the README); CI
// does not build or run it.
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTSN_FUZZ=ON \
//       -DTSN_SANITIZE=address,undefined,fuzzer-no-link \
//       -DCMAKE_CXX_FLAGS="-Wno-unknown-warning-option -Wno-error=shadow"
//   ninja -C build-fuzz ipc2581_import_fuzz
//   build-fuzz/ipc2581/import/tests/ipc2581_import_fuzz -max_total_time=600 -max_len=65536 CORPUS
// with CORPUS a folder that starts with tests/fixtures/foreign_board.xml and the writer's golden
// file.

#include "recording_flow.h"
#include "recording_handler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The fuzzer's bytes as the reader's input.
class MemoryInput : public IPC2581ImportAPI::IIPC2581Input {
public:
    MemoryInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    virtual ~MemoryInput() = default;
    bool Open(const std::string&, bool) override {
        open_ = true;
        at_ = 0;
        eof_ = false;
        return true;
    }
    bool IsOpen() override { return open_; }
    void Close() override { open_ = false; }
    int Read(char* buffer, int size) override {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), size_ - at_);
        if (n)
            std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        eof_ = at_ >= size_;
        return static_cast<int>(n);
    }
    bool IsEOF() override { return eof_; }
    int64_t Seek(int64_t offset, int origin) override {
        const int64_t before = static_cast<int64_t>(at_);
        int64_t target = origin == 1   ? before + offset
                         : origin == 2 ? static_cast<int64_t>(size_) + offset
                                       : offset;
        at_ = static_cast<std::size_t>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(size_)));
        eof_ = false;
        return before;
    }
    int64_t Tell() override { return static_cast<int64_t>(at_); }
    int64_t GetLength() override { return static_cast<int64_t>(size_); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool open_ = false;
    bool eof_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    namespace IAPI = IPC2581ImportAPI;
    for (IAPI::ImportMode mode : {IAPI::ImportMode::Import, IAPI::ImportMode::Analyze}) {
        ipc2581_import_test::RecordingFlow flow;
        ipc2581_test::RecordingHandler handler;
        MemoryInput input(data, size);
        IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&flow, nullptr, &handler);
        if (!reader)
            return 0;
        try {
            // The path names no file: plain input comes from the memory input.
            reader->StartImport("/nonexistent/fuzz-input.xml", mode, &input);
        } catch (const IPC2581ErrorHandling::CIPC2581Exception&) {
        }
        IAPI::CImportManager::DeleteInstance(reader);
    }
    return 0;
}
