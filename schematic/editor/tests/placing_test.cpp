// Placing parts, texts, blocks and markers through the commands and clicks of an editing
// session on a copy of the example, with a library of marker symbols of the test's own; the
// waveform viewer's trace requests read back from the companion link.
#include "editor_session.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/block.h"
#include "capture/commands.h"
#include "capture/editor/ipc_sched.h"
#include "capture/editor/selection_feedback.h"
#include "capture/error_reporter.h"
#include "capture/marker.h"
#include "capture/picture.h"
#include "capture/sch_graph.h"
#include "capture/textbox.h"

#include <set>

namespace capture {
namespace {

// A symbol library file with the three marker symbols the commands name by default.
std::string markerLibraryText() {
    const auto marker = [](const char* name, const char* type, const char* label, const char* extra) {
        return std::string("*symbol ") + name + "\nd " + name + "\n@type e 16.60\n@attributes\n" +
               "a 0 s 0 0 0 0 hln 100 MARKERTYPE=" + type + "\na 0 s 9 0 0 -4 hln 100 LABEL=" + label + "\n" +
               extra +
               "@pins\np 0 0 0 hln 100 1 z 5 10 h\n@graphics 10 10 5 10 10\nv 0 0 0\n5 10\n;\nv 0 10 0\n5 "
               "10\n;\n";
    };
    const std::vector<std::pair<std::string, std::string>> defs = {
        {"nodeMarker", marker("nodeMarker", "NODE", "MARKER?", "")},
        {"vdiffMarker", marker("vdiffMarker", "VOLTAGEDIFF", "DIFF?", "a 0 s 0 0 0 0 hln 100 NODE=+\n")},
        {"iMarker", marker("iMarker", "CURRENT", "IPROBE?", "")},
    };
    std::string index, bodies;
    for (const auto& [name, text] : defs) {
        index +=
            "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(text.size()) + "\n";
        bodies += text;
    }
    return "*version 16.6 0\n@index\n" + index + bodies;
}

struct placingSession : editorSession {
    int64_t autorefdesWas = cfg::autorefdes.value;
    int64_t autoRptWas = cfg::autoRpt.value;
    int64_t autoRptXWas = cfg::autoRptX.value;
    int64_t autoRptYWas = cfg::autoRptY.value;
    int64_t gridWas = cfg::stayOnGrid.value;

    void SetUp() override {
        editorSession::SetUp();
        if (HasFatalFailure())
            return;
        tsn::test::writeFile(dir.path() / "markers.slb", markerLibraryText());
        ASSERT_EQ(doc.getSchematic()->symbolLibraries.insertByName("markers.slb", false, true,
                                                                   dir.path().string().c_str()),
                  0);
        errorReporter::takeLastShown();
        ipcSched::instance().takeHandedOn();
        cfg::autorefdes.value = 1;
        cfg::autoRpt.value = 0;
        cfg::stayOnGrid.value = 1;
    }
    void TearDown() override {
        cfg::autorefdes.value = autorefdesWas;
        cfg::autoRpt.value = autoRptWas;
        cfg::autoRptX.value = autoRptXWas;
        cfg::autoRptY.value = autoRptYWas;
        cfg::stayOnGrid.value = gridWas;
        editorSession::TearDown();
    }
    schState& st() { return *act->getState(); }
    // A repeat that would land off the page places nothing and leaves nothing selected.
    void expectRepeatRefusedOffThePage() {
        const size_t placedBefore = itemsOf(pg().parts).size();
        cfg::autoRptX.value = -1000;
        commands.run(*act, cmd::repeat);
        EXPECT_EQ(errorReporter::takeLastShown(),
                  "Placement not done. Items were about to be placed off the page.");
        EXPECT_EQ(itemsOf(pg().parts).size(), placedBefore);
        EXPECT_TRUE(st().selection.items.empty());
        EXPECT_EQ(st().mode, actmode::idle);
    }
    // Automatic repeat on, each repeat (dx, dy) from the last placement.
    void autoRepeatBy(int64_t dx, int64_t dy) {
        cfg::autoRpt.value = 1;
        cfg::autoRptX.value = dx;
        cfg::autoRptY.value = dy;
    }
    schematic& sch() { return *doc.getSchematic(); }
    schitem* partAt(zpoint p) {
        for (schitem* item : visibleItems(pg().parts))
            if (*item->getPos() == p)
                return item;
        return nullptr;
    }
    static std::string valueOf(const schitem* item, int kind) {
        const char* v = item && item->attrs ? item->attrs->valueOfKind(kind) : nullptr;
        return v ? v : "(none)";
    }
    // The selected items dragged by the action handler's gestures and dropped.
    void dragSelectionTo(zpoint from, zpoint to) {
        st().selection.anchor = from;
        st().selection.offset = {};
        act->beginDragGroup(from, nullptr);
        st().mode = actmode::dragSelection;
        act->doAction(actevent::drag, to);
        act->doAction(actevent::click, to);
    }
    std::string savedPage() {
        commands.run(*act, cmd::save);
        return firstPageText(readText(file));
    }
};

// A base part is placed only when the designer says so: No leaves nothing in hand, Yes places
// it as any part; the question is asked once, not again for the copies placed after it.
TEST_F(placingSession, ABasePartIsPlacedOnlyAfterTheQuestion) {
    symdef* c = doc.getSchematic()->findSymbol("C");
    ASSERT_NE(c, nullptr);
    c->setBasePart(true);
    std::vector<platform::MbResult> answers{platform::MbResult::No, platform::MbResult::Yes};
    const platform::MessageBoxSink kept = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        const platform::MbResult a = answers.empty() ? platform::unattendedAnswer(r) : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    });
    host.part = "C";
    pointAt({500, 500});
    boxes.clear();
    commands.run(*act, cmd::placePart);
    EXPECT_EQ(boxes, std::vector<std::string>{"Warning:  this is a base part symbol.Use anyways?    "});
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_TRUE(st().selection.items.empty());
    commands.run(*act, cmd::placePart);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(st().mode, actmode::placeItems);
    const size_t before = itemsOf(pg().parts).size();
    act->doAction(actevent::click, {500, 500});
    act->doAction(actevent::click, {600, 500});
    commands.run(*act, cmd::cancel);
    EXPECT_EQ(itemsOf(pg().parts).size(), before + 2);
    EXPECT_EQ(boxes.size(), 2u) << "the copies placed after it ask nothing";
    platform::setMessageBoxSink(kept);
    c->setBasePart(false);
}

