// An editing session without a display: a copy of the example open in a view on the image back
// end, driven by mouse and key input through the window's input decoding. Each step is checked
// in the model, and the saved file is read back.
#include "editor_session.h"

#include "capture/commands.h"

namespace capture {
namespace {

bool holds3(schAct& act) {
    for (schitem* item : act.getState()->selection.items)
        if (item->id == 3)
            return true;
    return false;
}

TEST_F(editorSession, ClickDragRotateDeleteUndoRedoAndSave) {
    cfg::rubberband.value = 1;
    cfg::orthogonal.value = 0;
    // R1 (id 3) at (300, 100), pins at (300, 100) and (340, 100), with wires on both pins.
    click({320, 100});
    ASSERT_EQ(act->getState()->selection.items.size(), 1u);
    EXPECT_EQ(act->getState()->selection.items[0]->id, 3u);
    EXPECT_EQ(act->getState()->mode, actmode::idle);

    dragFromTo({320, 100}, {320, 60});
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    epart* r1 = partWithId(3);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->position, (zpoint{300, 60}));
    EXPECT_TRUE(segmentEndsAt({300, 60})) << "the wire on the left pin follows it";
    EXPECT_TRUE(segmentEndsAt({340, 60})) << "the wire on the right pin follows it";
    EXPECT_TRUE(pageValid());
    const std::string moved = firstPageText([&] {
        EXPECT_EQ(commands.run(*act, cmd::save), true);
        return readText(file);
    }());
    EXPECT_NE(moved.find("part 3 R 300 60 h"), std::string::npos) << moved;

    ASSERT_EQ(act->getState()->selection.items.size(), 1u) << "the moved part stays selected";
    commands.run(*act, cmd::rotate);
    r1 = partWithId(3);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->getRotation(), 900);
    EXPECT_TRUE(pageValid());

    commands.run(*act, cmd::del);
    EXPECT_EQ(partWithId(3), nullptr);
    EXPECT_TRUE(pageValid());

    commands.run(*act, cmd::undo);
    ASSERT_NE(partWithId(3), nullptr);
    EXPECT_EQ(partWithId(3)->getRotation(), 900);
    commands.run(*act, cmd::undo);
    EXPECT_EQ(partWithId(3)->getRotation(), 0);
    EXPECT_EQ(partWithId(3)->position, (zpoint{300, 60}));
    commands.run(*act, cmd::redo);
    EXPECT_EQ(partWithId(3)->getRotation(), 900);
    EXPECT_TRUE(pageValid());

    commands.run(*act, cmd::save);
    const std::string saved = firstPageText(readText(file));
    EXPECT_NE(saved.find("part 3 R 300 60 v"), std::string::npos) << saved;

    // The file read again shows the part where it was left.
    CVschedDoc reopened;
    doc.OnCloseDocument();
    ASSERT_TRUE(reopened.OnOpenDocument(file.string()));
    page* again = nullptr;
    ASSERT_EQ(reopened.getSchematic()->loadPage(1, &again, 0), 0);
    auto* r1Again = dynamic_cast<epart*>(again->findItemById(3));
    ASSERT_NE(r1Again, nullptr);
    EXPECT_EQ(r1Again->position, (zpoint{300, 60}));
    EXPECT_EQ(r1Again->getRotation(), 900);
}

