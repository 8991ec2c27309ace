// A test database set up the way a host program does it, and builders of small records.
#pragma once

#include "boarddb/attr_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace records_test {

using namespace boarddb;

// Binds the library once per process (a fatal error prints "fatal <code>" on stderr before
// the process ends), then gives each test a fresh initialised database.
class RecordsDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A fatal error's exit, for death tests: the process ends with the fatal exit code after the
// host callback reported the code.
#define EXPECT_FATAL(statement, code)                                                                        \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(6), "fatal " + std::to_string(code) + "\n")

// The fields of records held in vectors.
template <class T> T getField(const std::vector<uint8_t>& r, RecField<T> f) {
    return boarddb::getField(r.data(), f);
}
template <class T> void setField(std::vector<uint8_t>& r, RecField<T> f, std::type_identity_t<T> v) {
    boarddb::setField(r.data(), f, v);
}
using boarddb::getField;
using boarddb::setField;

// Element i (0-based) of a record held in a vector.
inline uint8_t* elementOf(std::vector<uint8_t>& r, RecArray a, int32_t i) {
    return element(r.data(), a, i);
}
inline const uint8_t* elementOf(const std::vector<uint8_t>& r, RecArray a, int32_t i) {
    return element(r.data(), a, i);
}

// The record of an object as the generic get reads it, in its own size.
std::vector<uint8_t> fetch(int32_t kind, int32_t id);

// The directory where the library writes debug.lis and layout.log during these tests.
std::string recordsWorkFolder();

// Builders of minimal valid records.
std::vector<uint8_t> net(const char* name);
// A footprint with pads at the given offsets, all on padstack `thru`.
std::vector<uint8_t> footprint(const char* name, const std::vector<std::pair<int32_t, int32_t>>& pads,
                               int32_t thru = 1);
std::vector<uint8_t> component(const char* name, int32_t footprint, int32_t x, int32_t y,
                               int32_t rotation = 0);
// A routed connection between two component pins along the corners (x, y), on layer 1.
std::vector<uint8_t> connection(int32_t net, int32_t fromComp, int32_t fromPin, int32_t toComp, int32_t toPin,
                                const std::vector<std::pair<int32_t, int32_t>>& corners, int32_t width = 100);
// An attribute with its identity.
std::vector<uint8_t> attribute(uint8_t key, int32_t majorKind, int32_t majorId, int32_t minorId = 0);

// A closed rectangle obstacle (five corners, width 10, layer 1) of the kind and owner.
std::vector<uint8_t> rectangleObstacle(uint8_t kind, DbBox box, int16_t owner = 0);
// The same, created and put; returns its id.
int32_t addRectangleObstacle(uint8_t kind, DbBox box, int16_t owner = 0);

// A padstack with a round pad of the radius on every layer 1..layers.
std::vector<uint8_t> roundPadstack(const char* name, int32_t radius, int32_t layers);

// Two two-pad components U1 and U2 on footprint 1 (padstack 2), nets N1 and N2, and one
// routed connection of N1 from U1 pin 2 to U2 pin 1.
void buildBoard();

} // namespace records_test