TEST_F(placingSession, ThePartChosenFloatsAndEveryClickPlacesACopyUntilADoubleClick) {
    const size_t before = itemsOf(pg().parts).size();
    host.part = "C";
    pointAt({500, 500});
    ASSERT_TRUE(commands.run(*act, cmd::placePart));
    EXPECT_NE(std::find(host.offered.begin(), host.offered.end(), "LM358"), host.offered.end())
        << "the chooser offers the libraries' names";
    EXPECT_EQ(st().mode, actmode::placeItems);
    ASSERT_EQ(st().selection.items.size(), 1u);
    EXPECT_EQ(itemsOf(pg().parts).size(), before) << "a floating part is on no page";

    // Off the page: refused with the message, the part still floats.
    cfg::stayOnGrid.value = 0;
    act->doAction(actevent::move, {-5, 500});
    act->doAction(actevent::click, {-5, 500});
    EXPECT_EQ(errorReporter::takeLastShown(),
              "Placement not done. Items were about to be placed off the page.");
    EXPECT_EQ(st().mode, actmode::placeItems);
    EXPECT_EQ(st().selection.items.size(), 1u);
    EXPECT_EQ(itemsOf(pg().parts).size(), before);
    cfg::stayOnGrid.value = 1;

    // Two clicks and a double-click: three copies, the last one selected, nothing floating.
    clickAt({600, 500});
    clickAt({700, 500});
    doubleClickAt({800, 500});
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_EQ(itemsOf(pg().parts).size(), before + 3);
    schitem* third = partAt({800, 500});
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(st().selection.items.size(), 1u);
    EXPECT_EQ(st().selection.items[0], third);
    EXPECT_EQ(st().currentItem, third);
    EXPECT_TRUE(pageValid());

    // Each copy took the next designator of the schematic's counters, and the saved page holds them.
    std::set<std::string> refdes;
    for (const zpoint p : {zpoint{600, 500}, zpoint{700, 500}, zpoint{800, 500}}) {
        schitem* placed = partAt(p);
        ASSERT_NE(placed, nullptr);
        refdes.insert(valueOf(placed, akREFDES));
    }
    EXPECT_EQ(refdes.size(), 3u);
    EXPECT_EQ(refdes.count("C?"), 0u);
    const std::string saved = savedPage();
    for (const zpoint p : {zpoint{600, 500}, zpoint{700, 500}, zpoint{800, 500}}) {
        const std::string line =
            "part " + std::to_string(partAt(p)->id) + " C " + std::to_string(p.x) + " 500 h";
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    }
    EXPECT_NE(saved.find("REFDES=" + *refdes.begin()), std::string::npos);

    // Undo takes the copies back one click at a time.
    commands.run(*act, cmd::undo);
    EXPECT_EQ(partAt({800, 500}), nullptr);
    EXPECT_NE(partAt({700, 500}), nullptr);
}

