#pragma once
// What the library tests share: library texts assembled from definition bodies, the bundled
// sample libraries, and a configured library path for the time of a test.

#include "capture/cfg_keys.h"
#include "capture/lib_messages.h"
#include "capture/liblist.h"

#include "tsn_test/support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace libtest {

struct definitionText {
    std::string names; // the names token of the index line
    std::string body;  // the definition text, header line included
    bool flagged = false;
};

// A library file: version line, index with running offsets, and the bodies.
inline std::string libraryText(const std::vector<definitionText>& defs, const std::string& version = "16.6 0") {
    std::string index, area;
    long offset = 0;
    for (const definitionText& d : defs) {
        index += "symloc " + d.names + " " + std::to_string(offset) + " " + std::to_string(d.body.size()) +
                 (d.flagged ? " b" : "") + "\n";
        offset += static_cast<long>(d.body.size());
        area += d.body;
    }
    return "*version " + version + "\n@index\n" + index + area;
}

// The bundled sample libraries as the source tree holds them.
inline std::filesystem::path sampleFolder() {
    return tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library";
}

// Sets the library search path for the time of a test and puts the old one back.
class libraryPathScope {
public:
    explicit libraryPathScope(const std::string& path) : saved_(capture::cfg::LIBPATH.c_str()) {
        capture::cfg::LIBPATH.set(path.c_str());
    }
    ~libraryPathScope() { capture::cfg::LIBPATH.set(saved_.c_str()); }
    libraryPathScope(const libraryPathScope&) = delete;
    libraryPathScope& operator=(const libraryPathScope&) = delete;

private:
    std::string saved_;
};

// Message numbers of the reports made since the last call.
inline std::vector<int> reportedCodes() {
    std::vector<int> out;
    for (const capture::logRecord& r : capture::takeLibraryReports())
        out.push_back(r.code);
    return out;
}

// Leaves the global managers empty when it goes (their libraries outlive a test's lists).
struct managersReset {
    ~managersReset() {
        for (capture::liblist* list : {static_cast<capture::liblist*>(&capture::symbolLibraryManager()),
                                       static_cast<capture::liblist*>(&capture::packageLibraryManager())})
            list->deleteAllLibraries();
        for (const capture::libraryRef& l : capture::symbolLibraryManager().openLibraries().snapshot())
            capture::symbolLibraryManager().removeAll(l.get());
        for (const capture::libraryRef& l : capture::packageLibraryManager().openLibraries().snapshot())
            capture::packageLibraryManager().removeAll(l.get());
    }
};

} // namespace libtest
