#pragma once
// A fresh BoardDb design for each DXF test, a technology file, the mapping file and small
// builders of boards.
#include "boarddb/db_rec.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dxftest {

class DxfDesignTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The layers the mapping file names, on a design that has no names yet.
void nameDxfLayers();
DbRec dxfHeader();
int32_t addObstacle(uint8_t kind, int32_t layer, const std::vector<std::pair<int32_t, int32_t>>& corners,
                    int32_t width = 0, int16_t flags = 0, const std::vector<int16_t>& cornerFlags = {});
int32_t addText(const char* text, int32_t layer, int32_t x, int32_t y);
// A padstack with round pads, a footprint of its pads and a component placing it.
int32_t addComponent(const char* name, int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& pads);
// The design saved as a technology file (its layers, without objects).
std::filesystem::path writeTechnology(const std::filesystem::path& dir);
std::filesystem::path mappingFile();
// One line per obstacle, text and component, to compare designs.
std::string dumpDxfDesign();
// Runs the Python script of the tests folder; its output, and whether it exited with 0.
bool runScript(const std::string& script, const std::vector<std::string>& args, std::string& output);

} // namespace dxftest