// A part floating to be placed is framed where it follows the pointer, and nowhere else: the
// spot it was made at, its symbol's origin in the page's top left corner, is on no page.
TEST_F(placingSession, AFloatingPartIsFramedOnlyWhereItFollowsThePointer) {
    // The window shows the page's top left corner.
    image.zoomToRect(zbox{-50, -50, 950, 650});
    host.part = "C";
    pointAt({500, 500});
    ASSERT_TRUE(commands.run(*act, cmd::placePart));
    ASSERT_EQ(st().selection.items.size(), 1u);
    act->doAction(actevent::move, {500, 500});
    zbox made{};
    st().selection.items[0]->getBounds(&made);
    made.normalize();
    const zpoint shift = st().selection.offset;
    ASSERT_GT(std::abs(shift.x) + std::abs(shift.y), made.x2 - made.x1) << "the two places apart";
    image.render([&] {
        st().view().paint(nullptr);
        act->drawFeedback();
    });
    // The pixels of a colour within a drawing box and three pixels round it (a smoothed line's
    // pixels lie between its colour and the white paper).
    const auto near = [](colorref pixel, colorref colour) {
        int apart = 0;
        for (int bits : {0, 8, 16})
            apart += std::abs(static_cast<int>((pixel >> bits) & 0xff) -
                              static_cast<int>((colour >> bits) & 0xff));
        return apart < 160;
    };
    const auto inkOf = [&](zbox b, colorref colour) {
        zpoint a{b.x1, b.y1}, z{b.x2, b.y2};
        a = device(a);
        z = device(z);
        int count = 0;
        for (int32_t y = std::max(0, std::min(a.y, z.y) - 3); y <= std::min(699, std::max(a.y, z.y) + 3); ++y)
            for (int32_t x = std::max(0, std::min(a.x, z.x) - 3); x <= std::min(999, std::max(a.x, z.x) + 3);
                 ++x)
                count += near(image.image().pixel(x, y), colour);
        return count;
    };
    const zbox there{made.x1 + shift.x, made.y1 + shift.y, made.x2 + shift.x, made.y2 + shift.y};
    EXPECT_GT(inkOf(there, kDragColor), 0) << "framed where it floats";
    EXPECT_EQ(inkOf(made, kSelectionColor), 0) << "no frame where it was made";
    doubleClickAt({500, 500});
}

TEST_F(placingSession, DesignatorsFollowAutorefdesAndUnknownPartsAreRefused) {
    for (const bool numbered : {true, false}) {
        cfg::autorefdes.value = numbered ? 1 : 0;
        host.part = "R";
        commands.run(*act, cmd::getNewPart);
        const std::string floating = valueOf(st().selection.items.at(0), akREFDES);
        const zpoint at{numbered ? 600 : 700, 600};
        clickAt(at);
        commands.run(*act, cmd::cancel);
        const std::string placed = valueOf(partAt(at), akREFDES);
        if (numbered)
            EXPECT_TRUE(placed != floating && placed.rfind("R", 0) == 0 &&
                        placed.find('?') == std::string::npos)
                << placed;
        else
            EXPECT_EQ(placed, floating);
    }
    host.part = "NOSUCH";
    commands.run(*act, cmd::getNewPart);
    EXPECT_EQ(errorReporter::takeLastShown(), "Part not found");
    EXPECT_EQ(st().mode, actmode::idle);
    // A marker symbol is for the Markers menu.
    host.part = "nodeMarker";
    commands.run(*act, cmd::getNewPart);
    EXPECT_EQ(errorReporter::takeLastShown(), "Use the Markers menu to place marker symbols");
    EXPECT_EQ(st().mode, actmode::idle);
}

TEST_F(placingSession, ANewPartSkipsTheDesignatorsTheDesignUses) {
    // The example's header holds no counters: they start at 1, while C1 (page 1) and C2 (page 3,
    // not loaded) are in use.
    ASSERT_TRUE(sch().counters.counters.empty());
    host.part = "C";
    commands.run(*act, cmd::placePart);
    clickAt({600, 500});
    doubleClickAt({700, 500});
    EXPECT_EQ(valueOf(partAt({600, 500}), akPKGREF), "C3");
    EXPECT_EQ(valueOf(partAt({600, 500}), akREFDES), "C3");
    EXPECT_EQ(valueOf(partAt({700, 500}), akPKGREF), "C4");
    // Saved, the page holds C1 once.
    const std::string saved = savedPage();
    EXPECT_NE(saved.find("PKGREF=C3"), std::string::npos);
    EXPECT_EQ(saved.find("PKGREF=C1\n", saved.find("PKGREF=C1\n") + 1), std::string::npos) << saved;
}

// The bundled example showed "R1" over "100k": its designators and values stood at the part's
// own origin. A part placed by the editor puts each text where its symbol has it, its numbered
// designator too, and keeps it there through a save.
TEST_F(placingSession, APlacedPartsTextsStandWhereTheSymbolHasThem) {
    for (const char* name : {"R", "C", "LM358"}) {
        SCOPED_TRACE(name);
        host.part = name;
        commands.run(*act, cmd::placePart);
        clickAt({600, 500});
        doubleClickAt({600, 500});
        schitem* placed = partAt({600, 500});
        ASSERT_NE(placed, nullptr);
        symdef* sym = placed->getSymbol();
        ASSERT_NE(sym, nullptr);
        for (const char* text : {"REFDES", "VALUE"}) {
            const attribute* own = placed->attrs->findByName(text);
            const attribute* fromSymbol = sym->attrs.findByName(text);
            if (!own || !fromSymbol)
                continue;
            EXPECT_EQ(own->origin, fromSymbol->origin) << text << "=" << own->value();
            EXPECT_EQ(own->size, fromSymbol->size) << text;
        }
        // No text it shows stands over another (a package reference shown at the part's origin
        // stood over its designator).
        auto* electrical = dynamic_cast<basepart*>(placed);
        ASSERT_NE(electrical, nullptr);
        std::vector<std::pair<std::string, zbox>> shown;
        currentDrawenv scope(&image);
        pg().updateTextExtents();
        image.render([&] {
            for (attribute* a : snapshotOf(placed->attrs.get())) {
                zbox box;
                a->placedBox(box, electrical->position, electrical->symbolOrigin(), electrical->getRotation(),
                             electrical->getMirror() != 0);
                box.normalize();
                if (box.x2 > box.x1)
                    shown.emplace_back(a->str(), box);
            }
        });
        EXPECT_GE(shown.size(), 2u);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersect(shown[j].second))
                    << shown[i].first << " over " << shown[j].first;
        commands.run(*act, cmd::del);
    }
}

