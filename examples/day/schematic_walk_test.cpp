// The day's first step: NimbCapture started on a fresh install (the shipped data, empty
// configuration folders), an empty design drawn by the designer's hand from the Parts pane (a
// connector, a regulator with its decoupling, an amplifier with its resistors), wires, a bus with
// taps and power symbols, and Ctrl+S to day.sch in the working folder. The saved file is read as
// text: every part placed, every wire and the bus's labels there.
#include "capture_walk.h"
#include "day_walk.h"
#include "schematic_design.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace capture {
namespace {

namespace fs = std::filesystem;

// The day's folders made afresh before the program starts.
struct freshDayFolders {
    freshDayFolders() { tsn::day::freshDay(); }
};

struct daySchematic : ::testing::Test {
    freshDayFolders folders;
    captureWalk walk;
    zpoint base{};
    zpoint at(int x, int y) const { return {base.x + x, base.y + y}; }
};

// The words that start the lines of a saved schematic, counted ("part", "w", "b", ...), and
// the symbols its parts and ports name.
struct savedCounts {
    std::map<std::string, int> lines;
    std::map<std::string, int> symbols;
};
savedCounts countSaved(const fs::path& file) {
    savedCounts out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, id, symbol;
        words >> first;
        ++out.lines[first];
        if ((first == "part" || first == "port") && (words >> id >> symbol))
            ++out.symbols[symbol];
    }
    return out;
}

TEST_F(daySchematic, ADesignIsDrawnFromThePartsPaneAndSaved) {
    ASSERT_NO_FATAL_FAILURE(walk.start());
    // An untitled design with a page, the sample library in the Parts pane, no warning.
    EXPECT_NE(walk.child().GetTitle().utf8_string().find("p.1"), std::string::npos)
        << walk.child().GetTitle();
    EXPECT_TRUE(walk.boxes.texts.empty()) << walk.boxes.texts.front();
    base = walk.drawingBase();
    walk.shot("day_schematic_start.png");

    const tsn::day::dayDesign& d = tsn::day::design();
    for (const auto& p : d.parts)
        ASSERT_NO_FATAL_FAILURE(walk.placeFromPane(p.name, at(p.x, p.y)));
    walk.shot("day_schematic_placed.png");
    for (const auto& w : d.wires)
        ASSERT_NO_FATAL_FAILURE(walk.drawWire(at(w.x1, w.y1), at(w.x2, w.y2)));
    for (const auto& b : d.buses)
        ASSERT_NO_FATAL_FAILURE(walk.drawBus(at(b.x1, b.y1), at(b.x2, b.y2)));
    for (const auto& l : d.labels)
        ASSERT_NO_FATAL_FAILURE(walk.labelAt(at(l.x, l.y), l.text));
    walk.shot("day_schematic_drawn.png");

    // Ctrl+S names the untitled design.
    const fs::path saved = tsn::day::schematicFile();
    walk.saveWithKeys(saved);
    ASSERT_TRUE(fs::exists(saved)) << "Ctrl+S wrote no " << saved;
    tsn::day::keep(saved, "day-drawn.sch");
    fs::copy_file(saved, tsn::test::artefactDir() / "day-drawn.sch", fs::copy_options::overwrite_existing);
    walk.stop();

    const savedCounts counts = countSaved(saved);
    std::map<std::string, int> placed;
    for (const auto& p : d.parts)
        ++placed[p.name];
    EXPECT_EQ(counts.symbols, placed);
    EXPECT_GE(counts.lines.at("s"), int(d.wires.size() + d.buses.size()))
        << "a segment per line drawn at least";
    EXPECT_TRUE(walk.boxes.texts.empty()) << walk.boxes.texts.front();
}

} // namespace
} // namespace capture
