// The colour, firmware, line-description, font, standard and user primitive dictionaries.

#include "engine_fixture.h"
#include "export_run.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ipc2581_test;
using namespace IPC2581ExportModule;
namespace API = IPC2581ExportAPI;
namespace S = IPC2581Structures;

namespace {

// A content flow whose dictionary callbacks a test scripts.
struct ScriptedContent : API::IContentDataFlow {
    ~ScriptedContent() override = default;
    int units = S::UNITS_INCH;
    // False means that the client has no such dictionary, which is not an error. The measured
    // dictionaries ask this first, together with the units, before they call for entries.
    bool hasDictionary = true;
    std::function<void(API::CColorDictDataFlowManager*)> colors = [](auto*) {};
    std::function<void(API::CFirmwareDictDataFlowManager*)> firmware = [](auto*) {};
    std::function<void(API::CLineDescDictDataFlowManager*)> lineDescs = [](auto*) {};
    std::function<void(API::CStandardDictDataFlowManager*)> standard = [](auto*) {};
    std::function<void(API::CUserDictDataFlowManager*)> user = [](auto*) {};
    std::function<void(API::CFontDictDataFlowManager*)> fonts = [](auto*) {};
    // Counts the calls for entries, so a test can show that the dictionary gave up before asking
    // for them.
    int lineDescWrites = 0;

    bool GetStandardDictionaryUnits(API::CStandardDictDataFlowManager*, int* u) override {
        *u = units;
        return hasDictionary;
    }
    bool WriteStandardDictionary(API::CStandardDictDataFlowManager* m) override {
        standard(m);
        return true;
    }
    bool GetUserDictionaryUnits(API::CUserDictDataFlowManager*, int* u) override {
        *u = units;
        return hasDictionary;
    }
    bool WriteUserDictionary(API::CUserDictDataFlowManager* m) override {
        user(m);
        return true;
    }
    bool GetFontDictionaryUnits(API::CFontDictDataFlowManager*, int* u) override {
        *u = units;
        return hasDictionary;
    }
    bool WriteFontDictionary(API::CFontDictDataFlowManager* m) override {
        fonts(m);
        return true;
    }
    bool GetLineDescDictionaryUnits(API::CLineDescDictDataFlowManager*, int* u) override {
        *u = units;
        return hasDictionary;
    }
    bool WriteLineDescDictionary(API::CLineDescDictDataFlowManager* m) override {
        ++lineDescWrites;
        lineDescs(m);
        return true;
    }
    bool WriteColorDictionary(API::CColorDictDataFlowManager* m) override {
        colors(m);
        return true;
    }
    bool WriteFirmwareDictionary(API::CFirmwareDictDataFlowManager* m) override {
        firmware(m);
        return true;
    }
};

} // namespace

TEST(DictionariesTest, ColourEntriesAndTheirIds) {
    EngineFixture f;
    ScriptedContent content;
    std::vector<bool> answers;
    content.colors = [&](API::CColorDictDataFlowManager* m) {
        answers.push_back(m->AddEntryColor("", 1));
        // Shifts bind tighter than the bitwise or, so this packs 64 into the lowest byte, 128 into
        // the next and 255 into the third: 0xFF8040.
        answers.push_back(m->AddEntryColor("C1", 64 | 128 << 8 | 255 << 16));
        answers.push_back(m->AddEntryColor("WHITE", -1));
        answers.push_back(m->AddEntryColorGroup("C2", 0, 128, 255));
        // C2 was taken by a colour group, and a plain colour of that name is refused: both kinds
        // of entry share one set of ids.
        answers.push_back(m->AddEntryColor("C2", 5));
    };
    EXPECT_TRUE(f.engine.ColorDictionary().Run(&content));
    // The answers follow the calls: the empty id fails, C1, WHITE and the group C2 succeed, and
    // the second C2 fails.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true, true, false}));
    TSN_EXPECT_GOLDEN(f.output(), "golden/color_dictionary.xml");
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"Missing Dictionary Entry identifier",
                                        "C2 - the identifier is already defined in the dictionary"}));
    EXPECT_EQ(f.handler.reports[0].category, "DictionaryColor export errors");
}