TEST_F(placingSession, RepeatWithAutoRepeatPlacesTheNextPartAtOnce) {
    host.part = "C";
    commands.run(*act, cmd::placePart);
    doubleClickAt({600, 500});
    ASSERT_NE(partAt({600, 500}), nullptr);
    autoRepeatBy(50, 20);
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(st().mode, actmode::idle) << "nothing floats";
    ASSERT_NE(partAt({650, 520}), nullptr);
    ASSERT_EQ(st().selection.items.size(), 1u);
    EXPECT_EQ(st().selection.items[0], partAt({650, 520}));
    commands.run(*act, cmd::repeat);
    EXPECT_NE(partAt({700, 540}), nullptr);
    // A repeat that would land off the page places nothing and leaves nothing behind.
    expectRepeatRefusedOffThePage();
    // Without auto-repeat, Repeat hands the part to the mouse again.
    cfg::autoRpt.value = 0;
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(st().mode, actmode::placeItems);
    commands.run(*act, cmd::cancel);
    EXPECT_TRUE(pageValid());
}

TEST_F(placingSession, TextsAndBlocksArePlacedAndSaved) {
    scriptedDialogs dialogs;
    dialogs.answer([](dialog& d) { d.setItemText(301, "Gain stage"); });
    commands.run(*act, cmd::placeText);
    EXPECT_EQ(dialogs.host.shown, std::vector<std::string>{"Add Text"});
    EXPECT_EQ(st().mode, actmode::placeItems);
    doubleClickAt({600, 600});
    ASSERT_EQ(st().selection.items.size(), 1u);
    auto* text = dynamic_cast<textbox*>(st().selection.items[0]->getGraphic());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getContents(), "Gain stage");
    EXPECT_EQ(*st().selection.items[0]->getPos(), (zpoint{600, 600}));
    // The next Add Text opens on the text placed last; emptied, or cancelled, it places nothing.
    dialogs.answer([](dialog& d) {
        EXPECT_EQ(d.getItemText(301), "Gain stage");
        d.setItemText(301, "");
    });
    commands.run(*act, cmd::placeText);
    EXPECT_EQ(st().mode, actmode::idle);
    dialogs.cancel();
    commands.run(*act, cmd::placeText);
    EXPECT_EQ(st().mode, actmode::idle);

    commands.run(*act, cmd::drawBlock);
    EXPECT_EQ(st().mode, actmode::placeItems);
    doubleClickAt({800, 600});
    ASSERT_EQ(st().selection.items.size(), 1u);
    schitem* placedBlock = st().selection.items[0];
    EXPECT_TRUE(placedBlock->isBlock());
    EXPECT_EQ(*placedBlock->getPos(), (zpoint{800, 600}));
    EXPECT_TRUE(pageValid());
    const std::string saved = savedPage();
    EXPECT_NE(saved.find("Gain stage"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" 800 600 "), std::string::npos) << saved;
}

