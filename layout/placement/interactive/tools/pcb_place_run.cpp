// pcb_place_run BOARD.qel PLAN [PLACED.qel]: places a board's parts as a designer does in
// placement mode, through the headless engine host: for each line of the plan ("REF [x, y]
// ROT=degrees", mils from the board's origin; blank lines and lines starting with # aside) the
// part is picked with the component tool, the pointer carries it to its place, the rotate
// command turns it a quarter at a time, and a click drops it. Then the placement rule check runs
// and the board is saved (to PLACED, else in place) unless a part could not be placed or the
// check left a placement marker. Prints each part's place and the check's count.
#include "pcb/placement/interactive/place_mode.h"

#include "pcb/commands.h"
#include "pcb/drc/place_check.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/record_kinds.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

using namespace boarddb;

struct PlanLine {
    std::string ref;
    double x = 0, y = 0;
    int rotation = 0; // degrees
};

// The plan's lines; false (with the reason) when one does not read.
bool readPlan(const std::string& path, std::vector<PlanLine>& plan, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    static const std::regex form(
        R"(^\s*(\S{1,31})\s*\[\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\]\s*(?:ROT=(-?[0-9]+))?\s*$)");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos ||
            line.find_first_not_of(" \t") == line.find('#'))
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::smatch m;
        if (!std::regex_match(line, m, form)) {
            error = path + ":" + std::to_string(number) + ": not a line \"REF [x, y] ROT=degrees\"";
            return false;
        }
        PlanLine p{m[1], std::stod(m[2]), std::stod(m[3]), m[4].matched ? std::stoi(m[4]) : 0};
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 1e6 || std::abs(p.y) > 1e6 ||
            p.rotation % 90 != 0) {
            error = path + ":" + std::to_string(number) +
                    ": the place or the turn (a multiple of 90) is out of range";
            return false;
        }
        plan.push_back(p);
    }
    return true;
}

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

int32_t base(double mils) {
    return int32_t(std::lround(mils / 1000.0 / header().inchesPerBase));
}

std::pair<int32_t, int32_t> padOne(int32_t comp) {
    uint8_t c[CompRec::size], pad[SymPad::size];
    CompGet(comp, c);
    if (SymPads(getField(c, CompRec::footprint)) < 1)
        return {getField(c, CompRec::x), getField(c, CompRec::y)};
    SymGetPad(c, 1, pad);
    return {getField(pad, SymPad::x), getField(pad, SymPad::y)};
}

// One part placed through the component tool; the reason when it could not be.
std::string placePart(pcb::EngineHost& host, const PlanLine& p) {
    const int32_t id = CompFind(p.ref.c_str());
    if (id <= 0)
        return "the board has no part " + p.ref;
    uint8_t c[CompRec::size];
    CompGet(id, c);
    const auto [gx, gy] = padOne(id);
    host.window().snapX = gx;
    host.window().snapY = gy;
    host.command(pcb::cmd::Pick);
    if (!pcb::engine().toolCallback)
        return "the component tool did not take " + p.ref + ": " + host.lastMessage();
    // Turned first (about the part's centre, while held), then carried so that its origin lands
    // on the plan's place.
    const int turns = ((p.rotation / 90 - getField(c, CompRec::rotation) / 5400) % 4 + 4) % 4;
    for (int i = 0; i < turns; ++i)
        host.command(30224);
    AltGet(DbKind::Comp, id, c);
    const int32_t x = header().boardShift[0] + base(p.x), y = header().boardShift[1] + base(p.y);
    host.window().snapX = gx + (x - getField(c, CompRec::x));
    host.window().snapY = gy + (y - getField(c, CompRec::y));
    host.command(pcb::cmd::PointerMoved);
    host.command(pcb::cmd::Pick);
    if (pcb::engine().toolCallback || AltGetDepth() != 0) {
        host.command(pcb::cmd::Cancel);
        return p.ref + " could not be dropped there: " + host.lastMessage();
    }
    return {};
}

int placementMarkers() {
    pcb::ClearPlaceErrors();
    pcb::CheckPlace(1, nullptr);
    int n = 0;
    uint8_t m[ErrorRec::size];
    for (int i = 1; i <= header().errorCount; ++i) {
        DbErrorGet(i, m);
        const int type = getField(m, ErrorRec::errorType);
        n += type >= 10 && type <= 12;
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: pcb_place_run BOARD.qel PLAN [PLACED.qel]\n");
        return 2;
    }
    const std::string board = argv[1];
    std::vector<PlanLine> plan;
    std::string error;
    if (!readPlan(argv[2], plan, error)) {
        std::fprintf(stderr, "pcb_place_run: %s\n", error.c_str());
        return 2;
    }
    const std::string placed = std::filesystem::absolute(argc == 4 ? argv[3] : argv[1]).string();
    if (placed.size() >= size_t(ArgNameSize)) {
        std::fprintf(stderr, "pcb_place_run: the name %s is too long\n", placed.c_str());
        return 2;
    }
    if (const int r = pcb::startBoardTool("pcb_place_run", board))
        return r;
    pcb::EngineHost host;
    if (host.open(board) != 1) {
        std::fprintf(stderr, "pcb_place_run: cannot open %s: %s\n", board.c_str(),
                     host.lastMessage().c_str());
        return 1;
    }
    pcb::place::installInteractivePlacement(true);
    host.command(pcb::cmd::PlaceMode);
    if (host.window().mode != pcb::ModePlaceReconnect) {
        std::fprintf(stderr, "pcb_place_run: placement mode did not start\n");
        return 1;
    }
    host.command(pcb::tool::Component);
    int failures = 0;
    for (const PlanLine& p : plan) {
        const std::string why = placePart(host, p);
        if (!why.empty()) {
            std::fprintf(stderr, "pcb_place_run: %s\n", why.c_str());
            ++failures;
            continue;
        }
        std::printf("%-4s placed at [%g, %g] mils, turned %d degrees\n", p.ref.c_str(), p.x, p.y, p.rotation);
    }
    const int markers = placementMarkers();
    std::printf("Placement check: %d placement markers\n", markers);
    int rc = 0;
    if (failures == 0 && markers == 0) {
        host.command(pcb::cmd::ModeEnd);
        if (host.save(placed) != 1) {
            std::fprintf(stderr, "pcb_place_run: cannot save %s: %s\n", placed.c_str(),
                         host.lastMessage().c_str());
            rc = 1;
        }
    } else {
        std::fprintf(stderr, "pcb_place_run: the board is not saved\n");
        rc = 1;
    }
    pcb::place::installInteractivePlacement(false);
    return rc;
}