TEST(DictionariesTest, NamesAreComparedAsWritten) {
    // "DUP\x01" and "DUP\x02" are both written "DUP" and U+FFFD: one name in the file.
    EngineFixture f;
    ScriptedContent content;
    std::vector<bool> colours, shapes;
    content.colors = [&](API::CColorDictDataFlowManager* m) {
        colours.push_back(m->AddEntryColor("DUP\x01", 1));
        colours.push_back(m->AddEntryColor("DUP\x02", 2));
        // The byte 0xFF cannot occur in UTF-8, so it is replaced in the same way as a control
        // character and gives the same written name a third time.
        colours.push_back(m->AddEntryColor("DUP\xff", 3));
    };
    content.standard = [&](API::CStandardDictDataFlowManager* m) {
        // The circles differ in diameter, so the second is refused for its name alone.
        S::ShapeCircle first(1), second(2);
        first.name = "C\x03";
        second.name = "C\x04";
        shapes.push_back(m->AddEntryStandard(&first));
        shapes.push_back(m->AddEntryStandard(&second));
    };
    EXPECT_TRUE(f.engine.ColorDictionary().Run(&content));
    EXPECT_TRUE(f.engine.StandardDictionary().Run(&content));
    EXPECT_EQ(colours, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shapes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(IsDictionaryEntryDefined(f.engine.StandardDictionary().State(), "C\x05"))
        << "a reference is looked up as written too";

    f.engine.AddLayerName("L\x01");
    EXPECT_TRUE(f.engine.IsLayerDefined("L\x02"));
    // The control character is replaced, not dropped, so the written name is L plus the
    // replacement character, and a bare L does not match it.
    EXPECT_FALSE(f.engine.IsLayerDefined("L"));
}

// The dictionary's state outlives a run, so entries from the first make a second run answer false.
// The refusal comes before the client is asked, which is why the flag must stay unset.
TEST(DictionariesTest, ASecondDictionaryAfterEntriesIsRefused) {
    EngineFixture f;
    ScriptedContent content;
    content.colors = [](API::CColorDictDataFlowManager* m) { m->AddEntryColor("C1", 1); };
    ASSERT_TRUE(f.engine.ColorDictionary().Run(&content));
    bool asked = false;
    content.colors = [&](auto*) { asked = true; };
    EXPECT_FALSE(f.engine.ColorDictionary().Run(&content));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(f.handler.received("An attempt to write several dictionaries"));
}

TEST(DictionariesTest, FirmwareNeedsItsTextAndKeepsItsIdsApartFromColours) {
    EngineFixture f;
    ScriptedContent content;
    std::vector<bool> answers;
    content.colors = [&](API::CColorDictDataFlowManager* m) { answers.push_back(m->AddEntryColor("F1", 0)); };
    content.firmware = [&](API::CFirmwareDictDataFlowManager* m) {
        // A refused entry does not claim its id: F1 fails here for want of text and succeeds in
        // the next call. The colour F1 added earlier is no obstacle either, as each dictionary has
        // its own ids.
        answers.push_back(m->AddEntryFirmware("F1", ""));
        answers.push_back(m->AddEntryFirmware("F1", "0A1B"));
        // The content is not checked for being hexadecimal, but it is escaped: the ampersand and
        // angle brackets come out as entities, which keeps the XML well-formed.
        answers.push_back(m->AddEntryFirmware("F2", "not hex & <odd>"));
    };
    f.engine.ColorDictionary().Run(&content);
    EXPECT_TRUE(f.engine.FirmwareDictionary().Run(&content));
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true, true}));
    EXPECT_TRUE(f.handler.received("CachedFirmware is not defined"));
    EXPECT_NE(f.output().find("<CachedFirmware hexEncodedBinary=\"not hex &amp; &lt;odd&gt;\"/>"),
              std::string::npos);
}

TEST(DictionariesTest, LineDescriptionsInTheDictionaryUnits) {
    EngineFixture f;
    ScriptedContent content;
    content.units = S::UNITS_MILLIMETER;
    content.lineDescs = [](API::CLineDescDictDataFlowManager* m) {
        EXPECT_EQ(m->GetUnits(), S::UNITS_MILLIMETER);
        // The entry gives its own unit, so the width is converted to the dictionary's: 0.01 inch
        // times 25.4 is 0.254 mm, written as 0.254000.
        m->AddEntryLineDesc("IN", 0.01, S::NONE, S::UNITS_INCH);
        // Unit 0 means that the width is already in the dictionary's unit, so 0.01 is written
        // unchanged as 0.010000.
        m->AddEntryLineDesc("SAME", 0.01, S::SQUARE, 0);
        m->AddEntryLineDesc("WHOLE", 1, static_cast<S::LineEndCap>(7), 0);
    };
    EXPECT_TRUE(f.engine.LineDescDictionary().Run(&content));
    EXPECT_EQ(
        f.output(),
        "<DictionaryLineDesc units=\"MILLIMETER\">\n"
        "<EntryLineDesc id=\"IN\">\n<LineDesc lineEnd=\"NONE\" lineWidth=\"0.254000\"/>\n</EntryLineDesc>\n"
        "<EntryLineDesc id=\"SAME\">\n<LineDesc lineEnd=\"SQUARE\" "
        "lineWidth=\"0.010000\"/>\n</EntryLineDesc>\n"
        "<EntryLineDesc id=\"WHOLE\">\n<LineDesc lineEnd=\"\" lineWidth=\"1.0\"/>\n</EntryLineDesc>\n"
        "</DictionaryLineDesc>\n");
}