// A 2 x 2 bitmap of 24 bits, as paint programs write it.
std::string tinyBitmap() {
    std::string b;
    const auto u16 = [&](uint32_t v) { b += char(v & 0xff), b += char((v >> 8) & 0xff); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    b += "BM";
    u32(14 + 40 + 16), u32(0), u32(14 + 40);
    u32(40), u32(2), u32(2), u16(1), u16(24), u32(0), u32(16), u32(2835), u32(2835), u32(0), u32(0);
    b += std::string(16, '\x7f');
    return b;
}

TEST_F(placingSession, InsertPicturePlacesABitmapAndRefusesOtherKinds) {
    const std::filesystem::path picture = dir.path() / "logo.BMP";
    tsn::test::writeFile(picture, tinyBitmap());
    host.openAnswer = picture.string();
    pointAt({600, 600});
    commands.run(*act, cmd::insertPicture);
    EXPECT_EQ(st().mode, actmode::placeItems) << "the upper-case ending is a bitmap's";
    doubleClickAt({600, 600});
    ASSERT_EQ(st().selection.items.size(), 1u);
    EXPECT_NE(dynamic_cast<dibitmap*>(st().selection.items[0]->getGraphic()), nullptr);
    EXPECT_TRUE(pageValid());
    const size_t graphics = itemsOf(pg().graphics).size();
    autoRepeatBy(100, 0);
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(itemsOf(pg().graphics).size(), graphics + 1) << "placed again without the chooser";
    cfg::autoRpt.value = 0;
    EXPECT_NE(savedPage().find("i b "), std::string::npos);

    const std::filesystem::path gif = dir.path() / "photo.gif";
    tsn::test::writeFile(gif, "GIF89a");
    host.openAnswer = gif.string();
    errorReporter::takeLastShown();
    commands.run(*act, cmd::insertPicture);
    EXPECT_EQ(errorReporter::takeLastShown(), "Graphics Format Not Supported");
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_EQ(itemsOf(pg().graphics).size(), graphics + 1) << "nothing placed";
    // A bitmap that does not load places nothing either.
    tsn::test::writeFile(picture, "BMnot a bitmap");
    host.openAnswer = picture.string();
    commands.run(*act, cmd::insertPicture);
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_EQ(itemsOf(pg().graphics).size(), graphics + 1);
}

TEST_F(placingSession, PasteKeepsTheAreaFrameAroundTheFloatingCopies) {
    // R1 picked with an area frame, copied and pasted: the frame travels with the copies.
    dragFromTo({280, 70}, {360, 130}, keyflag::shift);
    ASSERT_TRUE(st().selection.boxShown);
    ASSERT_TRUE(commands.run(*act, cmd::copy));
    act->deselectAll();
    pointAt({600, 500});
    commands.run(*act, cmd::paste);
    ASSERT_EQ(st().mode, actmode::placePasted);
    ASSERT_TRUE(st().selection.boxShown);
    zbox frame = st().selection.box;
    frame.normalize();
    const int32_t width = frame.x2 - frame.x1;
    clickAt({600, 500});
    EXPECT_EQ(st().mode, actmode::placePasted);
    EXPECT_TRUE(st().selection.boxShown) << "the frame stays after the click";
    clickAt({600, 700});
    commands.run(*act, cmd::cancel);
    ASSERT_TRUE(st().selection.boxShown);
    frame = st().selection.box;
    frame.normalize();
    EXPECT_EQ(frame.x2 - frame.x1, width);
}

TEST_F(placingSession, RepeatedPasteWithAutoRepeatGoesDownAtOnce) {
    click({320, 100}); // R1 alone, no frame
    ASSERT_TRUE(commands.run(*act, cmd::copy));
    pointAt({600, 500});
    commands.run(*act, cmd::paste);
    ASSERT_EQ(st().mode, actmode::placePasted);
    doubleClickAt({600, 500});
    ASSERT_NE(partAt({600, 500}), nullptr);
    EXPECT_EQ(st().lastRepeatable, cmd::paste);

    autoRepeatBy(50, 20);
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(st().mode, actmode::idle) << "nothing floats";
    ASSERT_NE(partAt({650, 520}), nullptr);
    ASSERT_EQ(st().selection.items.size(), 1u);
    EXPECT_EQ(st().selection.items[0], partAt({650, 520})) << "the pasted copy is selected on the page";
    EXPECT_EQ(st().selection.offset, (zpoint{0, 0}));
    commands.run(*act, cmd::repeat);
    ASSERT_NE(partAt({700, 540}), nullptr);
    EXPECT_TRUE(pageValid());
    const std::string saved = savedPage();
    EXPECT_NE(saved.find(" R 650 520 h"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" R 700 540 h"), std::string::npos) << saved;

    // Off the page: nothing placed, nothing left selected.
    expectRepeatRefusedOffThePage();

    // Each repeated paste is an edit of its own.
    commands.run(*act, cmd::undo);
    EXPECT_EQ(partAt({700, 540}), nullptr);
    EXPECT_NE(partAt({650, 520}), nullptr);
    EXPECT_TRUE(pageValid());
}

TEST_F(placingSession, MarkersConnectToPinsAndWiresOrKeepFloating) {
    // A voltage marker on the corner of the wire IN gets a label of its own.
    pointAt({100, 100});
    commands.run(*act, cmd::markVoltage);
    EXPECT_EQ(st().mode, actmode::placeMarkers);
    EXPECT_EQ(host.prompt, "Connect to a pin or wire");
    clickAt({100, 100});
    ASSERT_EQ(itemsOf(pg().markers).size(), 1u);
    EXPECT_EQ(valueOf(itemsOf(pg().markers)[0], akLABEL).rfind("MARKER", 0), 0u);
    // Away from any wire or pin: refused in the placement's words, still floating.
    clickAt({700, 700});
    EXPECT_EQ(errorReporter::takeLastShown(), "Node markers must be placed on a device pin or wire");
    EXPECT_EQ(st().mode, actmode::placeMarkers);
    EXPECT_EQ(st().selection.items.size(), 1u);
    EXPECT_EQ(itemsOf(pg().markers).size(), 1u);
    commands.run(*act, cmd::cancel);
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_TRUE(pageValid());

    // A current marker away from any device pin.
    commands.run(*act, cmd::markCurrent);
    clickAt({700, 700});
    EXPECT_EQ(errorReporter::takeLastShown(),
              "Current markers must be placed on a 2,3 or 4 terminal Zuduzi device");
    EXPECT_EQ(st().mode, actmode::placeMarkers);
    EXPECT_EQ(itemsOf(pg().markers).size(), 1u);
    commands.run(*act, cmd::cancel);

    // Mark Advanced offers the marker symbols alone.
    host.part = "vdiffMarker";
    commands.run(*act, cmd::markAdvanced);
    EXPECT_EQ(host.offered, (std::vector<std::string>{"iMarker", "nodeMarker", "vdiffMarker"}));
    EXPECT_EQ(st().mode, actmode::placeMarkers);
    EXPECT_EQ(st().markerSide, 1);
    commands.run(*act, cmd::cancel);

    // The marker commands refuse a missing symbol and one that is no marker.
    const std::string nameWas = cfg::nodeMarkerName.c_str();
    for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
             {"NOSUCH", "Check your libraries. Marker symbol missing: NOSUCH"},
             {"R", "The symbol must be a marker type symbol:  R"}}) {
        cfg::nodeMarkerName.set(name.c_str());
        commands.run(*act, cmd::markVoltage);
        EXPECT_EQ(errorReporter::takeLastShown(), message);
        EXPECT_EQ(st().mode, actmode::idle);
    }
    cfg::nodeMarkerName.set(nameWas.c_str());

    // Saved, the marker is a part line of its symbol.
    EXPECT_NE(savedPage().find(" nodeMarker 100 100 "), std::string::npos);
}

