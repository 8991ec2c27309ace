// Content and its dictionaries: the content description, firmware, the five dictionaries, the
// run tables they fill in Import mode, and the references they resolve.

#include "import_run.h"
#include "reader.h"

#include <gtest/gtest.h>

using namespace ipc2581_import_test;

namespace {

// Puts the body behind a fixed FunctionMode, so a test built on this gets roleRef R, mode FULL and
// level 3 without asking. A test that needs another mode, or wants to control what precedes the
// first dictionary, calls document() itself.
std::string content(const std::string& body) {
    return document("<Content roleRef=\"R\"><FunctionMode mode=\"FULL\" level=\"3\"/>" + body + "</Content>");
}

// The downcast is unchecked, so the manager passed in must really be a CIPC2581ImportImpl. The
// result is a reference into the running import, not a copy. The tests therefore call this from
// onEndContent and copy what they need into locals, which they compare after importText has
// returned.
IPC2581ImportModule::RunTables& tablesOf(IAPI::CDataFlowManager* manager) {
    return static_cast<IPC2581ImportModule::CIPC2581ImportImpl&>(*manager).Tables();
}

} // namespace

TEST(ContentTest, TheDescriptionIsHandedOverAtTheFirstDictionaryOrAtTheEnd) {
    RecordingFlow flow;
    RecordingHandler handler;
    importText(flow, &handler,
               content("<StepRef name=\"S1\"/><StepRef name=\"S2\">S3</StepRef><LayerRef name=\"L\"/>"
                       "<BomRef name=\"B\"/><AvlRef name=\"A\"/>"));
    ASSERT_EQ(flow.contentInfos.size(), 1u) << "no dictionary: handed over at the end";
    const S::ContentInfo& info = flow.contentInfos[0];
    EXPECT_EQ(info.roleRef, "R");
    // Mode names are matched by exact case: FULL gives 1 here, while Full in the second document
    // below gives 0.
    EXPECT_EQ(info.functionMode.mode, 1);
    EXPECT_EQ(info.functionMode.level, 3);
    // The second StepRef carries both a name attribute and text, and each counts as a reference of
    // its own: two elements yield S1, S2 and S3, in document order.
    EXPECT_EQ(info.stepRefs, (std::vector<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(info.avlRef, "A");

    RecordingFlow withDictionary;
    importText(
        withDictionary, &handler,
        document("<Content roleRef=\"R\"><FunctionMode mode=\"Full\" level=\"1\"/><StepRef name=\"S\"/>"
                 "<DictionaryColor/></Content>"));
    ASSERT_EQ(withDictionary.contentInfos.size(), 1u);
    EXPECT_EQ(withDictionary.contentInfos[0].functionMode.mode, 0);
    // The description must reach the client before the first dictionary opens. If SetContentInfo
    // were never called, std::find would return end(), which is below no other iterator, so the
    // comparison would fail as well.
    EXPECT_LT(std::find(withDictionary.calls.begin(), withDictionary.calls.end(), "SetContentInfo"),
              std::find(withDictionary.calls.begin(), withDictionary.calls.end(), "BeginDictionaryColor"));
}

TEST(ContentTest, ANameGivenAsTextIsOneNameHoweverExpatCutsIt) {
    // Expat may report one run of text through several callbacks, and an escaped character such as
    // &lt; comes separately from its neighbours. The reader has to join the pieces until the
    // element closes. Otherwise the long name, or <b>, would turn into several step references.
    const std::string longName(100000, 'n');
    RecordingFlow flow;
    RecordingHandler handler;
    importText(flow, &handler, content("<StepRef>" + longName + "</StepRef><StepRef>&lt;b&gt;</StepRef>"));
    ASSERT_EQ(flow.contentInfos.size(), 1u);
    EXPECT_EQ(flow.contentInfos[0].stepRefs, (std::vector<std::string>{longName, "<b>"}));
}

TEST(ContentTest, FirmwareEntriesAreListedAndTheFirstOfAnIdentifierIsKept) {
    RecordingFlow flow;
    RecordingHandler handler;
    std::string fw;
    // The table is read while the import is still running, and the string is copied out for the
    // check further down. at() throws if no entry F was stored, so a missing entry can't pass as
    // an empty value.
    flow.onEndContent = [&](IAPI::CDataFlowManager* m) {
        fw = tablesOf(m).firmware.at("F")->hexEncodedBinary;
    };
    importText(flow, &handler,
               content("<DictionaryFirmware><EntryFirmware id=\"F\"><CachedFirmware hexEncodedBinary=\"01\"/>"
                       "</EntryFirmware><EntryFirmware id=\"F\"><CachedFirmware hexEncodedBinary=\"02\"/>"
                       "</EntryFirmware><EntryFirmware id=\"G\"/><EntryFirmware><CachedFirmware "
                       "hexEncodedBinary=\"03\"/></EntryFirmware></DictionaryFirmware>"));
    // Of the four entries only G is held back. The client gets 01, 02 and 03, so neither a
    // repeated identifier nor a missing one stops delivery. Both are reported, and the duplicate
    // loses only its place in the table, where F stays at 01.
    ASSERT_EQ(flow.firmware.size(), 3u) << "an entry without cached firmware has nothing to hand over";
    EXPECT_EQ(flow.firmware[1].hexEncodedBinary, "02");
    EXPECT_EQ(fw, "01");
    EXPECT_TRUE(handler.received("Duplication of EntryFirmware identifier F"));
    EXPECT_TRUE(handler.received("Missing EntryFirmware identifier"));

    RecordingFlow analyzing;
    RecordingHandler quiet;
    importText(analyzing, &quiet,
               content("<DictionaryFirmware><EntryFirmware id=\"F\"><CachedFirmware hexEncodedBinary=\"01\"/>"
                       "</EntryFirmware><EntryFirmware id=\"F\"><CachedFirmware hexEncodedBinary=\"02\"/>"
                       "</EntryFirmware></DictionaryFirmware>"),
               IAPI::ImportMode::Analyze);
    // Analyze mode hands over both entries named F just as Import mode does, but reports no
    // duplicate.
    EXPECT_EQ(analyzing.firmware.size(), 2u);
    EXPECT_TRUE(quiet.reports.empty());
}

TEST(ContentTest, WithoutAContentFlowImportStillFillsTheTablesAndAnalysisSkipsAll) {
    const std::string text = content("<DictionaryColor><EntryColor id=\"C\"><Color r=\"1\" g=\"2\" b=\"3\"/>"
                                     "</EntryColor></DictionaryColor><DictionaryStandard units=\"INCH\">"
                                     "<EntryStandard id=\"D\"><Circle diameter=\"1\"/></EntryStandard>"
                                     "</DictionaryStandard>");
    RecordingFlow importing;
    // Makes the recording client offer no content flow, so nothing inside Content can be delivered
    // to it.
    importing.noFlow = {"Content"};
    RecordingHandler handler;
    importText(importing, &handler, text);
    EXPECT_FALSE(importing.called("BeginContent"));
    EXPECT_TRUE(importing.colors.empty());
    EXPECT_TRUE(handler.reports.empty());

    RecordingFlow analyzing;
    analyzing.noFlow = {"Content"};
    importText(analyzing, &handler, text, IAPI::ImportMode::Analyze);
    // The exact list matters: the content flow is asked for once, and after it is declined no
    // dictionary call follows, although the text holds a colour and a standard dictionary.
    EXPECT_EQ(analyzing.calls, (std::vector<std::string>{"BeginImport", "GetContent", "EndImport"}));
}

TEST(DictionaryTest, StandardEntriesNeedUnitsAnIdentifierAndAShape) {
    RecordingFlow flow;
    RecordingHandler handler;
    std::string first;
    flow.onEndContent = [&](IAPI::CDataFlowManager* m) {
        // The cast relies on entry A being a Circle in the text below. The diameter is copied out
        // as a string, so if the callback never ran, first would stay empty and could not match.
        const S::Shape& kept = *tablesOf(m).standardPrimitives.at("A");
        first = std::to_string(static_cast<const S::ShapeCircle&>(kept).diameter);
    };
    importText(
        flow, &handler,
        content("<DictionaryStandard units=\"mm\"><EntryStandard id=\"A\"><Circle "
                "diameter=\"1\"/></EntryStandard>"
                "<EntryStandard id=\"A\"><Circle diameter=\"2\"/></EntryStandard>"
                "<EntryStandard id=\"B\"><Spiral/></EntryStandard>"
                "<EntryStandard id=\"\"><Octagon length=\"3\"/></EntryStandard></DictionaryStandard>"));
    // The unit name mm is not accepted, unlike MILLIMETER in the font test below. The dictionary
    // is still read, and its entries carry units 0.
    EXPECT_TRUE(handler.received("Measurement units are not specified"));
    EXPECT_TRUE(handler.received("Skipping unknown tag Spiral"));
    EXPECT_TRUE(handler.received("Missing geometry for StandardEntry B"));
    EXPECT_TRUE(handler.received("Missing EntryStandard identifier"));
    EXPECT_TRUE(handler.received("Duplication of EntryStandard identifier A"));
    // Delivered are both circles named A and the octagon with the empty identifier. B is dropped
    // because its only child, Spiral, is an unknown tag and leaves it without a shape.
    ASSERT_EQ(flow.standardEntries.size(), 3u);
    EXPECT_EQ(flow.standardEntries[0]->units, 0);
    EXPECT_EQ(first, std::to_string(1.0)) << "the table keeps the first shape of an identifier";
}

TEST(DictionaryTest, ADeclinedEntryStopsTheDictionaryInAnalysisOnly) {
    const std::string text =
        content("<DictionaryLineDesc units=\"INCH\"><EntryLineDesc id=\"A\"><LineDesc "
                "lineWidth=\"0,25\" lineEnd=\"round\"/></EntryLineDesc><EntryLineDesc id=\"B\">"
                "<LineDesc lineWidth=\"1\" lineEnd=\"SQUARE\"/></EntryLineDesc></DictionaryLineDesc>"
                "<DictionaryColor><EntryColor id=\"C\"><Color r=\"255\" g=\"0\" b=\"0\"/>"
                "<Color r=\"0\" g=\"0\" b=\"255\"/></EntryColor></DictionaryColor>");
    RecordingFlow analyzing;
    // The recording client declines the entry but still records it, which is why one line
    // description is expected below rather than none.
    analyzing.refuse = {"AddEntryLineDesc"};
    RecordingHandler handler;
    importText(analyzing, &handler, text, IAPI::ImportMode::Analyze);
    ASSERT_EQ(analyzing.lineDescs.size(), 1u);
    // A decimal comma is read like a point, so 0,25 becomes 0.25.
    EXPECT_DOUBLE_EQ(analyzing.lineDescs[0].lineWidth, 0.25);
    // Line ends are matched by exact case too: round gives NONE, whereas ROUND in the font test
    // gives S::ROUND.
    EXPECT_EQ(analyzing.lineDescs[0].lineEnd, S::NONE);
    // After a refusal the dictionary gets no closing call, so a client can't count on every Begin
    // being followed by an End.
    EXPECT_FALSE(analyzing.called("EndDictionaryLineDesc"));
    ASSERT_EQ(analyzing.colors.size(), 1u) << "the next dictionary is read";
    // 16711680 is 255 * 65536, so blue sits in the third byte from the bottom. Red 255, from the
    // first Color element, would give 255 in this packing.
    EXPECT_EQ(analyzing.colors[0].rgb, 16711680) << "the second colour wins";

    RecordingFlow importing;
    importing.refuse = {"AddEntryLineDesc"};
    std::size_t kept = 0;
    importing.onEndContent = [&](IAPI::CDataFlowManager* m) { kept = tablesOf(m).lineDescs.size(); };
    importText(importing, &handler, text);
    EXPECT_EQ(importing.lineDescs.size(), 1u);
    // The refusal ends delivery after A, so the client sees one entry, but B is still parsed and
    // stored because later references may need it.
    EXPECT_EQ(kept, 2u) << "Import mode reads on for the run's table";
}

TEST(DictionaryTest, TextsOnlyEverPointAtTheFontTheTableKeeps) {
    // A font, a text using it, then the same font again: the duplicate is deleted after the
    // client's call, and the text keeps the first.
    RecordingFlow flow;
    RecordingHandler handler;
    std::string fontName;
    flow.onEndContent = [&](IAPI::CDataFlowManager* m) {
        // The text holds a plain pointer to its font. If it pointed at the second F, reading the
        // name here would touch a deleted object, so the pointer has to lead to the entry that the
        // table keeps.
        const S::Text& text = static_cast<S::ShapeText&>(*tablesOf(m).userPrimitives.at("T")).text;
        fontName = text.font ? text.font->name : "(none)";
    };
    importText(
        flow, &handler,
        content(
            "<DictionaryFont units=\"INCH\"><EntryFont id=\"F\"><FontDefExternal name=\"first\" urn=\"u\"/>"
            "</EntryFont></DictionaryFont><DictionaryUser units=\"INCH\"><EntryUser id=\"T\">"
            "<Text textString=\"t\" fontSize=\"1\"><FontRef id=\"F\"/></Text></EntryUser></DictionaryUser>"
            "<DictionaryFont units=\"INCH\"><EntryFont id=\"F\"><FontDefExternal name=\"second\" "
            "urn=\"u\"/></EntryFont></DictionaryFont>"));
    EXPECT_EQ(fontName, "first");
    EXPECT_TRUE(handler.received("Duplication of EntryFont identifier F"));
}

TEST(DictionaryTest, FontsReadGlyphsInHexadecimalAndKeepTheirShapesInOrder) {
    RecordingFlow flow;
    RecordingHandler handler;
    importText(
        flow, &handler,
        content(
            "<DictionaryFont units=\"MILLIMETER\"><EntryFont id=\"F\"><FontDefEmbedded name=\"Stroke\">"
            "<LineDesc lineWidth=\"0.1\" lineEnd=\"ROUND\"/>"
            "<Glyph charCode=\"41\" lowerLeftX=\"0\" lowerLeftY=\"0\" upperRightX=\"1\" upperRightY=\"2\">"
            "<Circle diameter=\"1\"/><RectCenter width=\"1\" height=\"2\"/></Glyph>"
            "<Glyph charCode=\" 41\"/><Glyph charCode=\"G\"/></FontDefEmbedded></EntryFont>"
            "<EntryFont id=\"F\"><FontDefExternal name=\"n\" urn=\"u\"/></EntryFont></DictionaryFont>"));
    ASSERT_EQ(flow.fonts.size(), 2u);
    const S::Font& font = flow.fonts[0];
    EXPECT_EQ(font.units, S::UNITS_MILLIMETER);
    EXPECT_EQ(font.lineDesc.lineEnd, S::ROUND);
    ASSERT_EQ(font.glyphs.size(), 3u);
    // Character codes are hexadecimal without a prefix: 41 is 4 * 16 + 1 = 65.
    EXPECT_EQ(font.glyphs[0]->charCode, 65);
    EXPECT_DOUBLE_EQ(font.glyphs[0]->upperRightY, 2);
    ASSERT_EQ(font.glyphs[0]->shapes.size(), 2u);
    EXPECT_EQ(font.glyphs[0]->shapes[1]->GetShapeType(), S::Shape::SHAPE_RECT_CENTER);
    // A code that is not purely hexadecimal, here one with a leading space and then the letter G,
    // gives 0. The glyph itself is kept, so the count stays at three.
    EXPECT_EQ(font.glyphs[1]->charCode, 0);
    EXPECT_EQ(font.glyphs[2]->charCode, 0);
    // The duplicate font is still delivered to the client, even though it is reported and the
    // identifier is already taken.
    EXPECT_EQ(flow.fonts[1].kind, S::Font::FONT_EXTERNAL);
    int duplicates = 0;
    // The comparison adds 1 for each exact match, so the check demands exactly one report, which
    // received() alone could not show.
    for (const std::string& d : handler.descriptions())
        duplicates += d == "Duplication of EntryFont identifier F";
    EXPECT_EQ(duplicates, 1);
}

TEST(DictionaryTest, UserTextsGetTheirColourAndFontWhenTheyAreDefinedLater) {
    // Colour and font names are apart: a colour named like a font gives the text no font.
    RecordingFlow flow;
    RecordingHandler handler;
    std::string fontName;
    S::ColorGroup color;
    const S::Font* secondFont = nullptr;
    flow.onEndContent = [&](IAPI::CDataFlowManager* m) {
        auto& tables = tablesOf(m);
        const S::Text& text = static_cast<S::ShapeText&>(*tables.userPrimitives.at("T")).text;
        fontName = text.font ? text.font->name : "(none)";
        // By the end of the content both references of T have been filled in, although the font
        // and colour dictionaries come after the user dictionary.
        color = text.color;
        secondFont = static_cast<S::ShapeText&>(*tables.userPrimitives.at("U")).text.font;
    };
    importText(
        flow, &handler,
        content("<DictionaryUser units=\"INCH\">"
                "<EntryUser id=\"T\"><Text textString=\"hi\" FontSize=\"12\"><FontRef id=\"X\"/>"
                "<ColorRef id=\"X\"/></Text></EntryUser>"
                "<EntryUser id=\"U\"><Text textString=\"lo\"><ColorRef id=\"Y\"/></Text></EntryUser>"
                "<EntryUser id=\"E\"/>"
                "</DictionaryUser>"
                "<DictionaryFont units=\"INCH\"><EntryFont id=\"Y\"><FontDefExternal name=\"y\" urn=\"u\"/>"
                "</EntryFont><EntryFont id=\"X\"><FontDefExternal name=\"x\" urn=\"u\"/></EntryFont>"
                "</DictionaryFont>"
                "<DictionaryColor><EntryColor id=\"X\"><Color r=\"9\" g=\"8\" b=\"7\"/></EntryColor>"
                "</DictionaryColor>"));
    ASSERT_EQ(flow.userEntries.size(), 2u) << "an empty entry is dropped";
    const auto& delivered = static_cast<S::ShapeText&>(*flow.userEntries[0]).text;
    // The attribute is spelled FontSize in the text, so this spelling is accepted beside fontSize.
    // The missing attribute report checked below comes from U, which has neither.
    EXPECT_EQ(delivered.fontSize, 12);
    EXPECT_EQ(delivered.fontRef, "X");
    EXPECT_TRUE(delivered.color.IsReference());
    // U names no font and gets the default name STANDARD. If state leaked from the text read
    // before it, X would show up here.
    EXPECT_EQ(static_cast<S::ShapeText&>(*flow.userEntries[1]).text.fontRef, "STANDARD")
        << "a reused text parser starts from a new text";
    EXPECT_EQ(fontName, "x");
    EXPECT_EQ(color.rgb, S::ColorGroup(9, 8, 7).rgb);
    // Resolving a colour fills in its rgb value but keeps the name it was referenced by.
    EXPECT_EQ(color.refId, "X");
    EXPECT_EQ(secondFont, nullptr) << "a text waiting for colour Y gets no font Y";
    EXPECT_TRUE(handler.received("Missing required XML tag attribute Text->fontSize"));
}

// The line description dictionary follows the user and font dictionaries: their references to
// it are resolved when it comes, and only a name it does not define is reported, once.
TEST(DictionaryTest, LineDescriptionsDefinedLaterResolveEarlierReferences) {
    RecordingFlow flow;
    RecordingHandler handler;
    // No width in the text is negative, so -1 after the import would mean that the callback never
    // set the value.
    double userWidth = -1, fontWidth = -1;
    flow.onEndContent = [&](IAPI::CDataFlowManager* m) {
        auto& tables = tablesOf(m);
        userWidth = static_cast<S::ShapeSimple&>(*tables.userPrimitives.at("U")).lineDesc.lineWidth;
        fontWidth = tables.fonts.at("F")->lineDesc.lineWidth;
    };
    // The Polyline element is left open on purpose: each entry below appends its own LineDescRef
    // and the closing tag.
    const std::string polyline = "<Polyline><PolyBegin x=\"0\" y=\"0\"/><PolyStepSegment x=\"1\" y=\"0\"/>";
    importText(
        flow, &handler,
        content("<DictionaryUser units=\"INCH\"><EntryUser id=\"U\">" + polyline +
                "<LineDescRef id=\"W\"/></Polyline></EntryUser><EntryUser id=\"V\">" + polyline +
                "<LineDescRef id=\"NOWHERE\"/></Polyline></EntryUser><EntryUser id=\"X\">" + polyline +
                "<LineDescRef id=\"NOWHERE\"/></Polyline></EntryUser></DictionaryUser>"
                "<DictionaryFont units=\"INCH\"><EntryFont id=\"F\"><FontDefEmbedded name=\"S\">"
                "<LineDescRef id=\"W\"/><Glyph charCode=\"41\" lowerLeftX=\"0\" lowerLeftY=\"0\" "
                "upperRightX=\"1\" upperRightY=\"1\"/></FontDefEmbedded></EntryFont></DictionaryFont>"
                "<DictionaryLineDesc units=\"INCH\"><EntryLineDesc id=\"W\"><LineDesc lineWidth=\"0.25\" "
                "lineEnd=\"ROUND\"/></EntryLineDesc></DictionaryLineDesc>"));
    EXPECT_DOUBLE_EQ(userWidth, 0.25);
    EXPECT_DOUBLE_EQ(fontWidth, 0.25);
    int unresolved = 0;
    for (const std::string& d : handler.descriptions()) {
        // W is still undefined when U and F are read, so reporting at that moment would be wrong.
        // An unresolved name can only be judged once the later line description dictionary has
        // been seen.
        EXPECT_EQ(d.find("Unresolved LineDescrRef W"), std::string::npos) << d;
        unresolved += d == "Unresolved LineDescrRef NOWHERE";
    }
    // V and X both refer to NOWHERE, yet the name is reported a single time, not once per
    // reference.
    EXPECT_EQ(unresolved, 1);
}
