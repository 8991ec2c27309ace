#pragma once
// A fresh BoardDb design for each IDF test, and small builders of boards.
#include "boarddb/db_rec.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace idftest {

class IdfDesignTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

int32_t mils(double n);
// Names the layers the translators look for, when the design has no names yet.
void nameLayers();
DbRec header();
// Padstack with a round pad of the radius on every layer; with a drill radius also on DRL only
// that radius.
int32_t putPadstack(const char* name, int32_t radius);
int32_t putFootprint(const char* name, const std::vector<std::pair<int32_t, int32_t>>& pads, int32_t padstack);
int32_t putComponent(const char* name, int32_t footprint, int32_t x, int32_t y, int16_t rotation = 0,
                     uint16_t state = 0);
int32_t putBoardObstacle(uint8_t kind, int32_t layer, const std::vector<std::pair<int32_t, int32_t>>& corners,
                         int32_t width = 0, int16_t owner = 0);
// One line per component and obstacle, for comparing a design before and after a run.
std::string dumpDesign();

} // namespace idftest