TEST_F(placingSession, DifferentialMarkerSidesShareTheNetName) {
    commands.run(*act, cmd::markDifferential);
    EXPECT_EQ(host.prompt, "Connect first side to a pin or wire");
    EXPECT_EQ(st().markerSide, 1);
    clickAt({100, 100});
    EXPECT_EQ(host.prompt, "Connect second side to a pin or wire");
    EXPECT_EQ(st().markerSide, 0);
    // A second side off every wire is refused and stays the one to place.
    clickAt({700, 700});
    EXPECT_EQ(st().markerSide, 0);
    errorReporter::takeLastShown();
    clickAt({340, 100});
    EXPECT_EQ(host.prompt, "Connect first side to a pin or wire");
    EXPECT_EQ(st().markerSide, 1);
    commands.run(*act, cmd::cancel);
    const std::vector<schitem*> sides = itemsOf(pg().markers);
    ASSERT_EQ(sides.size(), 2u);
    const schitem* first = *(*sides[0]->getPos() == zpoint{100, 100} ? &sides[0] : &sides[1]);
    const schitem* second = first == sides[0] ? sides[1] : sides[0];
    EXPECT_EQ(valueOf(first, akNODE), "+");
    EXPECT_EQ(valueOf(second, akNODE), "-");
    EXPECT_EQ(valueOf(second, akLABEL), valueOf(first, akLABEL));
    EXPECT_EQ(valueOf(first, akLABEL).rfind("DIFF", 0), 0u);
    EXPECT_TRUE(pageValid());

    // Moved together, the two sides announce their common trace once; one side alone does too.
    ipcSched& link = ipcSched::instance();
    link.takeHandedOn();
    for (const size_t selected : {2u, 1u}) {
        act->deselectAll();
        for (size_t i = 0; i < selected; ++i)
            st().selection.selectItem(sides[i]);
        act->followMovedMarkers();
        const std::vector<std::string> sent = link.takeHandedOn();
        ASSERT_EQ(sent.size(), 1u) << selected << " " << errorReporter::takeLastShown();
        EXPECT_EQ(sent[0].rfind("Trace Add\nV(", 0), 0u) << sent[0];
    }

    // Without its second side the first one sends no trace, and says why (the box was empty).
    act->deselectAll();
    st().selection.selectItem(const_cast<schitem*>(second));
    commands.run(*act, cmd::del);
    ASSERT_EQ(itemsOf(pg().markers).size(), 1u);
    link.takeHandedOn();
    errorReporter::takeLastShown();
    st().selection.selectItem(itemsOf(pg().markers)[0]);
    act->followMovedMarkers();
    EXPECT_TRUE(link.takeHandedOn().empty());
    EXPECT_EQ(errorReporter::takeLastShown(), "The other side of the marker pair is missing");
}

