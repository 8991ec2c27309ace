// Damaged and foreign files: each load fails with its error, and the design that was active
// before stays active and unchanged; nothing in a file ends the process.
#include "files_fixture.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/lev_rec.h"
#include "boarddb/libraries.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace files_test {
namespace {

using FilesDamaged = FilesDb;

struct RecordAt {
    size_t offset; // of the prefix
    int16_t kind;
    uint16_t length;
};

std::vector<RecordAt> recordsOf(const std::string& file) {
    std::vector<RecordAt> out;
    for (size_t at = 0; at + 4 <= file.size();) {
        const auto kind = int16_t(tsn::test::getU16(file.data(), at));
        const uint16_t length = tsn::test::getU16(file.data(), at + DbRecordHeader::length.offset);
        out.push_back({at, kind, length});
        at += 4 + length;
    }
    return out;
}

RecordAt first(const std::string& file, int16_t kind) {
    for (const RecordAt& r : recordsOf(file))
        if (r.kind == kind)
            return r;
    ADD_FAILURE() << "no record of kind " << kind;
    return {0, 0, 0};
}

// The last load failure in layout.log names the code.
void expectLoggedFailure(const char* code) {
    const std::string log = layoutLog();
    const size_t line = log.rfind("Error loading file:");
    ASSERT_NE(line, std::string::npos);
    EXPECT_NE(log.find(code, line), std::string::npos) << log.substr(line);
}

struct Damage {
    const char* what;
    std::function<std::string(std::string)> apply; // the good file into the damaged one
    const char* logged;                            // in the log line of the failure
};

// The first obstacle (five corners) flagged as a circle.
std::string circleOfFiveCorners(std::string f) {
    const RecordAt obs = first(f, DbKind::Obs);
    const size_t flags = obs.offset + 4 + ObsRec::flags.offset;
    tsn::test::putU16(f.data(), flags, uint16_t(tsn::test::getU16(f.data(), flags) | ObsFlagCircle));
    return f;
}

TEST_F(FilesDamaged, EachDamageFailsTheLoadAndLeavesTheDesignAsItWas) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    const std::vector<Damage> damages = {
        {"truncated payload",
         [](std::string f) {
             const RecordAt comp = first(f, DbKind::Comp);
             return f.substr(0, comp.offset + 4 + 10);
         },
         "0021.188"},
        {"a newer major version",
         [](std::string f) {
             tsn::test::putU16(f.data(), DbRecordHeader::size + FileHeaderRec::major.offset, 11);
             return f;
         },
         "0021.124"},
        {"a name longer than a name can be",
         [](std::string f) {
             const RecordAt name = first(f, DbKind::Name);
             std::string longName(300, 'x');
             longName += '\0';
             char prefix[4];
             tsn::test::putU16(prefix, DbRecordHeader::kind.offset, DbKind::Name);
             tsn::test::putU16(prefix, DbRecordHeader::length.offset, uint16_t(longName.size()));
             return f.substr(0, name.offset) + std::string(prefix, 4) + longName + f.substr(name.offset);
         },
         "0021.838"},
        {"a name whose length does not match its text",
         [](std::string f) {
             const RecordAt name = first(f, DbKind::Name);
             f[name.offset + 4] = '\0';
             return f;
         },
         "0021.160"},
        {"more via padstacks than a design can have",
         [](std::string f) {
             tsn::test::putU16(
                 f.data(),
                 first(f, DbKind::Db).offset + DbRecordHeader::size + offsetof(DbRec, viaPadstackCount), 251);
             return f;
         },
         "5225.012"},
        {"a first record that is not the header", [](std::string f) { return f.substr(48); }, "0021.801"},
        {"a pad count larger than the record",
         [](std::string f) {
             const RecordAt sym = first(f, DbKind::Sym);
             tsn::test::putU16(f.data(), sym.offset + 4 + SymRec::padCount.offset, 3000);
             return f;
         },
         "0021.150"},
        {"a footprint without the names of its pads",
         [](std::string f) {
             const RecordAt sym = first(f, DbKind::Sym);
             // The Name record of the second pad, just before the footprint.
             const RecordAt last = recordsOf(f.substr(0, sym.offset)).back();
             return f.substr(0, last.offset) + f.substr(sym.offset);
         },
         "0021.851"},
        {"the end record missing", [](std::string f) { return f.substr(0, first(f, DbKind::Eof).offset); },
         "0021.899"},
        {"a second design header",
         [](std::string f) {
             const RecordAt db = first(f, DbKind::Db);
             const RecordAt lev = first(f, DbKind::Lev);
             const RecordAt before = recordsOf(f.substr(0, lev.offset)).back();
             std::string header = f.substr(db.offset, 4 + db.length);
             tsn::test::putU8(header.data(), DbRecordHeader::size + DrillEntry::count.offset,
                              0); // no drill names in front of it
             return f.substr(0, before.offset) + std::string(header.data(), header.size()) +
                    f.substr(before.offset);
         },
         "0021.814"},
        // A full save loads without redoing the obstacle rules; the next save's grid shift would
        // put this one again and end the process.
        {"an obstacle that claims to be a circle with five corners", circleOfFiveCorners, "5245.030"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        tsn::test::writeFile("damaged.qel", d.apply(good));
        const std::string before = designSummary();
        EXPECT_EQ(DbLoad("damaged.qel", DbLoadDesign), 0);
        EXPECT_EQ(designSummary(), before);
        expectLoggedFailure(d.logged);
        ASSERT_EQ(DbSave("after.qel", DbSaveDesign), 1);
        EXPECT_TRUE(fileBytes("after.qel") == good) << "the design that stayed active is unchanged";
    }
    EXPECT_EQ(DbLoad("missing.qel", DbLoadDesign), 0);
    EXPECT_EQ(designSummary().substr(0, 11), "design.qel:");
}

// A merge that fails partway leaves the design exactly as it was: nothing of the file, no record
// half made, and the design saves and loads as before.
TEST_F(FilesDamaged, AFailedMergeLeavesTheDesignAsItWas) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    const std::vector<Damage> damages = {
        {"an obstacle that claims to be a circle with five corners", circleOfFiveCorners, "5245.030"},
        {"the end record missing", [](std::string f) { return f.substr(0, first(f, DbKind::Eof).offset); },
         "0021.899"},
        {"a connection longer than a connection can be",
         [](std::string f) {
             const RecordAt conn = first(f, DbKind::Conn);
             tsn::test::putU16(f.data(), conn.offset + 4 + ConnRec::cornerCount.offset, 1500);
             return f;
         },
         "0021.1"},
    };
    for (int32_t type : {DbLoadBoardMerge, DbLoadBoardCopy}) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(d.what) + ", merge type " + std::to_string(type));
            tsn::test::writeFile("damaged.qel", d.apply(good));
            const uint8_t design = GetActiveDatabase();
            EXPECT_EQ(DbLoad("damaged.qel", type), 0);
            EXPECT_EQ(GetActiveDatabase(), design);
            expectLoggedFailure(d.logged);
            ASSERT_EQ(DbSave("after.qel", DbSaveDesign), 1);
            EXPECT_TRUE(fileBytes("after.qel") == good) << "the design is as it was before the merge";
            ASSERT_EQ(DbLoad("after.qel", DbLoadDesign), 1);
            DeleteActiveDatabase();
            SetActiveDatabase(design);
        }
    }
}

