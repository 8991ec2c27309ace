// pcb_statistics BOARD.qel: loads a board and prints its design statistics, the table of the
// statistics dialog: one line per row with its label, the figure of the enabled objects and
// the figure of all objects.
#include "pcb/engine_host.h"
#include "pcb/statistics.h"

#include <cstdio>
#include <map>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pcb_statistics BOARD.qel\n");
        return 2;
    }
    if (const int failed = pcb::startBoardTool("pcb_statistics", argv[1]))
        return failed;
    pcb::EngineHost host;
    if (host.open(argv[1]) != 1) {
        std::fprintf(stderr, "pcb_statistics: cannot load %s: %s\n", argv[1], host.lastMessage().c_str());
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