TEST_F(placingSession, MovedDeletedAndUndoneMarkersKeepTheirTracesInStep) {
    commands.run(*act, cmd::markVoltage);
    doubleClickAt({100, 100});
    ASSERT_EQ(itemsOf(pg().markers).size(), 1u);
    ipcSched& link = ipcSched::instance();
    EXPECT_TRUE(link.takeHandedOn().empty()) << "placing alone asks nothing of the viewer";
    errorReporter::takeLastShown();

    // Dropped on the wire's other corner, R6's pin 1: the new trace is added.
    schitem* m = itemsOf(pg().markers)[0];
    st().selection.selectItem(m);
    dragSelectionTo(*m->getPos(), {100, 200});
    ASSERT_EQ(itemsOf(pg().markers).size(), 1u);
    m = itemsOf(pg().markers)[0];
    EXPECT_EQ(*m->getPos(), (zpoint{100, 200}));
    std::vector<std::string> sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u) << errorReporter::takeLastShown();
    EXPECT_EQ(sent[0], "Trace Add\nR6:1\n" + sch().root()->filePath + "\nOK\n")
        << "the marker now sits on R6's pin";
    EXPECT_NE(sent[0].find(file.filename().string()), std::string::npos);

    // A PROBEVAR naming an old trace: the next drop (back onto the wire IN) replaces it.
    auto* probe = dynamic_cast<marker*>(m);
    ASSERT_NE(probe, nullptr);
    attribute* var = probe->attrs->findByKind(akPROBEVAR);
    ASSERT_NE(var, nullptr);
    var = probe->attrs->privatize(var);
    var->setValue("V(OLD);;RED");
    st().selection.selectItem(m);
    dragSelectionTo({100, 200}, {100, 100});
    sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "Trace Replace\nV(OLD);;RED\nIN\n" + sch().root()->filePath + "\nOK\n");
    m = itemsOf(pg().markers)[0];
    EXPECT_EQ(valueOf(m, akPROBEVAR), "") << "the old trace name is spent";
    // The next drop, onto C1's pin, adds the trace afresh.
    st().selection.selectItem(m);
    dragSelectionTo({100, 100}, {200, 100});
    m = itemsOf(pg().markers)[0];
    sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "Trace Add\nC1:1\n" + sch().root()->filePath + "\nOK\n");

    // Deleted: its trace is selected and deleted in one batch; undo announces it again.
    act->deselectAll();
    st().selection.selectItem(m);
    commands.run(*act, cmd::del);
    EXPECT_TRUE(itemsOf(pg().markers).empty());
    sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "Trace Select\nC1:1\n" + sch().root()->filePath + "\nEdit Delete\n");
    // Undo brings the marker back, its PROBEVAR renewed by the page: the trace is announced again.
    commands.run(*act, cmd::undo);
    ASSERT_EQ(itemsOf(pg().markers).size(), 1u);
    sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "Trace Replace\nC1:1\nC1:1\n" + sch().root()->filePath + "\nOK\n");
    EXPECT_TRUE(pageValid());
}

TEST_F(placingSession, RepeatWithAutoRepeatCopiesTheGraphicDrawnLast) {
    const size_t before = visibleItems(pg().graphics).size();
    commands.run(*act, cmd::drawBox);
    click({600, 400});
    pointAt({700, 460});
    click({700, 460});
    ASSERT_EQ(visibleItems(pg().graphics).size(), before + 1);
    const int32_t level = pg().undoLevel;

    autoRepeatBy(0, 100);
    commands.run(*act, cmd::repeat);
    commands.run(*act, cmd::repeat);
    ASSERT_EQ(visibleItems(pg().graphics).size(), before + 3) << "each Repeat puts a copy down at once";
    EXPECT_EQ(st().mode, actmode::idle);
    std::set<std::pair<int32_t, int32_t>> corners;
    std::set<uint32_t> ids;
    for (schitem* g : visibleItems(pg().graphics)) {
        zbox b{};
        g->getGraphic()->getBox(b);
        b.normalize();
        corners.insert({b.x1, b.y1});
        ids.insert(g->id);
    }
    for (int32_t y : {400, 500, 600})
        EXPECT_EQ(corners.count({600, y}), 1u) << "a box at (600, " << y << ")";
    EXPECT_EQ(ids.size(), visibleItems(pg().graphics).size()) << "every copy has an id of its own";
    ASSERT_EQ(st().selection.items.size(), 1u) << "the last copy is selected";
    EXPECT_EQ(pg().undoLevel, level + 2) << "one edit each";
    EXPECT_NE(savedPage().find("600 600"), std::string::npos);

    // A copy that would leave the sheet is refused; nothing is placed.
    autoRepeatBy(0, 40000);
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(errorReporter::takeLastShown(),
              "Placement not done. Items were about to be placed off the page.");
    EXPECT_EQ(visibleItems(pg().graphics).size(), before + 3);
    // Undone, the copy repeated last is gone; a Repeat then copies nothing that is not there.
    commands.run(*act, cmd::undo);
    commands.run(*act, cmd::undo);
    commands.run(*act, cmd::undo);
    EXPECT_EQ(visibleItems(pg().graphics).size(), before);
    autoRepeatBy(0, 100);
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(visibleItems(pg().graphics).size(), before);
    EXPECT_TRUE(pageValid());
}

