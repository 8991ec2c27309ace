/*
 * Gives each DXF test a BoardDb design of its own and builds small boards in it. Setup creates the
 * design and names its layers, so a test can place objects by layer number right away; teardown
 * deletes it together with the designs that imports made. The builders act on the active design:
 * they fill a byte buffer field by field, ask BoardDb for a new record number and store the buffer
 * under it. Technology files written on the way are remembered in a list that outlives the single
 * test, and teardown works from that list.
 */
#include "dxf_fixture.h"

#include "dxf_runtime.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include "tsn_test/support.h"

#include <cstring>

namespace dxftest {

using namespace boarddb;

namespace {
std::vector<std::string>& techFiles() {
    static std::vector<std::string> files;
    return files;
}
} // namespace

void DxfDesignTest::SetUp() {
    // A function static, so the library is bound once per test process; later tests only check the
    // stored result again.
    static bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "dxfxchg_tests") == 1;
    ASSERT_TRUE(bound);
    CreateDatabase("DXFTEST");
    DbInit();
    nameDxfLayers();
    // Set anew for every test, because the setting belongs to the whole process and a test may
    // have turned it off.
    dxfxchg::runtime().overwriteAllowed = true;
}

// Several designs can share a name, for instance after two imports with one technology file, so
// each name is deleted until the search returns 0. The list is not emptied: names left from
// earlier tests simply find nothing.
void DxfDesignTest::TearDown() {
    // The test's design and the designs that imports made (named after their technology file).
    for (const std::string& name : techFiles())
        while (FindDatabaseName(name.c_str()) != 0)
            DeleteNamedDatabase(name.c_str());
    while (FindDatabaseName("DXFTEST") != 0)
        DeleteNamedDatabase("DXFTEST");
}

// The tests draw on layers 1..5 by number: they get these names whatever table the design has.
void nameDxfLayers() {
    const char* const names[] = {"TOP", "BOT", "SSTOP", "SSBOT", "DRL"};
    const DbRec h = dxfHeader();
    ASSERT_GE(h.layerCount, 5);
    std::vector<uint8_t> r(LevRec::size);
    // The other layers are known by their numbers only, and no layer is the padstacks' reference
    // layer until a test makes one so.
    for (int32_t i = 0; i < h.layerCount; ++i) {
        // Index 0 is layer 1 and becomes "TOP"; index 5 is layer 6 and becomes "6".
        const std::string name = i < 5 ? names[i] : std::to_string(i + 1);
        LevGet(i + 1, r.data());
        setField(r.data(), LevRec::name, int32_t(NameCreate(name.c_str())));
        setField(r.data(), LevRec::nickname, int32_t(NameCreate(name.c_str())));
        setField(r.data(), LevRec::libraryName, int32_t(NameCreate(name.c_str())));
        setField(r.data(), LevRec::flags, int16_t(getField(r.data(), LevRec::flags) & ~LevFlagReference));
        LevPut(i + 1, r.data());
    }
}

// A copy taken at the time of the call: its counts do not follow objects added later, so call it
// again after a change.
DbRec dxfHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

int32_t addObstacle(uint8_t kind, int32_t layer, const std::vector<std::pair<int32_t, int32_t>>& corners,
                    int32_t width, int16_t flags, const std::vector<int16_t>& cornerFlags) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    const int32_t id = ObsCreate();
    // Defaults come first, since they would overwrite the fields set below; whatever is not set
    // here keeps its default.
    DbDefault(DbKind::Obs, r.data(), id);
    setField(r.data(), ObsRec::obsKind, kind);
    setField(r.data(), ObsRec::layer, uint8_t(layer));
    setField(r.data(), ObsRec::width, width);
    setField(r.data(), ObsRec::flags, flags);
    setField(r.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(r.data(), ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].first);
        setField(c, ObsCorner::y, corners[i].second);
        // The flags list may be shorter than the corners, or empty; the remaining corners keep
        // what the buffer already holds.
        if (i < cornerFlags.size())
            setField(c, ObsCorner::flags, cornerFlags[i]);
    }
    ObsPut(id, r.data());
    return id;
}

