// What the ratsnest benchmarks do first: BoardDb started with a work folder of the program's
// own under the temporary folder.
#pragma once

#include "boarddb/database.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace ratsnest_bench {

// False (with a line on stderr) when the library does not start.
inline bool startBoardDb(const char* program) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / program;
    std::filesystem::create_directories(work);
    SetWorkFolder(work.c_str());
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, program) != 1) {
        std::fprintf(stderr, "BoardDb could not start (TSN_HOME must hold its catalogue)\n");
        return false;
    }
    return true;
}

} // namespace ratsnest_bench
