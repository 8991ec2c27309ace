/*
 * Checks text boxes, the page border, selection handles and the stretch rules of a drag. Drawing
 * goes to the fixture's recording environment env, which keeps the calls as lines of text; the
 * tests clear it, draw, and then match those lines, often by their start. Text box tests also feed
 * records through lineSource and check that reading stops exactly at the following line. Border
 * settings and the stretch state are shared between tests, so they are saved first and put back
 * afterwards.
 */
#include "capture/cfg_keys.h"
#include "capture/drag_stretch.h"
#include "capture/handle_set.h"
#include "capture/rubber_band.h"
#include "capture/textbox.h"
#include "capture/zborder.h"

#include "primitives_test_support.h"

#include <string>
#include <vector>

namespace capture {
namespace {

using testing::primitivesTest;

class ModelPrimitivesTextBox : public primitivesTest {};

TEST_F(ModelPrimitivesTextBox, RecordsOfEveryFormReadAsTheyShould) {
    struct row {
        const char* what;
        std::string lines;
        int32_t err;
        int32_t layer;
        std::string text;
        zbox box;
        int32_t rotation;
    };
    // In the third row the length 9 counts the line break as well: "ab" is 2, CR and LF 2, "cd ef"
    // 5. The older form has no layer, so its 5 and 6 are the corner and the layer falls back to 6.
    // A box without text, or with a bad length, comes out 10 by 10 from its corner, whatever size
    // the record gives; the layer read before the error stays.
    const row rows[] = {
        {"older five numbers", "t 5 6 100 200 900\nnext\n", 0, 6, "", {5, 6, 15, 16}, 900},
        {"no text", "t 5 10 20 90 60 0 0\nnext\n", 0, 5, "", {10, 20, 20, 30}, 0},
        {"two lines", "t 7 0 0 80 40 0 9\nab\r\ncd ef\nnext\n", 0, 7, "ab\r\ncd ef", {0, 0, 80, 40}, 0},
        {"layer out of range", "t 99 0 0 8 8 0 1\nx\nnext\n", 0, 6, "x", {0, 0, 8, 8}, 0},
        {"negative length", "t 5 0 0 8 8 0 -4\nnext\n", errInvalidFormat, 5, "", {0, 0, 10, 10}, 0},
        {"length past the end", "t 5 0 0 8 8 0 400\nshort\n", errInvalidFormat, 5, "", {0, 0, 10, 10}, 0},
    };
    for (const row& r : rows) {
        testing::lineSource src(r.lines);
        textbox box("", nullptr, LAYER_TEXT1);
        int32_t err = 0;
        char* next = box.parseLine(src.file(), src.line, sizeof src.buffer, err);
        EXPECT_EQ(err, r.err) << r.what;
        EXPECT_EQ(box.layer, r.layer) << r.what;
        EXPECT_EQ(box.contents, r.text) << r.what;
        zbox b;
        box.getBox(b);
        EXPECT_EQ(b, r.box) << r.what;
        EXPECT_EQ(box.rotation, r.rotation) << r.what;
        if (r.err == 0) {
            ASSERT_NE(next, nullptr) << r.what;
            EXPECT_STREQ(next, "next") << r.what;
        }
    }
}

TEST_F(ModelPrimitivesTextBox, WrittenTextReadsBackWithItsLineBreaksAndLook) {
    const zbox rect{0, 0, 120, 60};
    textbox box("first line\r\nsecond\tline\r\n", &rect, LAYER_TEXT3);
    // Two quarter turns, at 900 each in the stored rotation, give the 1800 expected after reading
    // back.
    box.rotate90(zpoint{0, 0});
    EXPECT_EQ(box.hJust, 'r');
    EXPECT_EQ(box.vJust, 't');
    box.rotate90(zpoint{0, 0});
    EXPECT_EQ(box.hJust, 'r');
    EXPECT_EQ(box.vJust, 'b');
    displayInfo look = box.display.resolved();
    look.Frame = 1;
    box.applyDisplayInfo(look, dbFrame, 0);
    const std::string written = testing::writeThrough([&](zfile& f) { return box.write(f); });
    // The contents end in a line break of their own, so finding "after" next shows that the
    // written length covers that break and no more.
    testing::lineSource src(written + "after\n");
    textbox back("", nullptr, LAYER_TEXT1);
    int32_t err = 0;
    char* next = back.parseLine(src.file(), src.line, sizeof src.buffer, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(back.contents, box.contents);
    EXPECT_EQ(back.rotation, 1800);
    EXPECT_EQ(back.display.resolved().Frame, 1);
    EXPECT_EQ(back.corner1, box.corner1);
    EXPECT_EQ(back.corner2, box.corner2);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "after");
}

TEST_F(ModelPrimitivesTextBox, OneLineRecordsOfOlderFiles) {
    testing::lineSource good("s 99 10 20 hlt 200 Hello there\n");
    textbox box("", nullptr, LAYER_TEXT1);
    int32_t err = 0;
    box.read(good.file(), good.line, sizeof good.buffer, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(box.layer, LAYER_TEXT1) << "a layer out of range becomes TEXT1";
    EXPECT_EQ(box.contents, "Hello there");
    // The record's 200 acts as a percentage of the layer's font height, hence twice that height.
    EXPECT_EQ(box.display.fontHeight(), layerAt(LAYER_TEXT1).info.FontHeight * 2);
    EXPECT_TRUE(box.needsAutosize);

    // The record ends before the height and the text, so it is refused and the box keeps its old
    // contents.
    testing::lineSource bad("s 5 10 20 hlt\n");
    textbox kept("keep", nullptr, LAYER_TEXT1);
    kept.read(bad.file(), bad.line, sizeof bad.buffer, err);
    EXPECT_EQ(err, errInvalidFormat);
    EXPECT_EQ(kept.contents, "keep");
}

TEST_F(ModelPrimitivesTextBox, AutosizeContainmentAndHits) {
    // The recording environment measures 6 units a character and 10 a line.
    textbox box("abc", nullptr, LAYER_TEXT1);
    // The width 30 is the three characters plus one more, 4 x 6, and 6 of margin. The height from
    // -5 to 11 is one line of 10 and the same 6.
    EXPECT_EQ(box.corner1, (zpoint{0, -5}));
    EXPECT_EQ(box.corner2, (zpoint{4 * 6 + 6, 5 + 6}));
    EXPECT_FALSE(box.containsPoint({0, 0})) << "a point on the border is not contained";
    EXPECT_TRUE(box.containsPoint({10, 0}));
    hitRecord hit;
    EXPECT_TRUE(box.hitTest({10, 0}, 2, &hit)) << "the whole box is hit";
    EXPECT_EQ(hit.distance, 0);
    box.moveHandle({100, 100}, 0);
    EXPECT_EQ(box.corner2, (zpoint{100, 100}));
    EXPECT_TRUE(box.needsRelayout);
    EXPECT_FALSE(box.canMirror());
}

TEST_F(ModelPrimitivesTextBox, LinesWrapToTheBoxAndTabsRunToTheirStops) {
    env.charWidth = 10;
    const zbox rect{0, 0, 86, 100};
    textbox box("one two three\r\na\tb", &rect, LAYER_TEXT1);
    env.clear();
    const zpoint origin{0, 0};
    // Line starts are offsets into the contents: the second is 8, after "one two ", and the third
    // is 15, after the five letters of "three", CR and LF.
    box.drawNormal(&origin, nullptr);
    // The edit width is 86 - 6 = 80: "one two " fits, "three" goes down.
    EXPECT_EQ(box.lineStarts, (std::vector<int32_t>{0, 8, 15}));
    const std::vector<std::string> texts = env.callsStartingWith("cliptext");
    // Three lines give four pieces, because the tab splits the last one into "a" and "b".
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].substr(0, 24), "cliptext \"one two \" 3 3 ");
    EXPECT_EQ(texts[1].substr(0, 21), "cliptext \"three\" 3 13");
    EXPECT_EQ(texts[2].substr(0, 17), "cliptext \"a\" 3 23");
    EXPECT_EQ(texts[3].substr(0, 18), "cliptext \"b\" 43 23") << "b one tab stop (4 x 10) along";

