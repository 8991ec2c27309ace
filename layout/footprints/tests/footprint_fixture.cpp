/*
 * Builds BoardDb designs and library files on disk for the footprint tests and reads them back
 * through a separate Python program. The helpers share BoardDb's active database:
 * newFootprintDesign creates it, and the padstack, array and save helpers then work on whichever
 * design is active. The order matters, since arrays name their padstack by text, so a padstack
 * such as RND60 is added before them and the save comes last. Assertions in a helper leave only
 * that helper, and the calling test runs on.
 */
#include "footprint_fixture.h"

#include "pcb/footprints/footprint_creation.h"
#include "pcb/footprints/library_template.h"
#include "pcb/footprints/pad_array_params.h"

#include "boarddb/args.h"
#include "boarddb/design_files.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <sstream>

namespace fptest {

using namespace boarddb;

// The static initialiser runs once per process, and its outcome is kept: after a failed bind each
// later call fails its assertion too, without another attempt.
void bindBoardDb() {
    static const bool bound = [] {
        // Static, so the folder object outlives the lambda and lasts until the process ends.
        static tsn::test::TempDir work("pcb-footprints-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        LangInit("LAYOUT.CTL");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "footprint tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

// Returns a copy, so a changed field reaches the database only through DbPut.
DbRec designHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

void newFootprintDesign(const std::filesystem::path& path, bool metric) {
    bindBoardDb();
    ASSERT_NE(CreateDatabase(path.string().c_str()), 0);
    DbRec h = designHeader();
    h.viaPadstackCount = 1;
    h.padstackCount = 1;
    ASSERT_EQ(DbPut(&h), 0);
    ASSERT_EQ(DbInit(), 0);
    const char* layers[] = {"TOP", "BOT", "AST", "SST", "ASYTOP", "SSTOP"};
    for (const char* name : layers) {
        const int32_t l = LevCreate();
        uint8_t r[LevRec::size];
        LevGet(l, r);
        setField(r, LevRec::name, NameCreate(name));
        setField(r, LevRec::nickname, NameCreate(name));
        LevPut(l, r);
    }
    pcb::fp::setLibraryUnits(metric);
    // Read again because the units were set in the meantime; writing back the earlier copy would
    // undo them.
    h = designHeader();
    h.datumX = 1200;
    h.datumY = -600;
    h.initialised = 1;
    ASSERT_EQ(DbPut(&h), 0);
}

// All four extents get the same half size, so 600 base units give a pad 20 mil across at 60 units
// a mil.
int32_t addPadstack(const std::string& name, uint8_t shape, int32_t half, int16_t rotation) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, NameCreate(name.c_str()));
    for (int32_t l = 1; l <= 2; ++l) {
        uint8_t* d = element(r.data(), ThruRec::pads, l);
        for (int i = 0; i < 4; ++i)
            setField(d, ThruPad::extent(i), half);
        setField(d, ThruPad::shape, shape);
        setField(d, ThruPad::rotation, rotation);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

// Four sides of equal count: 11 a side makes 44 pads, 25 a side makes 100.
void addChipCarrier(const char* name, int side) {
    using namespace pcb::fp;
    PadArrayLiveState l = liveFromParams(ArrayStyle::ChipCarrier, defaultParams(ArrayStyle::ChipCarrier), {});
    l.x.count = l.y.count = side;
    l.x.spacing = l.y.spacing = 20;
    l.staggerW = l.staggerZ = 60;
    l.defaultPadstack = l.pin1Padstack = "RND60";
    PadArrayLayout layout;
    // The layout is computed from the state, so counts, spacing and padstacks must be set before
    // this call.
    rebuildPadArray(l, ArrayAlphabet::jedec(), BaseUnits{1.0 / 60000, 1}, layout);
    ASSERT_TRUE(createFootprintFromArray(l, layout, name).ok) << name;
}

bool saveAsLibrary(const std::filesystem::path& path) {
    DbRec h = designHeader();
    // The flag stays set in the active design after the save, so a test that then needs a plain
    // board creates a new design.
    h.flags |= 0x10;
    DbPut(&h);
    return DbSave(path.string().c_str(), DbSaveDesign) == 1;
}

void makeOldFormatLibrary(const std::filesystem::path& path) {
    const uint8_t back = GetActiveDatabase();
    ASSERT_EQ(DbLoad(path.string().c_str(), DbLoadDesign), 1);
    ASSERT_EQ(DbSaveV70(path.string().c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();
    SetActiveDatabase(back);
    std::string bytes = tsn::test::readFile(path);
    // Each record is a 2-byte kind and a 2-byte payload length, low byte first, then the payload.
    // The length leaves out those 4 bytes, so a record at 0 with length 10 is followed by one at
    // 14. The casts to uint8_t keep bytes above 127 from being sign-extended.
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const int kind = int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
        const size_t length = size_t(uint8_t(bytes[at + 2]) | uint8_t(bytes[at + 3]) << 8);
        if (kind == 2) { // the design header, its version at byte 992
            ASSERT_GE(length, 994u);
            bytes[at + 4 + 992] = 6;
            bytes[at + 4 + 993] = 0;
            break;
        }
        at += 4 + length;
    }
    tsn::test::writeFile(path, bytes);
}

std::string footprintReaderPath() {
#ifdef TSN_FOOTPRINT_READER
    return TSN_FOOTPRINT_READER;
#else
    return std::string(TSN_TEST_SOURCE_DIR) + "/footprint_reader.py";
#endif
}

FileContents readRecordFile(const std::filesystem::path& path) {
    FileContents out;
    const tsn::test::ToolResult run =
        tsn::test::runTool({tsn::test::pythonProgram(), footprintReaderPath(), path.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        if (tag == "SYM") {
            out.footprints.push_back({});
            f >> out.footprints.back().name;
            if (out.footprints.back().name == "BOARD") // the stackup drawing's footprint
                out.footprints.pop_back();
        } else if (tag == "PAD") {
            FilePad p;
            f >> p.name >> p.x >> p.y >> p.padstack;
            if (!out.footprints.empty())
                out.footprints.back().pads.push_back(p);
        } else if (tag == "THRU") {
            std::string name;
            f >> name;
            out.padstacks.push_back(name);
        } else if (tag == "OBS" || tag == "TEXT") {
            // The rest of the line still starts with the blank after the tag, which substr(1)
            // drops: "TEXT 3 a" is stored as "3 a".
            std::string rest;
            std::getline(f, rest);
            (tag == "OBS" ? out.obstacles : out.texts).push_back(rest.substr(1));
        } else if (tag == "COMP") {
            ++out.components;
        }
    }
    return out;
}

} // namespace fptest
