/*
 * Exercises colour rule descriptions, known-good error markers, error object texts, dialog lists,
 * Gerber names and colour scheme files against the fixture's active database. The tests write raw
 * records through the BoardDb calls, then call the pcb functions and compare the text or code that
 * comes back. Records start zeroed, so a field that a test does not set reads as 0. Dialog answers
 * are put into the headless host before a call, and its message boxes are read after it.
 */
#include "board_generator.h"
#include "engine_fixture.h"

#include "pcb/colour_rules.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"

#include <cstring>

namespace {

using namespace boarddb;

class ColourRules : public pcbtest::EngineFixture {
protected:
    // Returns a zero-based index, as ColorRuleDescribe takes it, while the database counts rule
    // ids from 1: the first rule has id 1 and index 0.
    int rule(uint8_t kind, uint8_t subKind, uint8_t layer, uint32_t colour = 0x123456) {
        uint8_t r[ColorRec::size] = {};
        setField(r, ColorRec::objectClass, kind);
        setField(r, ColorRec::subKind, subKind);
        setField(r, ColorRec::layer, layer);
        setField(r, ColorRec::value, colour);
        const int32_t id = DbColorCreate();
        DbColorPut(id, r);
        return id - 1;
    }
    static void clearRules() {
        // The header is a copy that does not see deletions, so the comma expression reads it again
        // before each test of the count. Deleting rule 1 until none is left needs no other ids.
        for (DbRec h; DbGet(&h), h.colourCount > 0;)
            DbColorDelete(1);
    }
    // The object and y fields stay 0, as they do in the zeroed probes, so a marker and a probe
    // differ only in the fields a test sets.
    int32_t marker(uint8_t type, int32_t x, uint8_t flags, int16_t pin1 = 0) {
        uint8_t e[ErrorRec::size] = {};
        setField(e, ErrorRec::errorType, type);
        setField(e, ErrorRec::x, x);
        setField(e, ErrorRec::flags, flags);
        setField(e, ErrorRec::firstOffset, pin1);
        const int32_t id = DbErrorCreate();
        DbErrorPut(id, e);
        return id;
    }
};

TEST_F(ColourRules, NamesWithLayerSuffixes) {
    uint8_t lev[LevRec::size];
    // Each layer record is read before it is written back, so that only its name changes.
    LevGet(0, lev);
    setField(lev, LevRec::name, int32_t(NameCreate("ALL")));
    LevPut(0, lev);
    LevGet(1, lev);
    setField(lev, LevRec::name, int32_t(NameCreate("TOP")));
    LevPut(1, lev);
    struct Case {
        uint8_t kind, subKind, layer;
        const char* text;
        int perLayer;
    };
    // Kind picks the text, sub-kind refines it for kind 5, and the layer's name follows: {5, 17,
    // 1} gives "Copper Void" and then "TOP". Layer 255 has its own wording, and Background drops
    // its layer 3 and is the one case that is not per layer.
    const Case cases[] = {
        {1, 0, 0, "Default (Global Layer)", 1},
        {4, 0, 0, "Traces ALL", 1},
        {4, 0, 1, "Traces TOP", 1},
        {2, 0, 255, "Via (Any layer)", 1},
        {0, 0, 3, "Background", 0},
        {6, 0, 1, "Text TOP", 1},
        {6, 8, 1, "Text TOP", 1},
        {5, 17, 1, "Copper Void TOP", 1},
        {5, 22, 1, "Unknown Obstacle TOP", 1}, // every obstacle kind: described, not a fault
        {5, 40, 1, "Unknown Obstacle TOP", 1},
        {99, 0, 1, "Unknown Obstacle TOP", 1},
    };
    for (const Case& c : cases) {
        clearRules();
        const int index = rule(c.kind, c.subKind, c.layer);
        const pcb::ColourRuleDescription d = pcb::ColorRuleDescribe(index);
        // The casts print numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(d.text, c.text) << int(c.kind) << "/" << int(c.subKind);
        EXPECT_EQ(d.perLayer, c.perLayer) << int(c.kind);
        EXPECT_EQ(d.colour, 0x123456);
    }
    EXPECT_EQ(pcb::ColorRuleTableName(55180), "Copper Pour");
    EXPECT_EQ(pcb::ColorRuleTableName(12345), "");
    EXPECT_EQ(pcb::colourRuleNames().size(), 36u);
}

TEST_F(ColourRules, KnownGoodErrorsMatchByTheFieldsOfTheirType) {
    uint8_t probe[ErrorRec::size] = {};
    setField(probe, ErrorRec::errorType, uint8_t(7));
    EXPECT_EQ(pcb::DrcErrorIsKnownGood(probe), 0) << "no markers";
    // The two markers separate the conditions: the one at x 100 is authorised but of type 3, the
    // one at 200 is of type 7 but not authorised. So type 7 matches at 100 and not at 200, and
    // type 8 does not match at 100.
    marker(3, 100, ErrorFlagAuthorised);
    marker(7, 200, 0);
    setField(probe, ErrorRec::x, 100);
    EXPECT_EQ(pcb::DrcErrorIsKnownGood(probe), 1) << "type 7 is known good by a marker of any type";
    setField(probe, ErrorRec::errorType, uint8_t(8));
    EXPECT_EQ(pcb::DrcErrorIsKnownGood(probe), 0);
    setField(probe, ErrorRec::x, 200);
    setField(probe, ErrorRec::errorType, uint8_t(7));
    EXPECT_EQ(pcb::DrcErrorIsKnownGood(probe), 0) << "the marker there is not known good";
    // An unknown type answers 0 like a mismatch, but also raises a message box, the newest in the
    // host's list.
    setField(probe, ErrorRec::errorType, uint8_t(40));
    EXPECT_EQ(pcb::DrcErrorIsKnownGood(probe), 0);
    EXPECT_EQ(pcb::headlessHost().boxes.back().text, "Unknown error kind");
}

TEST_F(ColourRules, DescribesErrorObjects) {
    pcbgen::generateBoard({.components = 4, .seed = 2, .routedShare = 0});
    uint8_t e[ErrorRec::size] = {};
    uint8_t c[CompRec::size];
    CompGet(2, c);
    setField(e, ErrorRec::firstKind, uint8_t(10));
    // The component is named first by its uid and further down by a plain id, 3; both must
    // resolve.
    setField(e, ErrorRec::first, getField(c, CompRec::uid));
    setField(e, ErrorRec::firstOffset, int16_t(1));
    setField(e, ErrorRec::secondKind, uint8_t(13));
    setField(e, ErrorRec::second, 30000);
    const std::string text = pcb::ErrorObjectsDescribe(e);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(text.rfind("\"U2.1\"", 0), 0u) << text;
    EXPECT_NE(text.find("; an obstacle that no longer exists"), std::string::npos) << text;
    setField(e, ErrorRec::first, 3);
    EXPECT_EQ(pcb::ErrorObjectsDescribe(e).rfind("\"U3.1\";", 0), 0u) << "an id within the count names the component";
    // An unknown first kind empties the whole text, although the second object is still set.
    setField(e, ErrorRec::firstKind, uint8_t(99));
    EXPECT_EQ(pcb::ErrorObjectsDescribe(e), "");
}

TEST_F(ColourRules, PadstackListsFollowTheFilterAndTheObsoleteQueryAnswers) {
    pcbgen::generateBoard({.components = 4, .seed = 2});
    // The filter is a global that outlives the call, so it is set before each listing and put back
    // to 0 afterwards.
    pcb::padstackKindFilter = 0;
    EXPECT_TRUE(pcb::DlgFillPadstackCombo().empty());
    pcb::padstackKindFilter = 3;
    EXPECT_EQ(pcb::DlgFillPadstackCombo().size(), 5u);
    pcb::padstackKindFilter = 0;
    EXPECT_EQ(pcb::DlgFillNetCombo().front().first, "GND");
    // The preference decides which of the two names comes back, whichever was asked for: 1 turns
    // "GERBER" into "EXTENDED GERBER", 0 does the reverse. The match is case-sensitive, so
    // "gerber" is returned unchanged.
    pcb::preferences().EXTENDED_GERBER = 1;
    EXPECT_EQ(pcb::PPGetGerberPref("GERBER"), "EXTENDED GERBER");
    EXPECT_EQ(pcb::PPGetGerberPref("gerber"), "gerber");
    pcb::preferences().EXTENDED_GERBER = 0;
    EXPECT_EQ(pcb::PPGetGerberPref("EXTENDED GERBER"), "GERBER");
}

// The scheme dialogs are the engine's file dialogs: they start at the scheme last used, else at
// the design's name with ".COL" (where a batch run saves without a dialog), and leave BoardDb's
// names as they were.
TEST_F(ColourRules, SchemesSaveAndLoadThroughTheFileDialog) {
    setBatch(true);
    rule(4, 0, 1, 0x00FF00);
    pcb::preferences().COLORSCHEME_FILENAME = "";
    std::strncpy(SaveFilename, (dir / "board.qel").c_str(), ArgNameSize - 1);
    std::strncpy(LoadFilename, (dir / "board.qel").c_str(), ArgNameSize - 1);
    ASSERT_EQ(pcb::ColorSchemeSave(), 1);
    EXPECT_EQ(pcb::preferences().COLORSCHEME_FILENAME, (dir / "board.COL").string()) << "no dialog in a batch";
    setBatch(false);
    // The answer has no extension, so the save has to add ".COL" both to the file and to the
    // remembered name.
    pcb::headlessHost().fileAnswer = (dir / "scheme").string();
    ASSERT_EQ(pcb::ColorSchemeSave(), 1);
    EXPECT_EQ(pcb::headlessHost().fileFilter, "Color Scheme|*.COL");
    EXPECT_EQ(pcb::preferences().COLORSCHEME_FILENAME, (dir / "scheme.COL").string()) << "the extension added";
    EXPECT_TRUE(std::filesystem::exists(dir / "scheme.COL"));
    EXPECT_EQ(std::string(SaveFilename), (dir / "board.qel").string());
    // Unlike the save, a load in a batch still takes the host's answer: the saved scheme gives 1,
    // the missing file 0.
    setBatch(true);
    pcb::headlessHost().fileAnswer = (dir / "scheme.COL").string();
    ASSERT_EQ(pcb::ColorSchemeLoad(), 1);
    pcb::headlessHost().fileAnswer = (dir / "missing.col").string();
    EXPECT_EQ(pcb::ColorSchemeLoad(), 0) << "a file that is not there is reported, not fatal";
    pcb::headlessHost().fileAnswer = "";
    EXPECT_EQ(pcb::ColorSchemeLoad(), 0) << "cancelled";
}

} // namespace