std::string withHeaderDouble(std::string f, size_t at, double v) {
    std::memcpy(f.data() + first(f, DbKind::Db).offset + DbRecordHeader::size + at, &v, sizeof v);
    return f;
}

std::string withInt32(std::string f, int16_t kind, size_t at, int32_t v) {
    tsn::test::putU32(f.data(), first(f, kind).offset + DbRecordHeader::size + at, uint32_t(v));
    return f;
}

// Values no design can hold are refused where they are read, before the library computes with
// them, whether the file is opened or merged; a merge refused leaves the design as it was.
TEST_F(FilesDamaged, ImpossibleValuesAreRefusedByTheLoader) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    const size_t unitSize = offsetof(DbRec, inchesPerBase);
    const std::vector<Damage> damages = {
        {"a unit size of 1e-300", [&](std::string f) { return withHeaderDouble(f, unitSize, 1e-300); },
         "0021.867"},
        {"a negative unit size", [&](std::string f) { return withHeaderDouble(f, unitSize, -1.0 / 60000); },
         "0021.867"},
        {"a unit size that is no number",
         [&](std::string f) {
             return withHeaderDouble(f, unitSize, std::numeric_limits<double>::quiet_NaN());
         },
         "0021.867"},
        {"an infinite unit size",
         [&](std::string f) {
             return withHeaderDouble(f, unitSize, std::numeric_limits<double>::infinity());
         },
         "0021.867"},
        {"a unit count of two thousand million",
         [&](std::string f) { return withInt32(f, DbKind::Db, offsetof(DbRec, resolution), 2000000000); },
         "0021.867"},
        {"an older unit count of two thousand million",
         [&](std::string f) { return withInt32(f, DbKind::Db, offsetof(DbRec, oldResolution), 2000000000); },
         "0021.867"},
        {"a pad extent at the largest length",
         [](std::string f) {
             return withInt32(f, DbKind::Thru, ThruRec::pads.at(1) + ThruPad::extent(2).offset, 2147483647);
         },
         "0021.868"},
        {"a component at the edge of the number range",
         [](std::string f) { return withInt32(f, DbKind::Comp, CompRec::x.offset, 2147483000); }, "0021.868"},
        {"a connection corner at the other edge",
         [](std::string f) { return withInt32(f, DbKind::Conn, ConnRec::corners.at(0), -2147483000); },
         "0021.868"},
        {"a text far outside",
         [](std::string f) { return withInt32(f, DbKind::Text, TextRec::x.offset, 1900000000); }, "0021.868"},
        {"component extents a full save would hand on as they are",
         [](std::string f) {
             return withInt32(f, DbKind::Comp, CompRec::extents.left().offset, -2147483647 - 1);
         },
         "0021.868"},
        {"a grid origin at the end of the number range",
         [](std::string f) { return withInt32(f, DbKind::Db, offsetof(DbRec, datumX), 2147483647); },
         "0021.868"},
    };
    // A merge keeps the design's own counter of unique ids; a file opened as a design brings its.
    const Damage usedUp{
        "a unique-id counter that is used up",
        [](std::string f) { return withInt32(f, DbKind::Db, offsetof(DbRec, uidCounter), -2147483647 - 1); },
        "0021.868"};
    for (int32_t type : {DbLoadDesign, DbLoadBoardMerge}) {
        std::vector<Damage> cases = damages;
        if (type == DbLoadDesign)
            cases.push_back(usedUp);
        for (const Damage& d : cases) {
            SCOPED_TRACE(std::string(d.what) + ", load type " + std::to_string(type));
            tsn::test::writeFile("damaged.qel", d.apply(good));
            EXPECT_EQ(DbLoad("damaged.qel", type), 0);
            expectLoggedFailure(d.logged);
            ASSERT_EQ(DbSave("after.qel", DbSaveDesign), 1);
            EXPECT_TRUE(fileBytes("after.qel") == good) << "the design is as it was";
        }
    }
}

