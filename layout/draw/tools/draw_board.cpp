// draw_board BOARD.qel OUT.png [WIDTH HEIGHT]: opens a board in the layout engine through its
// headless host, draws the whole board as the engine view shows it into an image (1600 x 1000
// pixels unless given) and writes it as PNG. Prints the image's path; exit code 1 when a step
// failed.
#include "pcb/draw/board_view.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/lang.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: draw_board BOARD.qel OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    const std::string board = argv[1];
    const std::filesystem::path out = argv[2];
    const int width = argc == 5 ? std::atoi(argv[3]) : 1600;
    const int height = argc == 5 ? std::atoi(argv[4]) : 1000;
    if (width < 1 || height < 1 || width > 20000 || height > 20000) {
        std::fprintf(stderr, "draw_board: the image size must be 1 to 20000 pixels each way\n");
        return 2;
    }
    SetWorkFolder(std::filesystem::absolute(board).parent_path().string().c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "draw_board") != 1) {
        std::fprintf(stderr, "draw_board: the board database library did not start\n");
        return 1;
    }
    pcb::EngineHost host;
    if (host.open(board) != 1) {
        std::fprintf(stderr, "draw_board: cannot open %s: %s\n", board.c_str(), host.lastMessage().c_str());
        return 1;
    }
    // The picture shows pads filled, whatever the user's setting for the editor.
    pcb::preferences().HOLLOWPADS = 0;
    pcb::ImageView view(width, height, host.window());
    view.open();
    view.paint();
    std::string error;
    if (!view.writePng(out, &error)) {
        std::fprintf(stderr, "draw_board: cannot write %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s\n", std::filesystem::absolute(out).c_str());
    return 0;
}
