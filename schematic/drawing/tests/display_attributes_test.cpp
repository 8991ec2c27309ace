// Display attributes and the references items hold to them: the keyed and positional text
// forms, colours and widths by name, the setters' follow-the-layer rule and the masked update.

#include <capture/cfg_keys.h>
#include <capture/display_info.h>
#include <capture/display_layer.h>
#include <capture/display_ref.h>
#include <capture/hit_record.h>
#include <capture/record_list.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(DisplayInfo, DefaultsInTheKeyedForm) {
    EXPECT_EQ(
        displayInfo().toText(),
        "LineOn:ON,LineColor:0/0/255,LineWidth:0,LineStyle:0,ArrowHead:4/1/5/5,Fill:OFF,FillColor:0/255/0,"
        "Frame:OFF,FrameColor:0/0/"
        "255,FrameWidth:0,FrameStyle:0,FrameRounded:OFF,FontName:Arial,FontHeight:8");
    // The changed fields cover a colour, a four-part arrow head, a switch and a name with spaces,
    // so the round trip exercises each way a value is written.
    displayInfo changed;
    changed.FillColor = rgbColor(1, 2, 3);
    changed.ArrowHead.set(3, 2, 7, 9);
    changed.FrameRounded = 1;
    changed.FontName = "Times New Roman";
    displayInfo back;
    EXPECT_EQ(back.fromText(changed.toText()), 0);
    EXPECT_TRUE(back.equals(changed));
}

// Each text is read over fresh defaults. A result of 1 reports an item that was not taken, such as
// an unknown key or a key given twice, where the first value stays. A bad value is no error: an
// unknown colour name becomes rgbColor(0, 128, 0), "yes" reads as off, and an arrow head of two
// numbers leaves the default. Colours hold red in the low byte, so 255/0/0 is 0x0000ff.
TEST(DisplayInfo, KeyedItemsAsTheyAreRead) {
    struct itemCase {
        const char* text;
        int result;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*check)(const displayInfo&);
    } const cases[] = {
        {"LineOn:on", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineOn, 1); }},
        {"LineOn:yes", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineOn, 0); }},
        {"LineColor:255/0/0", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineColor, 0x0000ffu); }},
        {"LineColor:255 0 0", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineColor, 0x0000ffu); }},
        {"linecolor:RED", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineColor, 0x0000ffu); }},
        {"LineColor:Orange", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineColor, rgbColor(0, 128, 0)); }},
        {"LineColor:brown", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineColor, rgbColor(0, 128, 128)); }},
        {"LineWidth:THICK", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineWidth, 3); }},
        {"LineWidth:VeryThick", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineWidth, 4); }},
        {"LineWidth:7", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineWidth, 7); }},
        {"LineStyle:dash", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineStyle, 1); }},
        {"LineStyle:DOT", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineStyle, 2); }},
        {"LineStyle:1", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineStyle, 1); }},
        {"FrameStyle:2", 0, [](const displayInfo& d) { EXPECT_EQ(d.FrameStyle, 2); }},
        {"LineStyle:7", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineStyle, 0); }},
        {"ArrowHead:1/2/6/8", 0,
         [](const displayInfo& d) {
             EXPECT_EQ(d.ArrowHead, (arrowHead{1, 2, 6, 8}));
         }},
        {"ArrowHead:1/2", 0, [](const displayInfo& d) { EXPECT_EQ(d.ArrowHead, arrowHead{}); }},
        {"FontHeight:abc", 0, [](const displayInfo& d) { EXPECT_EQ(d.FontHeight, 0); }},
        {"FontName:Courier New,FontName:Arial", 1,
         [](const displayInfo& d) { EXPECT_EQ(d.FontName, "Courier New"); }},
        {"Colour:RED", 1, [](const displayInfo& d) { EXPECT_EQ(d.LineColor, displayInfo().LineColor); }},
        {"LineColor,FillColor:", 0, [](const displayInfo& d) { EXPECT_TRUE(d.equals(displayInfo())); }},
        {"LineColor:a/b/c", 0, [](const displayInfo& d) { EXPECT_EQ(d.LineColor, rgbColor(0, 128, 0)); }},
    };
    for (const itemCase& c : cases) {
        displayInfo d;
        EXPECT_EQ(d.fromText(c.text), c.result) << c.text;
        // The checks inside the lambdas do not know their row, so the trace adds the text to their
        // failure messages.
        SCOPED_TRACE(c.text);
        c.check(d);
    }
}

TEST(DisplayInfo, LayerStylesSurviveTheSettingsText) {
    // A dashed layer with a dotted frame is written to the settings and read back unchanged.
    displayLayer layer;
    layer.info.LineStyle = 1;
    layer.info.Frame = 1;
    layer.info.FrameStyle = 2;
    displayLayer back;
    back.fromText(layer.toText());
    EXPECT_TRUE(back.info.equals(layer.info)) << layer.toText() << "\n" << back.toText();
    EXPECT_EQ(back.info.LineStyle, 1);
    EXPECT_EQ(back.info.FrameStyle, 2);
}

