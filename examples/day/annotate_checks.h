#pragma once
// What the annotation step's two programs share: the swap file NimbPCB writes beside the board,
// what the board's half changed (kept for the schematic's half), and the checks of the saved
// files by readers outside the programs.
#include <filesystem>
#include <string>

namespace tsn::day {

// day.SWP: the back-annotation file NimbPCB writes beside day.qel.
std::filesystem::path swapFile();

// The board's changes: a part renamed, and two gates of one part swapped.
struct Annotation {
    std::string oldName, newName;
    std::string gatePart, fromGate, toGate;
};
void rememberAnnotation(const Annotation& a);
// What the board's half remembered; throws when it remembered nothing.
Annotation recallAnnotation();

// The board's nets against the schematic's, computed from its saved geometry alone
// (schematic_nets.py over the board's nets as day_board.py reads them): "same" when they
// agree, else both.
std::string boardNetsAgainstSchematic(const std::filesystem::path& board,
                                      const std::filesystem::path& schematic);
// The board's parts, one "REF VALUE" line each in name order (day_board.py).
std::string boardParts(const std::filesystem::path& board);

} // namespace tsn::day
