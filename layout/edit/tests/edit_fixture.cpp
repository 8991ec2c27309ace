/*
 * Builds test data without the tools' gestures: an obstacle goes straight into the database, and a
 * Python script's output comes back as text.
 */
#include "edit_fixture.h"

#include "boarddb/obstacle_outline.h"

namespace edittest {

using namespace boarddb;

int addObstacle(uint8_t kind, uint8_t layer, const std::vector<Point>& corners, int32_t width,
                int16_t flags) {
    Bytes o(size_t{ObsRec::bufferSize});
    const int id = ObsCreate();
    // Defaults go in first, since filling them later would overwrite the fields set below.
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::width, width);
    setField(o.data(), ObsRec::flags, flags);
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(o.data(), ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].x);
        setField(c, ObsCorner::y, corners[i].y);
    }
    setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
    // Needs the corners and their count in place, and must precede the put to be stored.
    ObsCalcMinMax(o.data());
    ObsPut(id, o.data());
    return id;
}

std::string runPython(const std::string& script, const std::string& input) {
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script}, input);
    // A failed script marks the test but still returns its output; ASSERT_EQ cannot be used in a
    // function returning a value.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

} // namespace edittest