// A technology file of a much finer unit would rescale the open design beyond the coordinates'
// reach (the components would end at the largest coordinate): the merge is refused instead.
TEST_F(FilesDamaged, AMergeThatWouldRescaleTheDesignOutOfReachIsRefused) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    std::string fine = withHeaderDouble(good, offsetof(DbRec, inchesPerBase), 1e-9);
    tsn::test::writeFile("fine.qel", withInt32(fine, DbKind::Db, offsetof(DbRec, resolution), 1000000));
    EXPECT_EQ(DbLoad("fine.qel", DbLoadBoardMerge), 0);
    expectLoggedFailure("0021.867");
    ASSERT_EQ(DbSave("after.qel", DbSaveDesign), 1);
    EXPECT_TRUE(fileBytes("after.qel") == good);
    DbRec h;
    DbGet(&h);
    EXPECT_DOUBLE_EQ(h.inchesPerBase, 1.0 / 60000) << "the design keeps its unit size";
}

// A load or merge that succeeds leaves a design whose save loads again: what the file holds
// beyond reach, and what the repair's rescale and grid shift cannot keep in reach, is refused
// with the loader's code instead. Some values refuse the load at once; others only where the
// merge or repair would carry the design beyond reach.
TEST_F(FilesDamaged, WhatCannotBeKeptInReachIsRefusedAndEveryLoadThatSucceedsSavesALoadableFile) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    const auto netWidth = [](RecField<int32_t> f, int32_t w) {
        return [f, w](std::string file) { return withInt32(file, DbKind::Net, f.offset, w); };
    };
    struct Case {
        const char* what;
        std::function<std::string(std::string)> apply;
        std::vector<int32_t> types;
        const char* refused; // the code the load fails with; nullptr: it may load, and then its save loads
    };
    const std::vector<Case> cases = {
        {"a routing grid of a thousand million off the grid origin",
         [](std::string f) {
             f = withInt32(f, DbKind::Db, offsetof(DbRec, gridDiv), 1015545973);
             return withInt32(f, DbKind::Db, offsetof(DbRec, datumX), 500000);
         },
         {DbLoadDesign, DbLoadBoardMerge, DbLoadBoardCopy},
         "0021.868"},
        {"a unit size of 0 in a design",
         [](std::string f) { return withHeaderDouble(f, offsetof(DbRec, inchesPerBase), 0); },
         {DbLoadDesign},
         "0021.867"},
        {"a unit size of 0 in a merged file, which takes the design's",
         [](std::string f) { return withHeaderDouble(f, offsetof(DbRec, inchesPerBase), 0); },
         {DbLoadBoardMerge, DbLoadBoardCopy},
         nullptr},
        {"a net minimum width beyond reach",
         netWidth(NetRec::minWidth, 1600000000),
         {DbLoadDesign, DbLoadBoardMerge, DbLoadBoardCopy},
         "0021.868"},
        {"a net width beyond reach",
         netWidth(NetRec::width, 1600000000),
         {DbLoadDesign, DbLoadBoardMerge, DbLoadBoardCopy},
         "0021.868"},
        {"a net minimum width within reach that the unrouted connections take",
         netWidth(NetRec::minWidth, 1000000000),
         {DbLoadDesign, DbLoadBoardMerge, DbLoadBoardCopy},
         nullptr},
        {"component extents with the no-value mark as their lowest corner",
         [](std::string f) {
             return withInt32(f, DbKind::Comp, CompRec::extents.left().offset, -2147483647);
         },
         {DbLoadDesign, DbLoadBoardMerge, DbLoadBoardCopy},
         "0021.868"},
        {"component extents with the no-value mark as their highest corner",
         [](std::string f) { return withInt32(f, DbKind::Comp, CompRec::extents.top().offset, 2147483647); },
         {DbLoadDesign, DbLoadBoardMerge},
         "0021.868"},
    };
    for (const Case& c : cases) {
        for (int32_t type : c.types) {
            SCOPED_TRACE(std::string(c.what) + ", load type " + std::to_string(type));
            CreateDatabase("target.qel");
            DbInit();
            buildDesign();
            tsn::test::writeFile("damaged.qel", c.apply(good));
            const int32_t loaded = DbLoad("damaged.qel", type);
            if (c.refused) {
                EXPECT_EQ(loaded, 0);
                expectLoggedFailure(c.refused);
                continue;
            }
            if (loaded == 0) {
                expectLoggedFailure("0021.86");
                continue;
            }
            ASSERT_EQ(DbSave("resaved.qel", DbSaveDesign), 1) << layoutLog();
            EXPECT_EQ(DbLoad("resaved.qel", DbLoadDesign), 1) << layoutLog();
        }
    }
    // The footprint-name load reads the components too.
    tsn::test::writeFile("damaged.qel",
                         withInt32(good, DbKind::Comp, CompRec::extents.left().offset, -2147483647));
    EXPECT_EQ(DbLoadFpNames("damaged.qel"), 0);
    expectLoggedFailure("0021.868");
}