    const std::vector<int32_t> cut = wrapTextLines("abcdefghijkl", 35, 40);
    EXPECT_EQ(cut, (std::vector<int32_t>{0, 3, 6, 9})) << "a word wider than the box is cut";
}

TEST_F(ModelPrimitivesTextBox, SelectionFrameOfABoxWithoutFrameIsErasedNextTime) {
    const zbox rect{0, 0, 40, 20};
    textbox box("x", &rect, LAYER_TEXT1);
    env.clear();
    const zpoint origin{0, 0};
    box.drawSelected(&origin, nullptr);
    EXPECT_TRUE(box.selectionFrameShown);
    EXPECT_FALSE(env.callsStartingWith("rect 0 0 40 20").empty());
    env.clear();
    // drawNormal must erase the frame left by drawSelected, since this box has no frame of its own
    // to draw there, and then drop the flag so that the erasing is not repeated.
    box.drawNormal(&origin, nullptr);
    EXPECT_FALSE(box.selectionFrameShown);
    EXPECT_EQ(env.callsStartingWith("eraserect"), (std::vector<std::string>{"eraserect 0 0 40 20"}));
}

// Border settings live in the shared cfg rows, so the fixture reads them before a test and writes
// them back after it. Index i stands for the same size in kSizeCodes, cfg::border and saved_, and
// the three must stay in step.
class ModelPrimitivesBorder : public primitivesTest {
protected:
    void SetUp() override {
        primitivesTest::SetUp();
        saved_.reserve(cfg::borderSizeCount);
        for (int i = 0; i < cfg::borderSizeCount; ++i)
            saved_.push_back(zborder::getSizeParams(zborder::kSizeCodes[i]));
    }
    void TearDown() override {
        for (int i = 0; i < cfg::borderSizeCount; ++i) {
            // Writing the settings back can itself mark items as modified, so the marks are
            // cleared only afterwards.
            zborder::setSizeParams(zborder::kSizeCodes[i], saved_[static_cast<size_t>(i)]);
            auto& row = cfg::border[i];
            for (cfgItem* item : std::initializer_list<cfgItem*>{
                     &row.BORDERSTYLE, &row.BORDERROUNDED, &row.BORDERHZONES, &row.BORDERVZONES,
                     &row.BORDERHMARGIN, &row.BORDERVMARGIN, &row.BORDERHLABEL, &row.BORDERVLABEL,
                     &row.BORDERHORDER, &row.BORDERVORDER})
                item->modified = 0;
        }
        primitivesTest::TearDown();
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const std::string& c : env.callsStartingWith("text "))
            out.push_back(c.substr(0, c.find(" 100 ")));
        return out;
    }