TEST(DictionariesTest, MeasuredDictionariesNeedUnits) {
    // The first pair is a client without the dictionary, which is passed over silently. The others
    // have one but give units outside the known range (0, 4 and -1). All four answer true and
    // write nothing.
    for (auto [hasDictionary, units] : {std::pair{false, 0}, {true, 0}, {true, 4}, {true, -1}}) {
        EngineFixture f;
        ScriptedContent content;
        content.hasDictionary = hasDictionary;
        content.units = units;
        EXPECT_TRUE(f.engine.LineDescDictionary().Run(&content));
        EXPECT_EQ(content.lineDescWrites, 0);
        EXPECT_EQ(f.output(), "");
        // The expected value is the flag itself: the units are reported only when the client
        // claimed to have a dictionary.
        EXPECT_EQ(f.handler.received("Measurement units are not defined"), hasDictionary);
    }
}

TEST(DictionariesTest, StandardEntriesAreCheckedBeforeTheirIdsCount) {
    EngineFixture f;
    ScriptedContent content;
    content.standard = [](API::CStandardDictDataFlowManager* m) {
        EXPECT_FALSE(m->AddEntryStandard(nullptr));
        S::ShapeCircle zero(0);
        zero.name = "C0";
        // The geometry is checked before the id is recorded, so C0 must not count as defined
        // afterwards; the last line of the test looks that up.
        EXPECT_FALSE(m->AddEntryStandard(&zero));
        S::ShapeCircle inch(1);
        inch.name = "C1";
        inch.units = S::UNITS_INCH;
        EXPECT_TRUE(m->AddEntryStandard(&inch));
        EXPECT_FALSE(m->AddEntryStandard(&inch));
        // A chamfer may take up to half the shorter side: with a height of 1, exactly 0.5 is
        // accepted, and 0.5001 below is refused.
        S::ShapeRectCham cham(2, 1, 0.5);
        cham.name = "CHAM";
        EXPECT_TRUE(m->AddEntryStandard(&cham));
        S::ShapeRectCham over(2, 1, 0.5001);
        over.name = "OVER";
        EXPECT_FALSE(m->AddEntryStandard(&over));
    };
    // Set before Run, which reads it through the units callback. The circle given in inches is
    // therefore written in millimetres, with a diameter of 25.400000.
    content.units = S::UNITS_MILLIMETER;
    EXPECT_TRUE(f.engine.StandardDictionary().Run(&content));
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{
                  "Missing geometry", "C0: Circle diameter is equal to zero",
                  "C1 - the identifier is already defined in the dictionary",
                  "OVER: Invalid RectCham dimensions: Height = 1, Width = 2, Chamfer = 0.5001"}));
    const std::string xml = f.output();
    EXPECT_NE(xml.find("<EntryStandard id=\"C1\">\n<Circle diameter=\"25.400000\"/>"), std::string::npos);
    EXPECT_TRUE(IsDictionaryEntryDefined(f.engine.StandardDictionary().State(), "C1"));
    EXPECT_FALSE(IsDictionaryEntryDefined(f.engine.StandardDictionary().State(), "C0"));
}

namespace {

S::ShapeSimple* strokeLine() {
    S::ShapeSimple* shape = S::ShapeSimple::Create();
    S::Polyline* line = S::Polyline::Create();
    // The three points are (0, 0), (0.5, 0.25) and (1, 1), an open line that is drawn with the
    // width and round ends set below.
    for (double x : {0.0, 0.5, 1.0})
        line->steps.push_back(S::PolyStep::Create(S::Point(x, x * x)));
    shape->geometries.push_back(line);
    shape->lineDesc.lineWidth = 0.1;
    shape->lineDesc.lineEnd = S::ROUND;
    return shape;
}

// Call this with a new stroke for each glyph: the font test builds two separate lines for its two
// characters and does not share one pointer between them.
S::FontGlyph* glyphOf(int code, S::Shape* stroke) {
    auto* glyph = new S::FontGlyph;
    glyph->charCode = code;
    glyph->upperRightX = 1;
    glyph->upperRightY = 1;
    glyph->shapes.push_back(stroke);
    return glyph;
}

} // namespace

