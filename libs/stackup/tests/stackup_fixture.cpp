/*
 * Builds small designs in the real board database for the stackup tests and drives the editor
 * without a window. Creating a design first binds the database once per program, then replaces a
 * design of the same name and sets the layer flags; the track and layer helpers work on whichever
 * design is active, so a design has to be created before they are called. An editor run queues one
 * script on the scripted host and lets the host carry it out. Message boxes raised on the way can
 * be caught by a recorder that replaces the process-wide sink for its lifetime.
 */
#include "stackup_fixture.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"
#include "platform/message_box.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace stackuptest {

using boarddb::getField;
using boarddb::LevRec;
using boarddb::setField;

// The binding runs in the initialiser of a static, so it happens on the first call only and its
// result is kept: after a failure each later call reports it again. The function returns void
// because ASSERT_TRUE needs that.
void bindBoardDb() {
    static const bool bound = [] {
        // The folder is static so that it stays alive as the database's work folder until the
        // program ends, not just until the lambda returns.
        static tsn::test::TempDir work("stackup-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("-b");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "stackup_tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

uint8_t newDesign(const std::string& name, int planes, int inner) {
    bindBoardDb();
    // Tests reuse names, for instance GEN once per seed, so an older design of that name is
    // deleted first to start from fresh records.
    if (FindDatabaseName(name.c_str()) != 0)
        DeleteNamedDatabase(name.c_str());
    CreateDatabase(name.c_str());
    DbInit();
    DbRec h;
    DbGet(&h);
    h.displayUnit = DisplayMils;
    DbPut(&h);
    for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
        uint8_t r[LevRec::size];
        LevGet(lev, r);
        // Layers above 16 keep this value. With one plane and one inner layer, 3 is a plane, 4 is
        // unused, 5 is routing and 6 to 16 are unused.
        int16_t flags = boarddb::LevFlagNoReference4;
        if (lev <= 2)
            flags = boarddb::LevFlagRouting;
        else if (lev <= 4)
            flags = lev - 2 <= planes ? boarddb::LevFlagPlane : boarddb::LevFlagNoReference20;
        else if (lev <= 16)
            flags = lev - 4 <= inner ? boarddb::LevFlagRouting : boarddb::LevFlagNoReference20;
        // Only the flags are replaced in the record that was read, so names and other defaults
        // from DbInit stay.
        setField(r, LevRec::flags, flags);
        LevPut(lev, r);
    }
    return GetActiveDatabase();
}

int32_t addTrack(int32_t layer, int32_t net) {
    // The counter is never reset, so net and component names stay distinct across calls and
    // designs. A call uses three numbers when it makes its own net, otherwise two.
    static int32_t made = 0;
    // The one-pin footprint is looked up by name and built on the first track of a design; later
    // tracks in that design share it. Its padstack must exist before the pad can refer to it by
    // id.
    int32_t footprint = SymFind("TRACKEND");
    if (footprint == 0) {
        std::vector<uint8_t> thru(boarddb::ThruRec::size);
        for (int32_t lev : {1, 2}) {
            uint8_t* pad = boarddb::element(thru.data(), boarddb::ThruRec::pads, lev);
            boarddb::setBox(pad, boarddb::ThruPad::extents, {900, 900, 900, 900});
            setField(pad, boarddb::ThruPad::shape, boarddb::ThruShapeRound);
        }
        setField(thru.data(), boarddb::ThruRec::name, int32_t(NameCreate("TRACKPAD")));
        const int32_t padstack = ThruCreate();
        ThruPut(padstack, thru.data());
        std::vector<uint8_t> sym(size_t(boarddb::SymRec::sizeFor(1)));
        setField(sym.data(), boarddb::SymRec::name, int32_t(NameCreate("TRACKEND")));
        setField(sym.data(), boarddb::SymRec::padCount, int16_t(1));
        uint8_t* pad = boarddb::element(sym.data(), boarddb::SymRec::pads, 0);
        setField(pad, boarddb::SymPad::pinName, int32_t(NameCreate("1")));
        setField(pad, boarddb::SymPad::padstack, int16_t(padstack));
        footprint = SymCreate();
        SymPut(footprint, sym.data());
    }
    if (net == 0) {
        net = NetCreate();
        uint8_t n[boarddb::NetRec::size];
        NetGet(net, n);
        setField(n, boarddb::NetRec::name, int32_t(NameCreate(("TRK" + std::to_string(++made)).c_str())));
        NetPut(net, n);
    }
    int32_t comps[2];
    for (int32_t k = 0; k < 2; ++k) {
        uint8_t c[boarddb::CompRec::size] = {};
        setField(c, boarddb::CompRec::name, int32_t(NameCreate(("T" + std::to_string(++made)).c_str())));
        setField(c, boarddb::CompRec::x, 6000 * (made % 50));
        setField(c, boarddb::CompRec::y, 6000 * k + 60000);
        setField(c, boarddb::CompRec::footprint, int16_t(footprint));
        comps[k] = CompCreate();
        CompPut(comps[k], c);
    }
    std::vector<uint8_t> r(boarddb::ConnRec::bufferSize, 0);
    setField(r.data(), boarddb::ConnRec::net, int16_t(net));
    setField(r.data(), boarddb::ConnRec::fromComp, int16_t(comps[0]));
    setField(r.data(), boarddb::ConnRec::fromPin, int16_t(1));
    setField(r.data(), boarddb::ConnRec::toComp, int16_t(comps[1]));
    setField(r.data(), boarddb::ConnRec::toPin, int16_t(1));
    setField(r.data(), boarddb::ConnRec::cornerCount, int16_t(2));
    for (int32_t k = 0; k < 2; ++k) {
        uint8_t* e = boarddb::element(r.data(), boarddb::ConnRec::corners, k);
        setField(e, boarddb::ConnCorner::x, 6000 * (made % 50));
        setField(e, boarddb::ConnCorner::y, 6000 * k + 60000);
        // A segment's layer and width are stored in the corner where it starts, so the last corner
        // carries 0 for both. Layer 0 also gives width 0, which leaves the connection unrouted.
        setField(e, boarddb::ConnCorner::layer, uint8_t(k == 0 ? layer : 0));
        setField(e, boarddb::ConnCorner::width, k == 0 && layer ? 480 : 0);
    }
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

int16_t layerFlags(int32_t lev) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    return getField(r, LevRec::flags);
}

std::string layerNick(int32_t lev) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    // The record holds a name id, not text, so it is resolved through the name table.
    return NameStr(NameId(getField(r, LevRec::nickname)));
}

std::string layerName(int32_t lev) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    return NameStr(NameId(getField(r, LevRec::name)));
}

