#pragma once
// The panes over the shell's frame without a window: a copy of the flow's board opened in it,
// message boxes recorded, and the records read back through BoardDb's own calls.
#include "shell_fixture.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/properties_bar.h"

#include "pcb/file_commands.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"

#include <string>

namespace pcbpanes {

struct PaneFixture : pcbshell::ShellFixture {
    void openBoard() { ASSERT_EQ(open(board()), 1); }
    static std::string compName(int id) {
        uint8_t rec[boarddb::CompRec::size] = {};
        CompGet(id, rec);
        return NameStr(NameId(boarddb::getField(rec, boarddb::CompRec::name)));
    }
    static std::string compValue(int id) {
        uint8_t rec[boarddb::CompRec::size] = {};
        CompGet(id, rec);
        return NameStr(NameId(boarddb::getField(rec, boarddb::CompRec::value)));
    }
    template <class T> static T comp(int id, boarddb::RecField<T> f) {
        uint8_t rec[boarddb::CompRec::size] = {};
        CompGet(id, rec);
        return boarddb::getField(rec, f);
    }
    // Installs every open level, as a click out of the pane or a save does.
    void commit() { frame->commitEdit(); }
};

// The properties bar told of the frame's changes, as the main window has it.
struct BarFixture : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        pcb::setBeforeSaveHook(pcb::panes::commitPendingEdits);
        frame->setPane(pcb::Pane::PropertiesBar, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                bar.onCommand(wParam);
        });
    }
    void TearDown() override {
        frame->setPane(pcb::Pane::PropertiesBar, nullptr);
        pcb::setBeforeSaveHook(nullptr);
        PaneFixture::TearDown();
    }
    // The index of the bar's item with the number.
    size_t item(int field) const {
        for (size_t i = 0; i < bar.items().size(); ++i)
            if (bar.items()[i].cell.field == field)
                return i;
        ADD_FAILURE() << "no item " << field;
        return 0;
    }
    pcb::panes::CPropertiesBar bar;
};

} // namespace pcbpanes
