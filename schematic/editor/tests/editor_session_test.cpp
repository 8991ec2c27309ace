// An editing session without a display: a copy of the example open in a view on the image back
// end, driven by mouse and key input through the window's input decoding. Each step is checked
// in the model, and the saved file is read back.
#include "editor_session.h"

namespace capture {
namespace {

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
        EXPECT_EQ(commands.run(*act, editcmd::save), true);
        return readText(file);
    }());
    EXPECT_NE(moved.find("part 3 R 300 60 h"), std::string::npos) << moved;

    ASSERT_EQ(act->getState()->selection.items.size(), 1u) << "the moved part stays selected";
    commands.run(*act, editcmd::rotate);
    r1 = partWithId(3);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->getRotation(), 900);
    EXPECT_TRUE(pageValid());

    commands.run(*act, editcmd::del);
    EXPECT_EQ(partWithId(3), nullptr);
    EXPECT_TRUE(pageValid());

    commands.run(*act, editcmd::undo);
    ASSERT_NE(partWithId(3), nullptr);
    EXPECT_EQ(partWithId(3)->getRotation(), 900);
    commands.run(*act, editcmd::undo);
    EXPECT_EQ(partWithId(3)->getRotation(), 0);
    EXPECT_EQ(partWithId(3)->position, (zpoint{300, 60}));
    commands.run(*act, editcmd::redo);
    EXPECT_EQ(partWithId(3)->getRotation(), 900);
    EXPECT_TRUE(pageValid());

    commands.run(*act, editcmd::save);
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
        commands.run(*act, editcmd::undo);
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
