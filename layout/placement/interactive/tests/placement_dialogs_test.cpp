// The circular array and part selection filter dialogs through the scripted host: what the
// fields give, what they refuse (the dialog stays open, nothing changes), and the work OK does.
#include "place_session.h"

#include "pcb/edit/edit_dialogs.h"
#include "pcb/footprints/footprint_browser.h"
#include "pcb/footprints/library_session.h"
#include "pcb/placement/interactive/placement_dialogs.h"

#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/units.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

namespace placetest {
namespace {

namespace actl = pcb::place::arrayctl;
namespace fctl = pcb::place::filterctl;

// Each test queues a callback in the host's scripts, which plays the user on the edit form, then
// opens the dialog by command 30148, command 30212 or CircArrayRun. The script runs while the
// dialog is open, so it can also press buttons such as Browse. The results are then read back from
// the active board database, the edit store and the host's list of refusals. The script has to be
// queued before the command that opens the dialog.
class PlacementDialogs : public PlaceSession {
protected:
    // Scripts and refusals live in the host that scriptedEditDialogHost() returns, not in the
    // fixture. A script left over when a test stops early would otherwise still be queued for the
    // next dialog.
    void TearDown() override {
        dialogs().scripts.clear();
        dialogs().refusals.clear();
        PlaceSession::TearDown();
    }
    pcb::ScriptedEditDialogHost& dialogs() { return pcb::scriptedEditDialogHost(); }
    // Gives the name of the symbol record the part points at. If that is a private copy, the
    // copy's own name comes back; unlike baseOf, this does not follow SymRec::original.
    std::string footprintOf(const char* part) {
        uint8_t c[CompRec::size], head[SymRec::storedHeadSize] = {};
        CompGet(comp(part), c);
        SymGetHeader(getField(c, CompRec::footprint), head);
        return NameStr(getField(head, SymRec::name));
    }
    // Four parts of R1's footprint from U90, around (1000, 750) of the board on a radius of 500.
    std::function<void(pcb::EditForm&)> fourParts() {
        // The texts are worked out now and captured by value, because the returned callback runs
        // later, when the dialog opens and these locals are gone.
        const std::string fp = footprintOf("R1");
        const DbRec h = pcb::edit::header();
        // The fields are filled relative to the board's datum, so it is subtracted from the
        // absolute board position. The radius is a length and takes no such offset.
        const std::string cx = UiUnitsFromBase(boardX(1000) - h.datumX), cy = UiUnitsFromBase(boardY(750) - h.datumY);
        const std::string r = UiUnitsFromBase(mils(500));
        return [=](pcb::EditForm& f) {
            f.at(actl::Footprint).text = fp;
            // Typed in lower case on purpose: the parts are looked up as U90 to U93 afterwards, so
            // the dialog has to accept either case.
            f.at(actl::RefDes).text = "u90";
            f.at(actl::CentreX).text = cx;
            f.at(actl::CentreY).text = cy;
            f.at(actl::Radius).text = r;
            f.at(actl::Count).text = "4";
        };
    }
    int parts() { return pcb::edit::header().compCount; }
    // A library database the browser offers, holding a copy of R1's footprint named LIBRES.
    uint8_t libraryWithLibres() {
        uint8_t r1[CompRec::size];
        CompGet(comp("R1"), r1);
        const uint8_t design = GetActiveDatabase();
        const uint8_t library =
            pcb::fp::copyFootprintIntoNewDatabase(design, getField(r1, CompRec::footprint), "LIBRARY");
        EXPECT_NE(library, 0);
        // SymGet and SymPut name no database, so the renaming relies on the new library being
        // active at this point. The design may only be made active again after SymPut.
        std::vector<uint8_t> s(size_t{SymRec::bufferSize});
        SymGet(1, s.data());
        setField(s.data(), SymRec::name, int32_t(NameCreate("LIBRES")));
        SymPut(1, s.data());
        SetActiveDatabase(design);
        return library;
    }
    void dropLibrary(uint8_t library) {
        // The selector goes first, since the tests' selectors refer to the library and to test
        // locals by reference. DeleteActiveDatabase takes no argument, so the library has to be
        // active for the call and the design again after it.
        pcb::fp::setFootprintSelector({});
        const uint8_t design = GetActiveDatabase();
        SetActiveDatabase(library);
        DeleteActiveDatabase();
        SetActiveDatabase(design);
    }
    // The footprint a part's private copy derives from.
    int16_t baseOf(int32_t id) {
        uint8_t c[CompRec::size], head[SymRec::storedHeadSize] = {};
        CompGet(id, c);
        SymGetHeader(getField(c, CompRec::footprint), head);
        // A part without a private copy has no source here, and its footprint is then its own
        // base. For U90 pointing at LIBRES_U90, the source is LIBRES, and that id is returned.
        const int16_t source = getField(head, SymRec::original);
        return source > 0 ? source : getField(c, CompRec::footprint);
    }
};

TEST_F(PlacementDialogs, FourPartsAddedThroughTheDialogLieOnTheCircleTurnedWithIt) {
    openFlow();
    const int before = parts();
    dialogs().scripts.push_back(fourParts());
    EXPECT_EQ(host->command(30148), 1);
    ASSERT_EQ(parts(), before + 4) << host->lastMessage();
    const int32_t r = mils(500), cx = boardX(1000), cy = boardY(750);
    // Four parts on a full turn stand 360 / 4 = 90 degrees apart, and 90 degrees is stored as
    // 5400, or 60 units to the degree. Angles grow from the positive x axis towards positive y, so
    // U91 lies at cy + r.
    const struct {
        const char* name;
        int32_t x, y;
        int16_t rotation;
    } want[] = {{"U90", cx + r, cy, 0}, {"U91", cx, cy + r, 5400}, {"U92", cx - r, cy, 10800}, {"U93", cx, cy - r, 16200}};
    for (const auto& w : want) {
        const Placed p = placedOf(comp(w.name));
        EXPECT_EQ(p.x, w.x) << w.name;
        EXPECT_EQ(p.y, w.y) << w.name;
        EXPECT_EQ(p.rotation, w.rotation) << w.name;
    }
    // The next run shows what this one was given.
    const pcb::EditForm again = pcb::place::circularArrayForm();
    EXPECT_EQ(again.field(actl::Count)->text, "4");
    // The script typed neither of these two angles; they follow from the count of 4.
    EXPECT_EQ(again.field(actl::Between)->text, "90.0000");
    EXPECT_EQ(again.field(actl::Increment)->text, "90.0000");
    // Undo takes the four away at once.
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(parts(), before);
    // The same file opened again is another design, even under the same name: the texts are the
    // defaults once more (its database is made in a later second of the clock).
    const auto created = std::time_t(GetActiveDatabaseSysTime());
    // std::time counts whole seconds, so this waits a second at most, and not at all if the second
    // of creation has already passed.
    while (std::time(nullptr) == created)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(host->open((dir.path() / "top.qel").string()), 1) << host->lastMessage();
    EXPECT_EQ(pcb::place::circularArrayForm().field(actl::Count)->text, "1");
}

TEST_F(PlacementDialogs, ArrayFieldsThatCannotBeReadOrFitAreRefusedAndNothingIsAdded) {
    openFlow();
    const int before = parts();
    // Each edit is applied on top of the valid fourParts form, so the refusal can be put down to
    // that edit. For the larger ones: three parts 200 degrees apart already span 400 degrees over
    // two gaps, and 40 parts on a 500 mil radius get only about 3142 / 40 = 79 mils of the circle
    // each.
    const struct {
        const char* what;
        std::function<void(pcb::EditForm&)> edit;
        const char* said;
    } cases[] = {
        {"no designator", [](pcb::EditForm& f) { f.at(actl::RefDes).text = ""; }, "Enter the first reference"},
        {"designator in use", [](pcb::EditForm& f) { f.at(actl::RefDes).text = "r1"; }, "R1 exists already"},
        {"no count", [](pcb::EditForm& f) { f.at(actl::Count).text = ""; }, "Enter the number of parts"},
        {"count 0", [](pcb::EditForm& f) { f.at(actl::Count).text = "0"; }, "between 1 and 32000"},
        {"group 101", [](pcb::EditForm& f) { f.at(actl::Group).text = "101"; }, "between 0 and 100"},
        {"count with a plus", [](pcb::EditForm& f) { f.at(actl::Count).text = "+5"; }, "between 1 and 32000"},
        {"count after a blank", [](pcb::EditForm& f) { f.at(actl::Count).text = " 5"; }, "between 1 and 32000"},
        {"unknown footprint", [](pcb::EditForm& f) { f.at(actl::Footprint).text = "NOPE"; }, "no footprint named \"NOPE\""},
        {"radius not a length", [](pcb::EditForm& f) { f.at(actl::Radius).text = "wide"; }, "Circle Radius is not"},
        {"empty angle", [](pcb::EditForm& f) { f.at(actl::Fill).text = ""; }, "Enter an angle"},
        {"beyond a turn",
         [](pcb::EditForm& f) {
             f.at(actl::Count).text = "3";
             f.at(actl::FillMode).chosen = 1;
             f.at(actl::Between).text = "200";
         },
         "more than one turn"},
        {"circle too small", [](pcb::EditForm& f) { f.at(actl::Count).text = "40"; }, "circle is too small"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that back() below cannot be a message from the case before.
        dialogs().refusals.clear();
        const auto base = fourParts();
        dialogs().scripts.push_back([&](pcb::EditForm& f) {
            base(f);
            c.edit(f);
        });
        host->command(30148);
        ASSERT_FALSE(dialogs().refusals.empty()) << c.what;
        EXPECT_NE(dialogs().refusals.back().find(c.said), std::string::npos) << c.what << ": " << dialogs().refusals.back();
        EXPECT_EQ(parts(), before) << c.what;
        EXPECT_EQ(AltGetDepth(), 0) << c.what;
    }
}

TEST_F(PlacementDialogs, BrowseTakesALibraryFootprintIntoTheDesignAndTheArrayIsMadeOfIt) {
    openFlow();
    const uint8_t design = GetActiveDatabase();
    const uint8_t library = libraryWithLibres();
    std::string offered;
    bool fromLibrary = true;
    // Plays the browser twice over: first it accepts the library's footprint, then, once
    // fromLibrary is false, one of the design. The second argument of accept tells the two apart,
    // true for the design.
    pcb::fp::setFootprintSelector([&](std::string& preset, pcb::fp::AcceptFootprint accept) {
        offered = preset;
        if (!fromLibrary) {
            preset = footprintOf("R2");
            return accept(design, true) ? 1 : 0;
        }
        // The library is active only while accept runs. The design must be active again on return,
        // because the dialog goes on working with it.
        SetActiveDatabase(library);
        const bool ok = accept(library, false);
        SetActiveDatabase(design);
        return ok ? 1 : 0;
    });
    const int before = parts();
    // Makes sure the design starts without LIBRES, so that finding it later proves that Browse
    // brought it in.
    ASSERT_EQ(SymFind("LIBRES"), 0);
    dialogs().scripts.push_back([&](pcb::EditForm& f) {
        fourParts()(f);
        // A text that is no footprint's name, so LIBRES in the field afterwards can only come from
        // the browser.
        f.at(actl::Footprint).text = "-";
        ASSERT_TRUE(f.pressed);
        f.pressed(f, actl::Browse);
        EXPECT_EQ(f.at(actl::Footprint).text, "LIBRES");
        fromLibrary = false;
        f.pressed(f, actl::Browse);
        EXPECT_EQ(offered, "LIBRES") << "the browser opens on the field's footprint";
        EXPECT_EQ(f.at(actl::Footprint).text, footprintOf("R2")) << "a footprint of the design";
        f.at(actl::Footprint).text = "LIBRES";
    });
    EXPECT_EQ(host->command(30148), 1);
    // Dropped before the checks, so LIBRES must be found in the design itself, and before the
    // fatal assertions, which would otherwise leave the selector and the library behind.
    dropLibrary(library);
    ASSERT_GT(SymFind("LIBRES"), 0) << "the library footprint is in the design";
    ASSERT_EQ(parts(), before + 4) << host->lastMessage();
    uint8_t c[CompRec::size], head[SymRec::storedHeadSize] = {};
    CompGet(comp("U90"), c);
    SymGetHeader(getField(c, CompRec::footprint), head);
    // The array part does not use LIBRES directly: it gets a private copy named after the
    // footprint and the designator, whose source is LIBRES.
    EXPECT_STREQ(NameStr(getField(head, SymRec::name)), "LIBRES_U90");
    EXPECT_EQ(getField(head, SymRec::original), SymFind("LIBRES"));
}

TEST_F(PlacementDialogs, TheHeldPartOfTheFootprintBecomesTheArraysFirstPart) {
    openFlow();
    const int before = parts();
    const int32_t r1 = comp("R1");
    // Puts R1 in an open edit level, unchanged, which is what makes it the held part when the form
    // is built.
    AltPush();
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, r1, c);
    AltPut(DbKind::Comp, r1, 0, c);
    const pcb::EditForm shown = pcb::place::circularArrayForm();
    uint8_t head[SymRec::storedHeadSize] = {};
    SymGetHeader(getField(c, CompRec::footprint), head);
    const int16_t base = getField(head, SymRec::original);
    ASSERT_GT(base, 0) << "R1 holds a copy of its footprint";
    SymGetHeader(base, head);
    EXPECT_EQ(shown.field(actl::Footprint)->text, std::string(NameStr(getField(head, SymRec::name))))
        << "the footprint the part's copy derives from";
    dialogs().scripts.push_back([&](pcb::EditForm& f) {
        // fourParts overwrites the field with the name of R1's private copy, so the base name the
        // dialog proposed is saved first and put back.
        const std::string fp = f.at(actl::Footprint).text;
        fourParts()(f);
        f.at(actl::Footprint).text = fp;
        f.at(actl::StartAngle).text = "0";
    });
    ASSERT_EQ(pcb::place::CircArrayRun(), 1) << host->lastMessage();
    // R1 takes the first of the four places, at start angle 0 and so at x = 1000 + 500 mils, which
    // leaves three parts to add.
    EXPECT_EQ(parts(), before + 3);
    const Placed p = placedOf(r1);
    EXPECT_EQ(std::pair(p.x, p.y), std::pair(boardX(1000) + mils(500), boardY(750)));
    EXPECT_EQ(AltGetDepth(), 0);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(parts(), before);
}

TEST_F(PlacementDialogs, BrowsingALibraryWhileAPartIsHeldSwitchesThePartsOfItsFootprintInTheSameUndoStep) {
    openFlow();
    const int before = parts();
    const int32_t r1 = comp("R1");
    const int16_t base = baseOf(r1);
    // Parts are compared by base because each may point at its own copy; comparing the footprint
    // ids directly would miss parts that share a footprint.
    std::vector<int32_t> sameBase;
    for (int32_t id = 1; id <= before; ++id)
        if (baseOf(id) == base)
            sameBase.push_back(id);
    ASSERT_GE(sameBase.size(), 2u) << "another part of R1's footprint";
    // With at least two different ids in the list, whichever end is not R1 gives another part.
    const int32_t other = sameBase.front() == r1 ? sameBase.back() : sameBase.front();
    uint8_t c[CompRec::size];
    CompGet(other, c);
    // Kept so that the undo can be checked down to the exact copy. The buffer c is reused for R1
    // below, so the id has to be read before that.
    const int16_t otherCopy = getField(c, CompRec::footprint);
    const uint8_t design = GetActiveDatabase();
    const uint8_t library = libraryWithLibres();
    pcb::fp::setFootprintSelector([&](std::string&, pcb::fp::AcceptFootprint accept) {
        SetActiveDatabase(library);
        const bool ok = accept(library, false);
        SetActiveDatabase(design);
        return ok ? 1 : 0;
    });
    // R1 held as the dialog opens; LIBRES browsed from the library.
    AltPush();
    AltGet(DbKind::Comp, r1, c);
    AltPut(DbKind::Comp, r1, 0, c);
    dialogs().scripts.push_back([&](pcb::EditForm& f) {
        fourParts()(f);
        f.pressed(f, actl::Browse);
        EXPECT_EQ(f.at(actl::Footprint).text, "LIBRES");
    });
    ASSERT_EQ(pcb::place::CircArrayRun(), 1) << host->lastMessage();
    dropLibrary(library);
    const int16_t libres = int16_t(SymFind("LIBRES"));
    ASSERT_GT(libres, 0);
    // Four new parts here, not three as when the held part joins the array: R1 is switched to
    // LIBRES but does not fill a place on the circle.
    EXPECT_EQ(parts(), before + 4);
    for (const int32_t id : sameBase)
        EXPECT_EQ(baseOf(id), libres) << id << " switched, the held part too";
    EXPECT_EQ(baseOf(comp("U90")), libres);
    // The array and the switch are one undo step.
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(parts(), before);
    CompGet(other, c);
    EXPECT_EQ(getField(c, CompRec::footprint), otherCopy);
}

TEST_F(PlacementDialogs, TheFilterHoldsTheMatchingPartsAndRefusesBadRanges) {
    openFlow();
    const struct {
        const char* what;
        std::function<void(pcb::EditForm&)> edit;
        std::set<std::string> held;
    } cases[] = {
        {"designators R*", [](pcb::EditForm& f) { f.at(fctl::RefDes).text = "R*"; }, {"R1", "R2", "R3", "R4", "R5"}},
        {"two pins, group 0, C?",
         [](pcb::EditForm& f) {
             f.at(fctl::RefDes).text = "C?";
             f.at(fctl::MinPins).text = "2";
             f.at(fctl::MaxPins).text = "2";
             f.at(fctl::Group).text = "0";
         },
         {"C1", "C2"}},
        {"through-hole on top left out", [](pcb::EditForm& f) { f.at(fctl::ThTop).checked = 0; }, {}},
    };
    for (const auto& c : cases) {
        dialogs().scripts.push_back(c.edit);
        // Drops whatever the previous step still holds, so that the set read below comes from this
        // filter run alone.
        host->command(pcb::cmd::Cancel);
        host->command(30212);
        std::set<std::string> held;
        // With no edit level open nothing is held, so the count is taken as 0 and the loop is
        // skipped. Entries count from 1, and those that are not components are passed over.
        for (int32_t at = 1, n = AltGetDepth() ? AltGetMax() : 0; at <= n; ++at) {
            AltView v{};
            if (GetAltView(at, &v) && v.kind == DbKind::Comp) {
                uint8_t r[CompRec::size];
                AltGet(DbKind::Comp, v.id, r);
                held.insert(NameStr(getField(r, CompRec::name)));
            }
        }
        EXPECT_EQ(held, c.held) << c.what;
        if (c.held.empty()) {
            EXPECT_TRUE(said("No component matches")) << c.what;
        }
        host->command(pcb::cmd::Cancel);
        EXPECT_EQ(AltGetDepth(), 0) << c.what;
    }
    dialogs().refusals.clear();
    // One above the upper limit of 3201. The refusal has to name the range, and no edit level may
    // stay open.
    dialogs().scripts.push_back([](pcb::EditForm& f) { f.at(fctl::MaxPins).text = "3202"; });
    host->command(30212);
    ASSERT_FALSE(dialogs().refusals.empty());
    EXPECT_NE(dialogs().refusals.back().find("between 0 and 3201"), std::string::npos);
    EXPECT_EQ(AltGetDepth(), 0);
}

} // namespace
} // namespace placetest
