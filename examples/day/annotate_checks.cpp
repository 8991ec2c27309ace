/*
 * Hands the renamed part and swapped gates from the board test to the schematic test through a
 * small text file, and runs Python scripts over the saved files. The board test must store its
 * changes first, since the schematic test reads them back.
 */
#include "annotate_checks.h"

#include "day_walk.h"

#include <tsn_test/support.h>

#include <fstream>
#include <stdexcept>

namespace tsn::day {

namespace {

fs::path annotationFile() {
    return keptFolder() / "day-annotation.txt";
}

std::string script(const char* name) {
    return (test::projectDir() / name).string();
}

std::string boardReader(const char* what, const fs::path& board) {
    const auto r =
        test::runTool({test::pythonProgram(), script("examples/day/day_board.py"), what, board.string()});
    // Throwing here keeps a script's error text from being taken for a list of nets or parts.
    if (r.exitCode != 0)
        throw std::runtime_error("day_board.py " + std::string(what) + " failed: " + r.output);
    return r.output;
}

} // namespace

fs::path swapFile() {
    return workFolder() / "day.SWP";
}

// Writes one field a line, replacing any earlier file; recallAnnotation reads by position, so both
// must keep the same order.
void rememberAnnotation(const Annotation& a) {
    fs::create_directories(keptFolder());
    std::ofstream out(annotationFile(), std::ios::trunc);
    out << a.oldName << '\n'
        << a.newName << '\n'
        << a.gatePart << '\n'
        << a.fromGate << '\n'
        << a.toGate << '\n';
}

Annotation recallAnnotation() {
    std::ifstream in(annotationFile());
    Annotation a;
    // An empty line still counts as a field; only a missing file or fewer than five lines throws.
    if (!(std::getline(in, a.oldName) && std::getline(in, a.newName) && std::getline(in, a.gatePart) &&
          std::getline(in, a.fromGate) && std::getline(in, a.toGate)))
        throw std::runtime_error("the board's half of the annotation left nothing in " +
                                 annotationFile().string());
    return a;
}

std::string boardNetsAgainstSchematic(const fs::path& board, const fs::path& schematic) {
    const fs::path nets = walkFolder() / "board-nets.asc";
    test::writeFile(nets, boardReader("nets", board));
    const fs::path library = installFolder() / "Tessarine" / "1.1" / "library";
    const auto r =
        test::runTool({test::pythonProgram(), script("examples/tests/schematic_nets.py"), schematic.string(),
                       (library / "sample.slb").string(), (library / "sample.plb").string(), nets.string()});
    // Returned whatever the exit code, so callers judge by the text.
    return r.output;
}

std::string boardParts(const fs::path& board) {
    return boardReader("parts", board);
}

} // namespace tsn::day
