#pragma once
// A small footprint database for the footprint tools' tests: BoardDb bound once, a design with
// the layers footprints use (TOP, BOT, AST, SST, ASYTOP, SSTOP), a via padstack, a round and a
// square padstack, and helpers that save it as a library and read record files back.

#include "boarddb/database.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fptest {

inline constexpr int32_t unitsPerMil = 60; // base units of 1/60000 inch

void bindBoardDb();
DbRec designHeader();

// A new active design; metric puts the header's metric flag and millimetres as display unit.
void newFootprintDesign(const std::filesystem::path& path, bool metric = false);
// A padstack of the name: shape on every copper layer, half size in base units.
int32_t addPadstack(const std::string& name, uint8_t shape, int32_t half, int16_t rotation = 0);
// A chip carrier of `side` pads a side (20 mil pitch, RND60 pads) created in the active design.
void addChipCarrier(const char* name, int side);
// Saves the active design as a footprint library (the header's library flag set); true when
// written.
bool saveAsLibrary(const std::filesystem::path& path);

// Rewrites the library file as an older program left it: the V7 layouts with a design version
// below 7.
void makeOldFormatLibrary(const std::filesystem::path& path);

// One footprint as an independent reader of the file sees it.
struct FilePad {
    std::string name;
    int32_t x, y;
    int padstack;
};
struct FileFootprint {
    std::string name;
    std::vector<FilePad> pads;
};
// Reads the footprints and padstack names of a record file with footprint_reader.py.
struct FileContents {
    std::vector<FileFootprint> footprints;
    std::vector<std::string> padstacks;
    std::vector<std::string> obstacles; // "kind layer corners"
    std::vector<std::string> texts;     // "layer kind text y"
    int components = 0;
};
FileContents readRecordFile(const std::filesystem::path& path);

} // namespace fptest
