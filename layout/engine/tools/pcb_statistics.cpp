// pcb_statistics BOARD.qel: loads a board and prints its design statistics, the table of the
// statistics dialog: one line per row with its label, the figure of the enabled objects and
// the figure of all objects.
#include "pcb/statistics.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/lang.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pcb_statistics BOARD.qel\n");
        return 2;
    }
    // Logs and recovery files go beside the board.
    const std::string folder = std::filesystem::absolute(argv[1]).parent_path().string();
    SetWorkFolder(folder.c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_statistics") != 1 ||
        DbLoad(argv[1], DbLoadDesign) != 1) {
        std::fprintf(stderr, "pcb_statistics: cannot load %s\n", argv[1]);
        return 1;
    }
    pcb::recalc();
    std::map<int, std::map<int, std::string>> rows;
    pcb::StatisticsReport([&](int row, int column, const std::string& text) { rows[row][column] = text; });
    std::printf("Design statistics of %s (enabled, all):\n", argv[1]);
    for (const auto& [row, cells] : rows) {
        if (cells.at(0).find_first_not_of(' ') == std::string::npos)
            continue;
        auto trimmed = [](std::string s) {
            const size_t first = s.find_first_not_of(' ');
            return first == std::string::npos ? std::string() : s.substr(first);
        };
        std::printf("  %-34s %12s %12s\n", cells.at(0).c_str(), trimmed(cells.at(1)).c_str(),
                    trimmed(cells.at(2)).c_str());
    }
    return 0;
}