// The two widths are globals shared by the whole test program. They are put back at the end
// because the keyed-item test expects THICK to be 3 and VeryThick to be 4. The checks are EXPECT,
// not ASSERT, since an early return would skip the restoring lines.
TEST(DisplayInfo, TheThickWidthsFollowTheirKey) {
    const int thick = cfg::THICKLINESIZE.value, veryThick = cfg::VERYTHICKLINESIZE.value;
    cfg::THICKLINESIZE.value = 6;
    cfg::VERYTHICKLINESIZE.value = 6; // both read the same key when it is in the file
    EXPECT_EQ(parseLineWidth("THICK"), 6);
    EXPECT_EQ(parseLineWidth("VERYTHICK"), 6);
    cfg::THICKLINESIZE.value = thick;
    cfg::VERYTHICKLINESIZE.value = veryThick;
}

// The returned mask has a bit for each attribute the whole list agrees on, and the result takes
// the first item's values even where the others differ: it equals a although b has another fill
// colour. With an empty list there is nothing to disagree, so all sixteen bits are set.
TEST(DisplayInfo, CommonAttributesOfASelection) {
    displayInfo a, b;
    b.FontName = "ARIAL";
    // Only the kind moves away from the default 4; style, width and length still match, so the
    // other arrow bits stay in the mask.
    b.ArrowHead.kind = 1;
    b.FillColor = 0;
    displayInfo out;
    out.FontHeight = 99;
    EXPECT_EQ(commonDisplayInfo({}, out), 0xffffu);
    EXPECT_EQ(out.FontHeight, 99) << "an empty list leaves the result alone";
    EXPECT_EQ(commonDisplayInfo({a, b}, out), 0xffffu & ~(dbArrowPlacement | dbFillColor))
        << "font names in any case are common; the arrow's placement bit alone goes";
    EXPECT_TRUE(out.equals(a));
}

// A set flag bit means that the attribute is read from the layer. The reference keeps a pointer to
// the layer, not a copy, so the layer must outlive it.
TEST(DisplayRef, ANewItemFollowsItsLayerAndWritesNothing) {
    displayInfo layer;
    displayRef ref(&layer);
    EXPECT_TRUE(ref.inheritsAll());
    EXPECT_EQ(ref.tokenText(), "");
    EXPECT_EQ(ref.toOwnText(), "");
    layer.LineColor = rgbColor(9, 9, 9);
    EXPECT_EQ(ref.lineColor(), rgbColor(9, 9, 9)) << "a layer change shows at once";
}

// A setter compares the new value with the layer's: a different one clears the attribute's bit and
// is kept as an own value, an equal one sets the bit again. In the token an empty position means
// "as the layer", so only the second position, the line colour, is filled here.
TEST(DisplayRef, SettersFollowTheLayerWhenGivenItsValue) {
    displayInfo layer;
    displayRef ref(&layer);
    ref.setLineColor(rgbColor(255, 0, 0));
    EXPECT_EQ(ref.flags(), dbAll & ~dbLineColor);
    EXPECT_EQ(ref.tokenText(), " d_info:,255/0/0,,,,,,,,,,,,, ");
    ref.setLineColor(layer.LineColor);
    EXPECT_TRUE(ref.inheritsAll());
    ref.setFontName("ARIAL");
    EXPECT_TRUE(ref.inheritsAll()) << "font names compare in any case";

    // Equal colours alone do not make the fill follow the layer. While the layer's Fill is 0, both
    // bits are cleared and the item fills by itself; once the layer fills too, the same call sets
    // both bits again.
    ref.setFillColor(layer.FillColor);
    EXPECT_EQ(ref.flags() & (dbFill | dbFillColor), 0u) << "the layer does not fill: choosing a colour fills";
    EXPECT_EQ(ref.fill(), 1);
    layer.Fill = 1;
    ref.setFillColor(layer.FillColor);
    EXPECT_EQ(ref.flags() & (dbFill | dbFillColor), uint32_t{dbFill | dbFillColor});

    // Style 3 differs from the layer's 1, so only the mode bit is cleared, while placement and
    // size still compare equal.
    ref.setArrowHead(layer.ArrowHead.kind, 3, layer.ArrowHead.width, layer.ArrowHead.length);
    EXPECT_EQ(ref.flags() & dbArrowHead, uint32_t{dbArrowPlacement | dbArrowSize});
    EXPECT_EQ(ref.arrowHead().style, 3) << "the arrow head is the layer's only as a whole";
}