// A design the library holds beyond the loader's reach is not saved: the file keeps what it had,
// and the log names the value as a failed load would.
TEST_F(FilesDamaged, ASaveRefusesWhatTheLoaderWouldRefuse) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    DbRec h;
    DbGet(&h);
    h.shapeGrid[0] = h.shapeGrid[1] = 1 << 27;
    DbPut(&h);
    EXPECT_EQ(DbSave("good.qel", DbSaveDesign), 0);
    const std::string log = layoutLog();
    const size_t line = log.rfind("Error saving file:");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_NE(log.find("0021.868 (the shape grid lies out of reach: 134217728)", line), std::string::npos)
        << log.substr(line);
    EXPECT_TRUE(fileBytes("good.qel") == good);
}

// A bottom part on a footprint of its own is turned over when the design loads, its padstacks
// mirrored across the layer pairs. A layer naming a mirror layer the design does not have (any
// value the byte holds beyond the layers) has no mirror: the pad stays on its own layer, and
// nothing is read beyond the padstack (the sanitizer build reports such a read).
TEST_F(FilesDamaged, AMirrorLayerBeyondTheLayersIsNoMirror) {
    buildDesign();
    uint8_t c[CompRec::size];
    const int32_t r2 = CompFind("R2");
    CompGet(r2, c);
    setField(c, CompRec::footprint, int16_t(SymFind("R0805")));
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateMirrored));
    CompPut(r2, c);
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    for (const int mirror : {0, 2, 31, 200, 255}) {
        SCOPED_TRACE("layer 2 mirrored to " + std::to_string(mirror));
        std::string f = good;
        int lev = 0;
        for (const RecordAt& r : recordsOf(f))
            if (r.kind == DbKind::Lev && lev++ == 2)
                f[r.offset + DbRecordHeader::size + LevRec::mirror.offset] = char(mirror);
        tsn::test::writeFile("damaged.qel", f);
        ASSERT_EQ(DbLoad("damaged.qel", DbLoadDesign), 1);
        // Both layers of the pad are alike, so its mirror image is the padstack itself.
        EXPECT_EQ(ThruFind("PAD60-M"), 0);
        CompGet(CompFind("R2"), c);
        EXPECT_TRUE(getField(c, CompRec::state) & CompStateMirrored);
        const std::vector<uint8_t> fp = fetch(DbKind::Sym, getField(c, CompRec::footprint));
        EXPECT_NE(getField(fp.data(), SymRec::original), 0) << "the part has a footprint of its own";
        EXPECT_EQ(getField(element(fp.data(), SymRec::pads, 0), SymPad::padstack), ThruFind("PAD60"));
    }
}