    std::vector<borderParams> saved_;
};

TEST_F(ModelPrimitivesBorder, SizeBZonesAreNumberedFromTheRightAndLetteredFromTheBottom) {
    zborder border;
    // Size B has four zones across and two down. The page width 1000 gives zones of 250 with
    // centres 125, 375, 625 and 875, and numbering from the right puts "1" at 875. The height 800
    // gives centres 200 and 600, and "A" is the lower one. The strip is 62 wide at the sides, so
    // the side labels stand at its middle, -31 and 1031.
    border.sizeCode = 'B';
    border.pageArea = {0, 0, 1000, 800};
    EXPECT_EQ(border.draw(nullptr), 1);
    // Top labels stand (38 - font height) / 2 inside the strip, on their bottom.
    const int32_t t = (38 - layerAt(LAYER_PAGEBOUNDARY).info.FontHeight) / 2;
    const std::string top = std::to_string(0 - t);
    const std::string bottom = std::to_string(800 + 38 - t);
    EXPECT_EQ(labels(), (std::vector<std::string>{
                            "text \"1\" 875 " + top, "text \"1\" 875 " + bottom, "text \"2\" 625 " + top,
                            "text \"2\" 625 " + bottom, "text \"3\" 375 " + top, "text \"3\" 375 " + bottom,
                            "text \"4\" 125 " + top, "text \"4\" 125 " + bottom, "text \"A\" -31 600",
                            "text \"A\" 1031 600", "text \"B\" -31 200", "text \"B\" 1031 200"}));
    const std::vector<std::string> lines = env.callsStartingWith("line ");
    EXPECT_EQ(lines.size(), 3u * 2 + 1 * 2) << "three dividers top and bottom, one on each side";
    EXPECT_EQ(env.callsStartingWith("arrow ").size(), 4u) << "a centring mark on every side";
    EXPECT_FALSE(env.callsStartingWith("rect -62 -38 1062 838").empty());
    EXPECT_FALSE(env.callsStartingWith("rect 0 0 1000 800").empty());

    borderParams fromLeft = zborder::getSizeParams('B');
    fromLeft.hOrder = 0;
    zborder::setSizeParams('B', fromLeft);
    env.clear();
    border.draw(nullptr);
    EXPECT_EQ(labels().front(), "text \"1\" 125 " + top) << "with the order off the labels run from the left";
}