TEST(DictionariesTest, FontsHaveAnElementAndInlineGlyphs) {
    EngineFixture f;
    // STROKE is made a defined entry on purpose, so that the font REF is refused because its glyph
    // uses a reference and not because the name is unknown.
    f.engine.UserDictionary().State().ids.insert("STROKE");
    ScriptedContent content;
    content.fonts = [](API::CFontDictDataFlowManager* m) {
        S::Font kindThree;
        kindThree.kind = 3;
        kindThree.id = "K3";
        kindThree.name = "Other";
        EXPECT_FALSE(m->AddEntryFont(kindThree));
        S::Font noGlyph;
        noGlyph.kind = S::Font::FONT_EMBEDDED;
        noGlyph.id = "EMPTY";
        noGlyph.name = "Empty";
        EXPECT_FALSE(m->AddEntryFont(noGlyph));
        // A named shape counts as a dictionary entry, which the glyph does not own; it outlives
        // the font.
        S::ShapeSimple named;
        named.name = "STROKE";
        S::Font byReference;
        byReference.kind = S::Font::FONT_EMBEDDED;
        byReference.id = "REF";
        byReference.name = "Ref";
        byReference.glyphs.push_back(glyphOf('A', &named));
        EXPECT_FALSE(m->AddEntryFont(byReference));
        S::Font stroke;
        stroke.kind = S::Font::FONT_EMBEDDED;
        stroke.id = "STANDARD";
        stroke.name = "Stroke";
        // The code is written in hexadecimal without a prefix: 0x2126 becomes 2126 and 'A', which
        // is 65, becomes 41. The report for the font REF gives the same character in decimal, as
        // Glyph 65.
        stroke.glyphs.push_back(glyphOf(0x2126, strokeLine()));
        stroke.glyphs.push_back(glyphOf('A', strokeLine()));
        EXPECT_TRUE(m->AddEntryFont(stroke));
    };
    EXPECT_TRUE(f.engine.FontDictionary().Run(&content));
    EXPECT_EQ(f.handler.descriptions(),
              (std::vector<std::string>{"K3: Undefined font type", "EMPTY: Missing Glyph",
                                        "REF: Glyph 65: a glyph holds inline Simple shapes only, not STROKE"}));
    const std::string xml = f.output();
    EXPECT_NE(xml.find("<Glyph charCode=\"2126\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Glyph charCode=\"41\""), std::string::npos) << xml;
    // A refused font may not leave its id in the output, not even in an element that was opened
    // and then abandoned.
    EXPECT_EQ(xml.find("K3"), std::string::npos) << xml;
}

TEST(DictionariesTest, TextPrimitivesNeedADefinedFont) {
    EngineFixture f;
    ScriptedContent content;
    content.user = [](API::CUserDictDataFlowManager* m) {
        // The text names no font, so it refers to the default STANDARD. No font dictionary has run
        // in this fixture, so the reference fails and the entry is refused at once, not at a later
        // check.
        S::Text text;
        text.textString = "REV A";
        text.fontSize = 10;
        text.boundingBox.upperRightX = 1;
        text.boundingBox.upperRightY = 0.2;
        S::ShapeText label(text);
        label.name = "LABEL";
        EXPECT_FALSE(m->AddEntryUser(&label));
    };
    EXPECT_TRUE(f.engine.UserDictionary().Run(&content));
    EXPECT_EQ(f.handler.descriptions(), std::vector<std::string>{"LABEL: Undefined FontRef: STANDARD"});
}

TEST(DictionariesTest, ASecondExportStartsWithEmptyDictionaries) {
    tsn::test::TempDir dir;
    TestBoard board({.fullBoard = true});
    RecordingHandler handler;
    API::CExportManager* writer = API::CExportManager::CreateInstance(&board, &handler);
    ASSERT_NE(writer, nullptr);
    // The same writer exports twice to the same path. Ids left over from the first run would make
    // every entry of the second a duplicate, and the empty list of reports at the end rules that
    // out.
    for (int run = 0; run < 2; ++run) {
        ExportResult result = exportWith(*writer, dir / "twice.xml", board.contentInfo());
        EXPECT_TRUE(result.answer) << run << result.thrownText;
    }
    // The instance is released before the final check, so anything reported during its destruction
    // would be caught there too.
    API::CExportManager::DeleteInstance(writer);
    // The streamed text is evaluated only when the expectation fails, which means there is at
    // least one report, so front() is never called on an empty list.
    EXPECT_TRUE(handler.reports.empty()) << handler.reports.front().description;
}
