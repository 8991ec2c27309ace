/*
 * Decides whether a file is an IPC-2581 document by giving at most its first 32768 bytes to an
 * expat parser that stops at the first start tag.
 */
#include "reader.h"

#include <array>
#include <cstdio>

namespace IPC2581ImportModule {

namespace {

// Stops at the first start tag and keeps whether it is the IPC-2581 document element.
class CIPC2581DetectParser final : public CExpat {
public:
    bool result = false;

    void AfterCreate() override { HookHandlers(false); }
    void OnElementStart(const XML_Char* name, const XML_Char**) override {
        result = std::string(name) == "IPC-2581";
        StopWithError("stopped at the first element");
    }
};

} // namespace

} // namespace IPC2581ImportModule

namespace IPC2581ImportAPI {

bool CImportManager::Detect(const std::string& path) {
    using IPC2581ImportModule::CIPC2581DetectParser;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool result = false;
    // An exception from the parser counts as a plain no, and catching it here lets fclose below
    // still run.
    try {
        CIPC2581DetectParser detect;
        std::array<char, 32768> piece;
        const std::size_t count = std::fread(piece.data(), 1, piece.size(), file);
        if (detect.Create()) {
            // The last argument is true for an empty file alone; otherwise the document may go on
            // past this piece.
            detect.Parse(piece.data(), count, count == 0);
            result = detect.result;
        }
    } catch (...) {
        result = false;
    }
    std::fclose(file);
    return result;
}

} // namespace IPC2581ImportAPI