// A file whose header asks every later save to end the process loads as an ordinary design:
// it saves, and what it saves loads again.
TEST_F(FilesDamaged, NoFileMakesALaterSaveEndTheProcess) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    std::string f = fileBytes("good.qel");
    const size_t flags = first(f, DbKind::Db).offset + DbRecordHeader::size + offsetof(DbRec, flags);
    tsn::test::putU16(f.data(), flags, uint16_t(tsn::test::getU16(f.data(), flags) | DbFlagFailSave));
    tsn::test::writeFile("flagged.qel", f);
    ASSERT_EQ(DbLoad("flagged.qel", DbLoadDesign), 1);
    EXPECT_EQ(DbSave("resaved.qel", DbSaveDesign), 1);
    ASSERT_EQ(DbLoad("resaved.qel", DbLoadDesign), 1);
}

// Bytes changed at random places (a fixed seed): every load ends, with the new design or with
// the design active before as it was.
TEST_F(FilesDamaged, ScrambledFilesLoadOrFailCleanly) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    const uint8_t active = GetActiveDatabase();
    const std::string before = designSummary();
    uint32_t seed = 20261214;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string f = good;
        const size_t at = next(uint32_t(f.size()));
        switch (round % 4) {
        case 0: // one byte
            f[at] = char(next(256));
            break;
        case 1: // a 16-bit field at its largest, as counts and lengths are
            f[at] = '\xFF';
            if (at + 1 < f.size())
                f[at + 1] = char(next(2) ? 0x7F : 0xFF);
            break;
        case 2: // cut short
            f.resize(at);
            break;
        default: // a run of bytes from elsewhere in the file
            for (size_t i = at, from = next(uint32_t(f.size())); i < f.size() && i < at + 8; ++i, ++from)
                f[i] = f[from % f.size()];
            break;
        }
        SCOPED_TRACE("round " + std::to_string(round) + " at " + std::to_string(at));
        tsn::test::writeFile("scrambled.qel", f);
        if (DbLoad("scrambled.qel", DbLoadDesign) == 1) {
            ++loaded;
            ASSERT_NE(GetActiveDatabase(), active);
            // What loads, saves, and what is saved loads again.
            ASSERT_EQ(DbSave("resaved.qel", DbSaveDesign), 1);
            DeleteActiveDatabase();
            ASSERT_EQ(DbLoad("resaved.qel", DbLoadDesign), 1);
            DeleteActiveDatabase();
            SetActiveDatabase(active);
        }
        ASSERT_EQ(GetActiveDatabase(), active);
        ASSERT_EQ(designSummary(), before);
    }
    EXPECT_GT(loaded, 0) << "changes inside values still load";
}