// The second argument of applyMasked names the attributes to take from the values, the third those
// to hand back to the layer. Any arrow bit in the set mask brings in the whole arrow head and
// compares its three parts anew: dbArrowMode alone clears the placement bit, as kind 1 is not the
// layer's 4, and leaves the mode bit set, as style 1 is the layer's.
TEST(DisplayRef, MaskedUpdateDropsOwnValuesOnceEverythingFollowsTheLayer) {
    displayInfo layer;
    displayRef ref(&layer);
    displayInfo values;
    values.LineColor = rgbColor(255, 0, 0);
    values.ArrowHead.set(1, 1, 5, 5);
    ref.applyMasked(values, dbLineColor | dbArrowMode, 0);
    EXPECT_EQ(ref.flags(), dbAll & ~(dbLineColor | dbArrowPlacement));
    ASSERT_NE(static_cast<const displayRef&>(ref).ownInfo(), nullptr);
    // A later arrow bit in the set mask recomputes all three, over one the inherit mask set.
    ref.applyMasked(values, dbArrowMode, dbArrowPlacement);
    EXPECT_EQ(ref.flags() & dbArrowPlacement, 0u);
    ref.applyMasked(values, 0, dbAll);
    EXPECT_TRUE(ref.inheritsAll());
    EXPECT_EQ(static_cast<const displayRef&>(ref).ownInfo(), nullptr);
    EXPECT_EQ(ref.tokenText(), "");
}

// Positions follow the order of the keyed form: in the third row OFF is the first, LineOn, and 3
// the eleventh, FrameStyle. Unlike the setters, reading does not compare an arrow head with the
// layer: 2/3 clears all three arrow bits although the size stays at the layer's 5 and 5.
TEST(DisplayRef, OwnTextsAsTheyAreRead) {
    displayInfo layer;
    struct ownCase {
        const char* token;
        uint32_t flags;
    } const cases[] = {
        {"d_info:,255/0/0,,,,,,,,,,,,,", dbAll & ~dbLineColor},
        {"D_INFO:,,,,,,,,,,", dbAll},
        {"d_info:OFF,,,,,,,,,,3", dbAll & ~(dbLineOn | dbFrameStyle)},
        {"d_info:,,,,2/3,,,,,,,1,Courier New,12,", dbAll & ~(dbArrowHead | dbFrameRounded | dbFont)},
    };
    for (const ownCase& c : cases) {
        displayRef ref(&layer);
        EXPECT_EQ(ref.readText(c.token), 1) << c.token;
        EXPECT_EQ(ref.flags(), c.flags) << c.token;
    }
    displayRef older(&layer);
    older.readText("d_info:,0/0/0,,,,,,,,,");
    EXPECT_EQ(older.fontName(), layer.FontName) << "eleven positions: the font stays with the layer";
    displayRef arrow(&layer);
    arrow.readText("d_info:,,,,2/3,,,,,,,,,,");
    EXPECT_EQ(arrow.arrowHead(), (arrowHead{2, 3, 5, 5})) << "missing numbers keep their values";
    displayRef notToken(&layer);
    // A text without the d_info prefix is refused with 0 and leaves the reference as it was.
    EXPECT_EQ(notToken.readText("info:,,,"), 0);
    EXPECT_TRUE(notToken.inheritsAll());
}

// A copy has its own values but shares the layer pointer: b keeps width 4 when a goes on to 6.
TEST(DisplayRef, CopiesCarryTheOwnValues) {
    displayInfo layer;
    displayRef a(&layer);
    a.setFrameWidth(4);
    displayRef b(a);
    a.setFrameWidth(6);
    EXPECT_EQ(b.frameWidth(), 4);
    EXPECT_EQ(b.layerInfo(), &layer);
    EXPECT_EQ(b.assign(b), 1);
    a.resetToLayer();
    EXPECT_EQ(a.flags(), 0xffffu);
    EXPECT_EQ(static_cast<const displayRef&>(a).ownInfo(), nullptr);
}

TEST(HitList, InsertionByDistanceNewestFirstAmongEquals) {
    recordList<hitRecord> hits;
    for (int32_t d : {5, 3, 5}) {
        auto r = std::make_unique<hitRecord>();
        r->distance = d;
        // The count before the insertion numbers the records 0, 1, 2 by arrival, which tells the
        // two at distance 5 apart.
        r->reserved1 = static_cast<int32_t>(hits.count());
        hits.insertByDistance(std::move(r));
    }
    std::vector<std::pair<int32_t, int32_t>> order;
    // The walker belongs to the list and keeps its position, so it is restarted before the loop.
    // It hands out untyped pointers; the cast below holds because this list stores hitRecord.
    hits.walk.restart();
    for (void* r = hits.walk.item(); r; r = hits.walk.next())
        order.emplace_back(static_cast<hitRecord*>(r)->distance, static_cast<hitRecord*>(r)->reserved1);
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {5, 2}, {5, 0}}));
    recordList<hitRecord> empty;
    EXPECT_TRUE(empty.empty());
}

} // namespace
} // namespace capture