TEST_F(ModelPrimitivesBorder, HiddenLayerClipsFrameOnlyAndMetricFonts) {
    zborder border;
    border.sizeCode = 'A';
    border.pageArea = {0, 0, 500, 400};
    // This clip lies wholly inside the frame, where the border has nothing to draw, so the answer
    // is 0 just as for a clip far outside.
    const zbox inside{100, 100, 200, 200};
    EXPECT_EQ(border.draw(&inside), 0);
    const zbox far{5000, 5000, 6000, 6000};
    EXPECT_EQ(border.draw(&far), 0);
    EXPECT_TRUE(env.calls.empty());

    layerAt(LAYER_PAGEBOUNDARY).display = 0;
    EXPECT_EQ(border.draw(nullptr), 0);
    layerAt(LAYER_PAGEBOUNDARY).display = 1;

    borderParams plain = zborder::getSizeParams('A');
    plain.style = 0;
    plain.rounded = 1;
    zborder::setSizeParams('A', plain);
    env.clear();
    EXPECT_EQ(border.draw(nullptr), 1);
    EXPECT_EQ(env.callsStartingWith("roundrect"), (std::vector<std::string>{"roundrect 0 0 500 400 14 13"}));
    EXPECT_TRUE(env.callsStartingWith("line").empty());

    layerAt(LAYER_PAGEBOUNDARY).info.FontHeight = 30;
    border.sizeCode = 'a';
    env.clear();
    border.draw(nullptr);
    EXPECT_EQ(env.callsStartingWith("font ").front().substr(0, 12), "font Arial 7") << env.calls.front();
}

TEST_F(ModelPrimitivesBorder, StoredSettingsMarkWhatChanged) {
    auto& row = cfg::border[1];
    borderParams p = zborder::getSizeParams('B');
    p.hZones = 6;
    p.hLabel = 0;
    zborder::setSizeParams('B', p);
    EXPECT_EQ(row.BORDERHZONES.value, 6);
    EXPECT_EQ(row.BORDERHZONES.modified, 1);
    EXPECT_EQ(row.BORDERHLABEL.modified, 1);
    p.hLabel = 1;
    zborder::setSizeParams('B', p);
    EXPECT_EQ(row.BORDERHLABEL.modified, 0) << "a switch put back is no longer marked";
    p.style = 0;
    // With the style off the 9 is ignored and the earlier zone count 2 stays.
    p.vZones = 9;
    zborder::setSizeParams('B', p);
    EXPECT_EQ(row.BORDERVZONES.value, 2) << "with the style off only the first two are stored";
    EXPECT_EQ(zborder::getSizeParams('?'), zborder::getSizeParams('A'))
        << "an unknown code reads the first row";
}

// An environment at a zoom where nine device pixels are ten times fewer drawing units.
class zoomedOutEnv : public recordingDrawenv {
public:
    void deviceToLogical(zpoint& p) override { p = {p.x / 10, p.y / 10}; }
};

class ModelPrimitivesHandles : public primitivesTest {};