// The same damage merged into the open design: a merge either completes, and the design saves
// and loads, or fails and leaves the design exactly as it was.
TEST_F(FilesDamaged, ScrambledMergesCompleteOrLeaveTheDesignAsItWas) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    const std::string good = fileBytes("good.qel");
    uint32_t seed = 7;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    int merged = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::string f = good;
        const size_t at = next(uint32_t(f.size()));
        if (round % 2 == 0) {
            f[at] = char(next(256));
        } else {
            f[at] = '\xFF';
            if (at + 1 < f.size())
                f[at + 1] = char(next(2) ? 0x7F : 0xFF);
        }
        SCOPED_TRACE("round " + std::to_string(round) + " at " + std::to_string(at));
        tsn::test::writeFile("scrambled.qel", f);
        const uint8_t design = GetActiveDatabase();
        if (DbLoad("scrambled.qel", round % 4 < 2 ? DbLoadBoardMerge : DbLoadBoardCopy) == 1) {
            ++merged;
            ASSERT_EQ(DbSave("merged.qel", DbSaveDesign), 1);
            ASSERT_EQ(DbLoad("merged.qel", DbLoadDesign), 1);
            DeleteActiveDatabase();
        } else {
            ++refused;
            ASSERT_EQ(GetActiveDatabase(), design);
            ASSERT_EQ(DbSave("after.qel", DbSaveDesign), 1);
            ASSERT_TRUE(fileBytes("after.qel") == good) << "a failed merge changed the design";
        }
        // The next round starts from the design as it was.
        SetActiveDatabase(design);
        DeleteActiveDatabase();
        ASSERT_EQ(DbLoad("good.qel", DbLoadDesign), 1);
    }
    EXPECT_GT(merged, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(FilesDamaged, CountsTheHeaderAnnouncesAreBoundedByTheFile) {
    buildDesign();
    ASSERT_EQ(DbSave("good.qel", DbSaveDesign), 1);
    std::string f = fileBytes("good.qel");
    const RecordAt db = first(f, DbKind::Db);
    for (size_t count : {132, 134, 136, 138, 140, 146}) // padstacks to packages
        tsn::test::putU16(f.data(), db.offset + 4 + count, 32000);
    tsn::test::writeFile("counts.qel", f);
    ASSERT_EQ(DbLoad("counts.qel", DbLoadDesign), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, 2) << "the counts are the records the file holds";
    EXPECT_EQ(h.padstackCount, 2);
}

} // namespace
} // namespace files_test
