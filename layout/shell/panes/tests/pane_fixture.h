#pragma once
// The panes over the shell's frame without a window: a copy of the flow's board opened in it,
// message boxes recorded, and the records read back through BoardDb's own calls.
#include "shell_fixture.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/properties_bar.h"

#include "pcb/file_commands.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/sym_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"

#include <string>
#include <vector>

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
    // The connection's end at the part is where the part's pad stands.
    static void expectConnectionAtPad(int part, int conn) {
        std::vector<uint8_t> k(boarddb::ConnRec::bufferSize);
        ConnGet(conn, k.data());
        const bool fromHere = boarddb::getField(k.data(), boarddb::ConnRec::fromComp) == part;
        const int pin = boarddb::getField(k.data(), fromHere ? boarddb::ConnRec::fromPin : boarddb::ConnRec::toPin);
        uint8_t rec[boarddb::CompRec::size] = {}, pad[boarddb::SymPad::size] = {};
        CompGet(part, rec);
        SymGetPad(rec, pin, pad);
        const int n = boarddb::getField(k.data(), boarddb::ConnRec::cornerCount);
        const uint8_t* end = boarddb::element(k.data(), boarddb::ConnRec::corners, fromHere ? 0 : n - 1);
        EXPECT_EQ(boarddb::getField(end, boarddb::ConnCorner::x), boarddb::getField(pad, boarddb::SymPad::x))
            << "connection " << conn << " of part " << part;
        EXPECT_EQ(boarddb::getField(end, boarddb::ConnCorner::y), boarddb::getField(pad, boarddb::SymPad::y))
            << "connection " << conn << " of part " << part;
    }
    // Installs every open level, as a click out of the pane or a save does.
    void commit() { frame->commitEdit(); }
    // What the main window does when it is next idle: the frame's one refresh shows every pane
    // what a pick or an edit left in the design and the working set.
    void idle() { frame->followDesign(); }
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