TEST_F(placingSession, TheMarkerColourBoxColoursTheSelectedMarkersInOneEdit) {
    commands.run(*act, cmd::markVoltage);
    doubleClickAt({100, 100});
    ASSERT_EQ(itemsOf(pg().markers).size(), 1u);
    ipcSched& link = ipcSched::instance();
    link.takeHandedOn();
    schitem* m = itemsOf(pg().markers)[0];
    const int levelBefore = pg().undoLevel;

    // Nothing selected, or only items that are no markers: nothing changes.
    act->deselectAll();
    EXPECT_EQ(commands.setSelectedMarkerColor(*act, "RED", 0x0000ff), 0);
    st().selection.selectItem(itemsOf(pg().parts)[0]);
    EXPECT_EQ(commands.setSelectedMarkerColor(*act, "RED", 0x0000ff), 0);
    EXPECT_EQ(pg().undoLevel, levelBefore);
    EXPECT_EQ(valueOf(m, akCOLOR), "(none)");

    st().selection.selectItem(m);
    EXPECT_EQ(commands.setSelectedMarkerColor(*act, "RED", 0x0000ff), 0);
    m = itemsOf(pg().markers)[0];
    EXPECT_EQ(valueOf(m, akCOLOR), "RED");
    EXPECT_TRUE(st().selection.contains(m)) << "the coloured version stays selected";
    const std::vector<std::string> sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("RED"), std::string::npos) << sent[0];
    EXPECT_NE(savedPage().find("COLOR=RED"), std::string::npos);

    // "None" takes the colour away; Undo brings it back.
    act->deselectAll();
    st().selection.selectItem(m);
    commands.setSelectedMarkerColor(*act, "none", 0);
    EXPECT_EQ(valueOf(itemsOf(pg().markers)[0], akCOLOR), "(none)");
    commands.run(*act, cmd::undo);
    EXPECT_EQ(valueOf(itemsOf(pg().markers)[0], akCOLOR), "RED");
    EXPECT_TRUE(pageValid());
}

TEST_F(placingSession, ShowSelectedShowAllAndClearAllAnswerForEveryMarker) {
    commands.run(*act, cmd::markVoltage);
    clickAt({100, 100});
    doubleClickAt({340, 100});
    ASSERT_EQ(itemsOf(pg().markers).size(), 2u);
    EXPECT_TRUE(pageValid());
    ipcSched& link = ipcSched::instance();
    link.takeHandedOn();
    const std::string tail = "\n" + sch().root()->filePath + "\n";

    // Show Selected: one batch with the traces of the selected markers.
    act->deselectAll();
    st().selection.selectItem(itemsOf(pg().markers)[0]);
    commands.run(*act, cmd::showSelectedMarkers);
    std::vector<std::string> sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(sent[0].size() - 3), "OK\n");
    EXPECT_EQ(sent[0].find("Trace Add\n", 10), std::string::npos) << "one marker, one trace";
    EXPECT_EQ(host.prompt, "");

    // Show All: one batch with the trace of every marker of the design.
    commands.run(*act, cmd::showAllMarkers);
    sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "Trace Add\nIN" + tail + "Trace Add\nR1:2" + tail + "OK\n");

    // Clear All: every marker goes with its trace in one delete batch; Undo brings them back.
    commands.run(*act, cmd::clearMarkers);
    EXPECT_TRUE(itemsOf(pg().markers).empty());
    EXPECT_TRUE(st().selection.items.empty());
    sent = link.takeHandedOn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "Trace Select\nIN" + tail + "Trace Select\nR1:2" + tail + "Edit Delete\n");
    EXPECT_TRUE(pageValid());
    EXPECT_EQ(savedPage().find("nodeMarker"), std::string::npos);
    commands.run(*act, cmd::undo);
    EXPECT_EQ(itemsOf(pg().markers).size(), 2u);
    // Nothing left to clear: no batch at all.
    commands.run(*act, cmd::redo);
    link.takeHandedOn();
    commands.run(*act, cmd::clearMarkers);
    EXPECT_TRUE(link.takeHandedOn().empty());
}

TEST(ipcSchedBatch, ALongBatchIsHandedOnInPiecesAndAnEmptyOneNotAtAll) {
    ipcSched& link = ipcSched::instance();
    link.takeHandedOn();
    link.beginBatch();
    link.endTraceBatch();
    link.beginBatch();
    link.endTraceDeleteBatch();
    EXPECT_TRUE(link.takeHandedOn().empty());
    link.beginBatch();
    for (int i = 0; i < 40; ++i)
        link.traceAdd("V(NET" + std::to_string(i) + ")", "/tmp/design.sch", i % 2 ? "BLUE" : "");
    link.endTraceBatch();
    const std::vector<std::string> sent = link.takeHandedOn();
    ASSERT_GE(sent.size(), 2u);
    std::string all;
    for (const std::string& batch : sent) {
        EXPECT_LE(batch.size(), 999u + 3u);
        EXPECT_EQ(batch.substr(batch.size() - 3), "OK\n");
        all += batch;
    }
    EXPECT_NE(all.find("Trace Add\nV(NET1);;BLUE\n/tmp/design.sch\n"), std::string::npos);
    EXPECT_NE(all.find("Trace Add\nV(NET39);;BLUE\n"), std::string::npos);
    std::string name, suffix;
    ipcSched::splitNameSuffix("V(A);;RED;;X", name, suffix);
    EXPECT_EQ(name, "V(A)");
    EXPECT_EQ(suffix, "RED;;X");
    ipcSched::splitNameSuffix("V(A)", name, suffix);
    EXPECT_EQ(suffix, "");
}

} // namespace
} // namespace capture