TEST_F(ModelPrimitivesHandles, SharedCornersOverlapsAndTheSmallestBox) {
    handleSet set({100, 0});
    set.addHandles(std::vector<zpoint>{{0, 0}, {0, 10}, {10, 0}, {10, 10}}, {4, 5, 6, 7});
    set.addHandles(std::vector<zpoint>{{10, 10}, {10, 20}, {20, 10}, {20, 20}}, {4, 5, 6, 7});
    // The point (10, 10) belongs to both boxes but gets one handle, so 4 + 4 - 1 = 7.
    EXPECT_EQ(set.count(), 7);
    // The set's origin (100, 0) is added to its handles, so the shared point is found at (110,
    // 10).
    EXPECT_EQ(set.findAt({110, 10})->kind, 7) << "the first kind given for a shared point stays";
    handleSet close;
    close.addHandles(std::vector<zpoint>{{0, 0}, {2, 0}}, {8, 8});
    EXPECT_EQ(close.findAt({1, 0}), &close.marks[0]) << "the handle added first wins";

    zoomedOutEnv zoomed;
    const currentDrawenv use(&zoomed);
    // A handle is 9 pixels across, and 9 / 10 is 0 in whole numbers. The box still keeps one unit
    // on either side of (2, 0), from 1 to 3, so the handle does not shrink to a point.
    EXPECT_EQ(close.marks[1].box(), (zbox{1, -1, 3, 1}));
    env.clear();
}

TEST_F(ModelPrimitivesHandles, EveryHandleIsDrawnAtItsPoint) {
    handleSet set;
    set.addHandles(std::vector<zpoint>{{0, 0}, {100, 50}}, {4, 7});
    EXPECT_EQ(set.drawAll(), 1);
    EXPECT_EQ(env.callsStartingWith("handle"),
              (std::vector<std::string>{"handle 0 0 9 9", "handle 100 50 9 9"}));
}

TEST(ModelPrimitivesDragStretch, CornersDecideWhichCoordinatesFollow) {
    stretchState& s = dragStretch();
    const stretchState saved = s;
    s = {};
    EXPECT_EQ(stretchMovesX(-5, 7), 1);
    EXPECT_EQ(stretchMovesY(-5, 7), 1);
    s = {1, 1, 1, 0, {10, 10}};
    struct row {
        int corner;
        zpoint p;
        int x;
        int y;
    };
    // Corners 1 to 4 get two points on opposite sides of the anchor (10, 10), one following only
    // in x and the other only in y. With corner 1, (12, 12) follows in x and (8, 8) in y; corner 3
    // swaps the two. Corners 2 and 4 do the same on the other diagonal. Corner 5 moves neither
    // coordinate.
    const row rows[] = {{1, {12, 12}, 1, 0}, {1, {8, 8}, 0, 1},  {2, {12, 8}, 1, 0},
                        {2, {8, 12}, 0, 1},  {3, {8, 8}, 1, 0},  {3, {12, 12}, 0, 1},
                        {4, {8, 12}, 1, 0},  {4, {12, 8}, 0, 1}, {5, {10, 10}, 0, 0}};
    for (const row& r : rows) {
        s.corner = r.corner;
        EXPECT_EQ(stretchMovesX(r.p.x, r.p.y), r.x) << r.corner;
        EXPECT_EQ(stretchMovesY(r.p.x, r.p.y), r.y) << r.corner;
        if (r.corner <= 4) {
            EXPECT_EQ(stretchMovesX(10, 10), 1) << "the anchor itself follows";
            EXPECT_EQ(stretchMovesY(10, 10), 1);
        }
    }
    // By the table, corner 3 lets (12, 12) follow in y, so the 0 can come only from allowY.
    s.allowY = 0;
    s.corner = 3;
    EXPECT_EQ(stretchMovesY(12, 12), 0) << "an axis that may not stretch never follows";
    s = saved;

    rbBaseObj drag;
    // The drag takes ownership of both objects; add hands back a plain pointer, which is enough
    // for the comparison below.
    drag.add(std::make_unique<rbObstruction>(zbox{}, nullptr, false));
    rbBaseObj* front = drag.add(std::make_unique<rbObstruction>(zbox{}, nullptr, true));
    EXPECT_EQ(drag.objects().front().get(), front) << "an object with bit 0 goes to the front";
}

} // namespace
} // namespace capture