std::vector<std::string> stackOf(const stackup::CLayerStackEditor& editor) {
    std::vector<std::string> out;
    for (const auto& c : editor.stackComp())
        out.push_back(std::to_string(c->kind()) + ":" + c->nickName());
    return out;
}

bool runEditorOnce(stackup::ScriptedStackupHost& host,
                   const std::function<bool(stackup::CLayerStackEditor&)>& script) {
    stackup::CLayerStackEditor editor(&host);
    editor.setMode(1);
    // The script must be queued before the host runs the editor. A host can serve several runs,
    // since each call adds exactly one script.
    host.editorScripts.push_back(script);
    return host.runEditor(editor);
}

namespace {
// There is a single slot for the replaced sink, so only one recorder may live at a time.
platform::MessageBoxSink savedSink;
}

BoxRecorder::BoxRecorder() {
    // The sink holds a pointer to this recorder, so the object must stay where it was constructed
    // until its destructor puts the old sink back.
    savedSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        // Each box takes the first queued answer. Once the queue is empty, boxes get the
        // unattended answer, and their text is recorded in both cases.
        if (!answers.empty()) {
            const int a = answers.front();
            answers.erase(answers.begin());
            return platform::MbResult(a);
        }
        return platform::unattendedAnswer(r);
    });
}

BoxRecorder::~BoxRecorder() {
    platform::setMessageBoxSink(savedSink);
}

} // namespace stackuptest