int32_t addText(const char* text, int32_t layer, int32_t x, int32_t y) {
    std::vector<uint8_t> r(TextRec::size);
    const int32_t id = TextCreate();
    DbDefault(DbKind::Text, r.data(), id);
    std::memset(bytesAt(r.data(), TextRec::text), 0, TextRec::text.size);
    std::memcpy(bytesAt(r.data(), TextRec::text), text, std::strlen(text));
    setField(r.data(), TextRec::layer, uint8_t(layer));
    setField(r.data(), TextRec::x, x);
    setField(r.data(), TextRec::y, y);
    setField(r.data(), TextRec::height, 6000);
    TextPut(id, r.data());
    return id;
}

// Built from the bottom up, because each record stores the number of the one before: padstack,
// then footprint, then component. For "U1" the first two are named "P_U1" and "F_U1", so
// components of different names share neither.
int32_t addComponent(const char* name, int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& pads) {
    std::vector<uint8_t> t(ThruRec::size);
    setField(t.data(), ThruRec::name, int32_t(NameCreate((std::string("P_") + name).c_str())));
    for (int32_t lev = 1; lev <= 2; ++lev) {
        uint8_t* d = element(t.data(), ThruRec::pads, lev);
        // 3000 to each side makes a round pad 6000 across, 0.1 inch at 60000 units to the inch.
        // Only layers 1 and 2 get one, so this padstack has nothing on a drill layer.
        setBox(d, ThruPad::extents, {3000, 3000, 3000, 3000});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    const int32_t ps = ThruCreate();
    ThruPut(ps, t.data());
    const int32_t n = int32_t(pads.size());
    // The footprint record grows with its pads, so the buffer is sized for this pad count.
    std::vector<uint8_t> s(size_t(SymRec::sizeFor(n)));
    setField(s.data(), SymRec::name, int32_t(NameCreate((std::string("F_") + name).c_str())));
    setField(s.data(), SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = element(s.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(p, SymPad::x, pads[size_t(i)].first);
        setField(p, SymPad::y, pads[size_t(i)].second);
        setField(p, SymPad::padstack, int16_t(ps));
    }
    const int32_t fp = SymCreate();
    SymPut(fp, s.data());
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(name)));
    setField(c, CompRec::footprint, int16_t(fp));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

std::filesystem::path writeTechnology(const std::filesystem::path& dir) {
    const std::filesystem::path p = dir / "tech.tch";
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the path
    // is recorded and returned even if the save failed.
    EXPECT_EQ(DbSave(p.c_str(), DbSaveDesign), 1);
    techFiles().push_back(p.string());
    return p;
}

std::filesystem::path mappingFile() {
    return tsn::test::sourceDir() / "mapping.ini";
}

// Components and texts enter as counts, obstacles with their kind, layer and corners in record
// order. A square on layer 1 gives a line with "l1" followed by its "x,y" pairs.
std::string dumpDxfDesign() {
    const DbRec h = dxfHeader();
    std::string out = "comps " + std::to_string(h.compCount) + " obs " + std::to_string(h.obsCount) + " texts " +
                      std::to_string(h.textCount) + "\n";
    std::vector<uint8_t> r(ObsRec::bufferSize);
    for (int32_t o = 1; o <= h.obsCount; ++o) {
        ObsGet(o, r.data());
        out += "obs k" + std::to_string(getField(r.data(), ObsRec::obsKind)) + " l" +
               std::to_string(getField(r.data(), ObsRec::layer));
        for (int32_t i = 0; i < getField(r.data(), ObsRec::cornerCount); ++i) {
            const uint8_t* c = element(r.data(), ObsRec::corners, i);
            out += " " + std::to_string(getField(c, ObsCorner::x)) + "," + std::to_string(getField(c, ObsCorner::y));
        }
        out += "\n";
    }
    return out;
}

bool runScript(const std::string& script, const std::vector<std::string>& args, std::string& output) {
    std::vector<std::string> argv{tsn::test::pythonProgram(), (tsn::test::sourceDir() / script).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const tsn::test::ToolResult r = tsn::test::runTool(argv);
    // Filled in before the exit code is judged, so a failing test can still print what the script
    // said.
    output = r.output;
    return r.exitCode == 0;
}

} // namespace dxftest