// R pressed while R1 was being dragged turned the dragged part but kept the drag's wire group
// built for the unturned pins: the drop saved R1 vertical with its VCC wire still ending where
// pin 2 had been, and R1.2 left the VCC net. Each pin now ends a wire after the drop, with or
// without a box around the part, in either wire mode; the saved file reads back the same.
TEST_F(editorSession, ATurnDuringADragKeepsTheWiresOnThePins) {
    struct turnCase {
        int orthogonal;
        bool boxed;
    } const cases[] = {{0, false}, {1, false}, {0, true}, {1, true}};
    for (const turnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.orthogonal) + (c.boxed ? " boxed" : " clicked"));
        cfg::rubberband.value = 1;
        cfg::orthogonal.value = c.orthogonal;
        if (c.boxed)
            dragFromTo({290, 80}, {350, 120});
        else
            click({320, 100});
        ASSERT_TRUE(holds3(*act));
        const zpoint a = device({320, 100}), b = device({320, 70}), end = device({340, 60});
        input->onLButtonDown(a.x, a.y, keyflag::left);
        input->onMouseMove(a.x, a.y - 3, keyflag::left);
        input->onMouseMove(b.x, b.y, keyflag::left);
        commands.run(*act, cmd::rotate);
        EXPECT_EQ(act->getState()->mode, actmode::dragSelection) << "the drag goes on";
        input->onMouseMove(end.x, end.y, keyflag::left);
        input->onLButtonUp(end.x, end.y, 0);
        epart* r1 = partWithId(3);
        ASSERT_NE(r1, nullptr);
        EXPECT_EQ(r1->getRotation(), 900);
        for (int i = 0; i < 2; ++i) {
            zpoint pin{};
            r1->pinPosition(i, &pin);
            EXPECT_TRUE(segmentEndsAt(pin)) << "pin " << i + 1 << " at " << pin.x << "," << pin.y;
        }
        EXPECT_TRUE(pageValid());
        ASSERT_TRUE(commands.run(*act, cmd::save));
        schematic reopened;
        ASSERT_EQ(reopened.load(file.string().c_str()), 0);
        page* again = nullptr;
        ASSERT_EQ(reopened.loadPage(1, &again, 0), 0);
        auto* saved = dynamic_cast<epart*>(again->findItemById(3));
        ASSERT_NE(saved, nullptr);
        for (int i = 0; i < 2; ++i) {
            zpoint pin{};
            saved->pinPosition(i, &pin);
            bool ends = false;
            for (schitem* w : visibleItems(again->wires))
                if (copper* cu = w->getCopper())
                    for (segment* sg : cu->liveSegments())
                        ends = ends || sg->hasEnd(pin);
            EXPECT_TRUE(ends) << "saved pin " << i + 1;
        }
        // Back to the example for the next case.
        for (int step = 0; step < 10 && pg().undoLevel > 1; ++step)
            commands.run(*act, cmd::undo);
        act->deselectAll();
    }
}

// A box around R1 and its wire ends turned and then dragged in orthogonal mode: a piece of wire
// split off in the drag and emptied again in the same edit made a twin of the wire it came
// from, so the page held that wire and its twin at one level. Each step now leaves a sound
// page, and Undo takes the page back to the file's text step by step.
TEST_F(editorSession, ATurnedBoxDraggedInOrthogonalModeKeepsThePageSound) {
    cfg::rubberband.value = 1;
    cfg::orthogonal.value = 1;
    ASSERT_TRUE(commands.run(*act, cmd::save));
    const std::string original = firstPageText(readText(file));
    dragFromTo({290, 80}, {350, 120});
    commands.run(*act, cmd::rotate);
    EXPECT_TRUE(pageValid());
    ASSERT_TRUE(commands.run(*act, cmd::save));
    const std::string turned = firstPageText(readText(file));
    dragFromTo({320, 100}, {340, 60});
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::undo);
    EXPECT_TRUE(pageValid());
    ASSERT_TRUE(commands.run(*act, cmd::save));
    EXPECT_EQ(firstPageText(readText(file)), turned);
    commands.run(*act, cmd::undo);
    ASSERT_TRUE(commands.run(*act, cmd::save));
    // The same lines; the title block, which the turn did not touch, may come back later in its
    // list.
    const auto sortedLines = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(sortedLines(firstPageText(readText(file))), sortedLines(original));
}

TEST_F(editorSession, DraggedWiresStayConnectedInEitherWireMode) {
    for (const int orthogonal : {1, 0}) {
        SCOPED_TRACE(orthogonal);
        cfg::rubberband.value = 1;
        cfg::orthogonal.value = orthogonal;
        click({320, 100});
        dragFromTo({320, 100}, {350, 40});
        epart* r1 = partWithId(3);
        ASSERT_NE(r1, nullptr);
        EXPECT_EQ(r1->position, (zpoint{330, 40}));
        EXPECT_TRUE(segmentEndsAt({330, 40}));
        EXPECT_TRUE(segmentEndsAt({370, 40}));
        EXPECT_TRUE(pageValid());
        const int32_t levelAfterDrag = pg().undoLevel;
        commands.run(*act, cmd::undo);
        EXPECT_EQ(pg().undoLevel, levelAfterDrag - 1);
        EXPECT_EQ(partWithId(3)->position, (zpoint{300, 100}));
        EXPECT_TRUE(pageValid());
    }
}

TEST_F(editorSession, WithoutTheRubberBandOnlyTheSelectionMoves) {
    cfg::rubberband.value = 0;
    click({320, 100});
    dragFromTo({320, 100}, {320, 60});
    EXPECT_EQ(partWithId(3)->position, (zpoint{300, 60}));
    EXPECT_FALSE(segmentEndsAt({300, 60}));
    EXPECT_TRUE(segmentEndsAt({300, 100})) << "the wires stay where they were";
    EXPECT_TRUE(pageValid());
}

} // namespace
} // namespace capture
