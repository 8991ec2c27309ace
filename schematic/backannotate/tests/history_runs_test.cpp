// Change-file runs between edits, undo, redo and history resets on a packaged design: what a
// run makes (designators, gates, pin swaps) stays readable by every version of a part that
// holds it, and what an edit copies is freed by whoever ends up owning it.

#include "capture/backannotate/back_annotation.h"
#include "capture/design_document.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/target_attr.h"
#include "item_fixture.h"
#include "tsn_test/support.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace capture {
namespace {

struct savingHost : backAnnotationHost {
    std::string path;
    schematic* design = nullptr;
    int saveSchematic(schematic&) override { return design->save(path.c_str()); }
};

// The part ids of the packaged design: three resistors and the four gates of one quad NAND.
constexpr uint32_t kResistors[] = {4, 5, 6};
constexpr uint32_t kGates[] = {1, 2, 3, 7};
constexpr const char* kGateNames[] = {"A", "B", "C", "D"};

// A design packaged as packaging leaves it: designators and gates as the design's target
// attributes, applied to the page, and a cross-reference of the instances.
class PackagedDesign : public ::testing::Test {
protected:
    void SetUp() override {
        boxes = platform::setMessageBoxSink(
            [](const platform::MessageBoxRequest&) { return platform::MbResult::Yes; });
        host.path = (dir.path() / "design.sch").string();
        host.design = &fx.sch;
        xrfFile& xrf = *designData(fx.sch).xref;
        // A second resistor symbol for Replace Part. The resistors' pins carry their numbers, as
        // a symbol without package does.
        symdef* other =
            test::addSymbol(fx.symbols, "RX", 's', {"1", "2"}, {{akREFDES, "R?"}, {akPART, "RX"}});
        for (symdef* r : {fx.resistor, other})
            for (int i = 0; i < 2; ++i)
                r->pinDefAt(i)->attrs.append(new attribute(akPIN, i == 0 ? "1" : "2", 13));
        for (int i = 0; i < 4; ++i) {
            part* gate = place(fx.nand, kGates[i], {100 * i, 0}, {});
            gate->bindPackage(&fx.sch.packageLibraries, "DIP14");
            gate->setGate(kGateNames[i]);
            addPackaging(kGates[i], "U1", kGateNames[i]);
            xrf.add({key(kGates[i]), "U1", kGateNames[i], "7400", "DIP14"});
        }
        for (int i = 0; i < 3; ++i) {
            place(fx.resistor, kResistors[i], {100 * i, 200}, {"VALUE", "1k"});
            const std::string refdes = "R" + std::to_string(i + 1);
            addPackaging(kResistors[i], refdes.c_str(), nullptr);
            xrf.add({key(kResistors[i]), refdes, "", "R", ""});
        }
        fx.sch.applyTargetsToPage(*fx.pg);
        ASSERT_TRUE(fx.pg->validateLists());
        ASSERT_EQ(fx.sch.save(host.path.c_str()), 0);
    }
    void TearDown() override { platform::setMessageBoxSink(boxes); }

    // A part of the symbol placed apart from the others.
    part* place(symdef* symbol, uint32_t id, zpoint at, std::pair<const char*, const char*> value) {
        auto* p = new part(symbol->name(), symbol);
        p->id = id;
        if (value.first)
            p->attrs->append(new attribute(value.first, value.second));
        p->moveBy(at);
        p->addToPage(fx.pg, nullptr);
        return p;
    }
    static std::string key(uint32_t id) { return "1;" + std::to_string(id) + ":"; }
    void addPackaging(uint32_t id, const char* refdes, const char* gate) {
        auto* t = new targetAttr(key(id).c_str(), akPKGREF, refdes);
        t->flags |= targetflag::heldByDesign | targetorigin::fromPackaging;
        fx.sch.targets.append(t);
        if (gate) {
            auto* g = new targetAttr(key(id).c_str(), akGATE, gate);
            g->flags |= targetflag::heldByDesign | targetorigin::fromPackaging;
            fx.sch.targets.append(g);
        }
    }

    // The part of that id as the page shows it now, or null.
    part* live(uint32_t id) {
        partiter parts(&fx.pg->parts);
        for (schitem* item = parts.first(1); item; item = parts.next(1))
            if (item->id == id)
                return dynamic_cast<part*>(item);
        return nullptr;
    }
    int runChangeFile(const std::string& text) {
        const auto path = dir.path() / "board.SWP";
        tsn::test::writeFile(path, text);
        return applyBackAnnotation(&fx.sch, "TORVY", path.string(), host);
    }

    // One edit of the page as the editor's commands make it: a transaction over the item's
    // current version, kept.
    template <class Edit> bool edit(uint32_t id, Edit change) {
        part* p = live(id);
        if (!p)
            return false;
        pageTransaction tx(fx.pg);
        tx.checkpoint();
        auto* now = dynamic_cast<part*>(p->currentVersion(fx.pg));
        if (!now || !change(*now))
            return false;
        fx.pg->markModified(1);
        fx.sch.markModified(1);
        tx.setCommit();
        tx.finish();
        return true;
    }
    bool move(uint32_t id, int dx) {
        return edit(id, [&](part& p) {
            p.moveBy(zpoint{dx, 0});
            return true;
        });
    }
    // The designator typed in the properties pane.
    bool renameTo(uint32_t id, const std::string& refdes) {
        return edit(id, [&](part& p) { return p.typeRefdes(refdes.c_str()) == 0; });
    }
    // A value typed in the properties pane: the part takes a copy of its attribute.
    bool setValue(uint32_t id, const std::string& value) {
        return edit(id, [&](part& p) {
            attribute* a = p.attrs ? p.attrs->findByName("VALUE") : nullptr;
            if (!a)
                return false;
            attribute* candidate = a->cloneAttribute();
            candidate->flags = (candidate->flags & ~uint32_t(afInherited)) | afDeletable | afChanged;
            candidate->setValue(value.c_str());
            p.assignAttributes(nullptr, candidate, fx.pg, &fx.sch);
            return true;
        });
    }
    // Replace Part keeping the values, on the resistors placed from one symbol: how many.
    int replaceResistors(const char* from, const char* to) {
        pageTransaction tx(fx.pg);
        tx.checkpoint();
        int changed = 0;
        if (fx.pg->replaceSymbol(&changed, from, to, 1, 0, 0) != 0 || changed == 0)
            return 0;
        fx.pg->markModified(1);
        tx.setCommit();
        tx.finish();
        return changed;
    }
    // Undo or Redo as the commands step the page: the page counts as changed again.
    int stepHistory(bool redo) {
        const int stepped = redo ? fx.pg->redo() : fx.pg->undo();
        if (stepped) {
            fx.pg->markModified(1);
            fx.sch.markModified(1);
        }
        fx.pg->purgeDeletedTwins();
        return stepped;
    }
    // Delete, as the command deletes a part.
    bool remove(uint32_t id) {
        part* p = live(id);
        if (!p)
            return false;
        pageTransaction tx(fx.pg);
        tx.checkpoint();
        schitem* now = p->currentVersion(fx.pg);
        if (!now || !fx.pg->deletedTwinOf(p))
            return false;
        list2p side;
        now->removeFromPage(fx.pg, &side);
        fx.pg->keepAllDeleted(side);
        fx.pg->forgetDeleted(now);
        delete now;
        fx.pg->reconnectKept(0);
        fx.pg->markModified(1);
        tx.setCommit();
        tx.finish();
        fx.pg->purgeDeletedTwins();
        return true;
    }

    // What every live part shows, by id: designator and pin numbers.
    std::string shown() {
        std::map<uint32_t, std::string> byId;
        partiter parts(&fx.pg->parts);
        for (schitem* item = parts.first(1); item; item = parts.next(1)) {
            auto* p = dynamic_cast<epart*>(item);
            if (!p)
                continue;
            std::string& text = byId[p->id];
            text = test::valueOf(p->attrs, akREFDES) + ":";
            for (const auto& pin : p->pins)
                text += std::string(pin->pinNumber() ? pin->pinNumber() : "") + ",";
        }
        std::string text;
        for (const auto& [id, one] : byId)
            text += std::to_string(id) + "=" + one + " ";
        return text;
    }

    test::itemFixture fx;
    tsn::test::TempDir dir{"capture-history-runs-"};
    savingHost host;
    platform::MessageBoxSink boxes;
};

const char* const kNoChanges = ".Section1 Flags\nView=Physical\n.Section2 GateAndPinSwap\n";
const char* const kResistorPinSwap = ".Section2 GateAndPinSwap\nChangePin\tR1\t\"1\"\t\"2\"\n";
const char* const kGatePinSwap = ".Section2 GateAndPinSwap\nChangePin\tU1.B\t\"B\"\t\"A\"\n";

// The pin numbers a part shows, "-" when it is not on the page.
std::string pinsOf(part* p) {
    if (!p)
        return "-";
    std::string text;
    for (const auto& pin : p->pins)
        text += std::string(pin->pinNumber() ? pin->pinNumber() : "") + ",";
    return text;
}

// Pin swap runs around a move of R1 or of a NAND gate, then a run that changes nothing: the
// second run replaces what the first made, which the moved or the unmoved version still holds.
// Either the move is undone before the second run and redone after it, or it is kept and the
// history reset at the end; the part shows the swaps throughout, and nothing freed is read.
TEST_F(PackagedDesign, PinSwapsRunAroundAMoveStayReadable) {
    for (const bool undone : {true, false})
        for (const bool gate : {false, true}) {
            SCOPED_TRACE(std::string(gate ? "gate B of U1" : "R1") + (undone ? ", undone" : ", reset"));
            const uint32_t id = gate ? kGates[1] : kResistors[0];
            const std::string swap = gate ? kGatePinSwap : kResistorPinSwap;
            const std::string unswapped = pinsOf(live(id));
            ASSERT_EQ(runChangeFile(swap), 0);
            EXPECT_NE(pinsOf(live(id)), unswapped);
            ASSERT_TRUE(move(id, 10));
            if (undone) {
                ASSERT_EQ(stepHistory(false), 1);
            }
            ASSERT_EQ(runChangeFile(swap), 0);
            EXPECT_EQ(pinsOf(live(id)), unswapped) << "the second swap takes the first back";
            if (undone) {
                ASSERT_EQ(stepHistory(true), 1);
            }
            ASSERT_EQ(runChangeFile(kNoChanges), 0);
            if (!undone) {
                EXPECT_EQ(fx.pg->resetUndoHistory(), 0);
            }
            EXPECT_EQ(pinsOf(live(id)), unswapped);
            ASSERT_EQ(fx.sch.save(host.path.c_str()), 0);
        }
}

// Gates exchanged on the board after a move of one of them: undo and redo of the move bring
// back versions that show the gate the board gave, designator and pin numbers, as the saved
// design does.
TEST_F(PackagedDesign, UndoAfterAGateExchangeShowsTheBoardsGate) {
    ASSERT_TRUE(move(kGates[1], 10));
    ASSERT_EQ(runChangeFile(std::string(kNoChanges) + "ChangeRef\tU1.B\tU1.C\nChangeRef\tU1.C\tU1.B\n"), 0);
    const std::string exchanged = "1=U1A:1,2,3, 2=U1C:9,10,8, 3=U1B:4,5,6, ";
    EXPECT_EQ(shown().substr(0, exchanged.size()), exchanged);
    ASSERT_EQ(stepHistory(false), 1);
    EXPECT_EQ(shown().substr(0, exchanged.size()), exchanged) << "the part as it stood before the move";
    ASSERT_EQ(stepHistory(true), 1);
    EXPECT_EQ(shown().substr(0, exchanged.size()), exchanged);
}

// A designator typed on a packaged part replaces the design's value for the instance: the copy
// is a target value of the page, which frees it, whether the edit is kept, undone or followed
// by a history reset (the sanitizer build reports a copy nobody frees), and a save and a new
// read show what was typed.
TEST_F(PackagedDesign, ADesignatorTypedOnAPackagedPartBelongsToItsPage) {
    for (const char* then : {"kept", "undone", "reset"}) {
        SCOPED_TRACE(then);
        const uint32_t id = kResistors[1];
        const std::string typed = std::string("R2") + then[0];
        ASSERT_TRUE(renameTo(id, typed));
        attribute* given = live(id)->attrs->findByKind(akPKGREF);
        ASSERT_NE(given, nullptr);
        EXPECT_TRUE(given->isTargetAttr());
        EXPECT_TRUE(pageStore::ownsAppliedTarget(given) && fx.pg->appliedTargets.contains(given))
            << "the page holds the copy as its own";
        EXPECT_EQ(test::valueOf(live(id)->attrs, akREFDES), typed);
        std::string expected = typed;
        if (std::string(then) == "undone") {
            ASSERT_EQ(stepHistory(false), 1);
            expected = test::valueOf(live(id)->attrs, akREFDES);
            EXPECT_NE(expected, typed);
        } else if (std::string(then) == "reset") {
            EXPECT_EQ(fx.pg->resetUndoHistory(), 0);
        }
        ASSERT_EQ(fx.sch.save(host.path.c_str()), 0);
        fx.sch.unloadPage(1);
        ASSERT_EQ(fx.sch.loadPage(1, &fx.pg, 0), 0);
        EXPECT_EQ(test::valueOf(live(id)->attrs, akREFDES), expected) << "read again";
    }
}

// A designator typed and saved, then undone (and redone) before the next save: the page shows
// the version the history brought back, and the next save and a new read give that value, not
// the one the first save handed to the design.
TEST_F(PackagedDesign, ADesignatorTypedUndoneAcrossASaveIsWhatTheNextSaveKeeps) {
    const uint32_t id = kResistors[1];
    for (const bool redoToo : {false, true}) {
        SCOPED_TRACE(redoToo ? "undone and redone" : "undone");
        const std::string before = test::valueOf(live(id)->attrs, akREFDES);
        const std::string typed = before + "0";
        ASSERT_TRUE(renameTo(id, typed));
        ASSERT_EQ(fx.sch.save(host.path.c_str()), 0);
        ASSERT_EQ(stepHistory(false), 1);
        EXPECT_EQ(test::valueOf(live(id)->attrs, akREFDES), before);
        if (redoToo) {
            ASSERT_EQ(stepHistory(true), 1);
            EXPECT_EQ(test::valueOf(live(id)->attrs, akREFDES), typed);
        }
        const std::string page = shown();
        ASSERT_EQ(fx.sch.save(host.path.c_str()), 0);
        fx.sch.unloadPage(1);
        ASSERT_EQ(fx.sch.loadPage(1, &fx.pg, 0), 0);
        EXPECT_EQ(shown(), page);
        EXPECT_EQ(test::valueOf(live(id)->attrs, akREFDES), redoToo ? typed : before);
    }
}

// A designator typed, then the part moved: the version before the move still holds the typed
// value for undo. The page's instance values dropped and applied again (as a change-file run and
// the switch between instance and occurrence do to every loaded page) leave that value to the
// page, and undo, redo, a second run and closing the design read nothing freed (the sanitizer
// build reports such a read).
TEST_F(PackagedDesign, ATypedDesignatorAVersionStillHoldsOutlivesTheInstanceValuesDropped) {
    const uint32_t id = kResistors[1];
    const std::string before = test::valueOf(live(id)->attrs, akREFDES);
    ASSERT_EQ(runChangeFile(kNoChanges), 0);
    ASSERT_TRUE(renameTo(id, "R20"));
    ASSERT_TRUE(move(id, 10));
    fx.pg->dropInstanceTargets();
    fx.sch.applyTargetsToPage(*fx.pg);
    EXPECT_EQ(test::valueOf(live(id)->attrs, akREFDES), before) << "the page shows the design's value";
    ASSERT_EQ(stepHistory(false), 1);
    ASSERT_EQ(stepHistory(true), 1);
    ASSERT_EQ(runChangeFile(kNoChanges), 0);
    ASSERT_EQ(stepHistory(false), 1);
}

// Replace Part keeping the values, on packaged resistors after a pin swap run and a designator
// typed (one moved first, so that its version borrows the design's values): each keeps the
// designator and the pins its instance has, also after a save and a new read, and the design's
// values stay the design's (the sanitizer build reports a copy nobody frees).
TEST_F(PackagedDesign, ReplacingAPackagedPartKeepsItsInstanceValues) {
    ASSERT_EQ(runChangeFile(kResistorPinSwap), 0);
    ASSERT_TRUE(renameTo(kResistors[1], "R20"));
    const std::string swapped = shown();
    ASSERT_NE(swapped.find("5=R20:"), std::string::npos) << swapped;
    ASSERT_TRUE(move(kResistors[0], 10));
    EXPECT_EQ(replaceResistors("R", "RX"), 3);
    EXPECT_EQ(shown(), swapped) << "the new symbol's pins show the swap";
    ASSERT_EQ(fx.sch.save(host.path.c_str()), 0);
    fx.sch.unloadPage(1);
    ASSERT_EQ(fx.sch.loadPage(1, &fx.pg, 0), 0);
    EXPECT_EQ(shown(), swapped) << "read again";
}

// Random sessions: edits (move, designator, value, delete, Replace Part), undo, redo, history
// resets, reopenings, change-file runs (pin swaps, gate exchanges, renames, a file without
// changes) and the page's instance values given again in any order.
// The sanitizer build catches a read of what a run or an edit freed, and a copy that nobody
// frees; every build checks the page and a save after each step. TSN_SEED repeats a session,
// TSN_STEPS makes it longer.
// Session 34 gives the page's values again while the version before a move holds a designator
// typed since the last save.
class RandomSessions : public PackagedDesign, public ::testing::WithParamInterface<unsigned> {};
INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessions, ::testing::Values(11u, 34u));

TEST_P(RandomSessions, OfEditsUndoAndChangeFiles) {
    const char* seedText = std::getenv("TSN_SEED");
    const char* stepsText = std::getenv("TSN_STEPS");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : GetParam();
    const int steps = stepsText ? std::atoi(stepsText) : 150;
    SCOPED_TRACE("seed " + std::to_string(seed) + " (TSN_SEED repeats the session)");
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<uint32_t> ids(std::begin(kResistors), std::end(kResistors));
    ids.insert(ids.end(), std::begin(kGates), std::end(kGates));
    const xrfFile& xrf = *designData(fx.sch).xref;
    // A designator the cross-reference knows now, with its gate ("U1" "B"), or empty.
    const auto knownPart = [&](bool gated) -> std::pair<std::string, std::string> {
        std::vector<const xrfEntry*> live;
        for (const xrfEntry& e : xrf.entries)
            if (e.live && e.gate.empty() != gated)
                live.push_back(&e);
        if (live.empty())
            return {};
        const xrfEntry* e = live[static_cast<size_t>(pick(static_cast<int>(live.size())))];
        return {e->refdes, e->gate};
    };
    int names = 0;
    std::string trail;
    // A designator typed is a target value of the page until a save takes it into the design.
    // A pin swap run makes new target values, which only the versions then on the page take.
    bool typedSinceSave = false, typedAndSaved = false, swapsMade = false, historyCrossedSave = false;
    const auto noteSave = [&] {
        typedAndSaved |= typedSinceSave;
        typedSinceSave = false;
    };
    // A run on the lines after the section header; it saves the design first.
    const auto runBoardFile = [&](const std::string& file) {
        trail += "(" + file.substr(file.rfind("Swap\n") + 5) + ")";
        runChangeFile(file);
        noteSave();
    };
    for (int step = 0; step < steps; ++step) {
        const uint32_t id = ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
        const bool resistor = id == kResistors[0] || id == kResistors[1] || id == kResistors[2];
        std::string file = ".Section1 Flags\nView=Physical\n.Section2 GateAndPinSwap\n";
        switch (pick(14)) {
        case 0:
            trail += " move " + std::to_string(id);
            move(id, 10 * (pick(5) - 2));
            break;
        case 1:
            trail += " rename " + std::to_string(id);
            typedSinceSave |= renameTo(id, (resistor ? "R" : "U") + std::to_string(100 + names++));
            break;
        case 2:
            trail += " value " + std::to_string(id);
            setValue(id, std::to_string(pick(100)) + "k");
            break;
        case 3:
            trail += " delete " + std::to_string(id);
            remove(id);
            break;
        case 4:
            trail += " undo";
            historyCrossedSave |= stepHistory(false) == 1 && (typedAndSaved || swapsMade);
            break;
        case 5:
            trail += " redo";
            historyCrossedSave |= stepHistory(true) == 1 && (typedAndSaved || swapsMade);
            break;
        case 6:
            trail += " reset";
            fx.pg->resetUndoHistory();
            break;
        case 7: { // pins swapped on the board
            trail += " pins";
            swapsMade = true;
            const auto [refdes, gate] = knownPart(pick(2) == 0);
            if (refdes.empty())
                break;
            file += gate.empty() ? "ChangePin\t" + refdes + "\t\"1\"\t\"2\"\n"
                                 : "ChangePin\t" + refdes + "." + gate + "\t\"" + (pick(2) ? "A" : "B") +
                                       "\"\t\"" + (pick(2) ? "Y" : "B") + "\"\n";
            runBoardFile(file);
            break;
        }
        case 8: { // two gates exchanged on the board
            trail += " gates";
            const auto [first, gate1] = knownPart(true);
            const auto [second, gate2] = knownPart(true);
            if (first.empty() || gate1 == gate2)
                break;
            file += "ChangeRef\t" + first + "." + gate1 + "\t" + second + "." + gate2 + "\nChangeRef\t" +
                    second + "." + gate2 + "\t" + first + "." + gate1 + "\n";
            runBoardFile(file);
            break;
        }
        case 9: { // a part renamed on the board
            trail += " board-rename";
            const auto [refdes, gate] = knownPart(pick(2) == 0);
            if (refdes.empty())
                break;
            file +=
                "ChangeRef\t" + refdes + "\t" + refdes.substr(0, 1) + std::to_string(100 + names++) + "\n";
            runBoardFile(file);
            break;
        }
        case 12: // the page's instance values dropped and given again, as each run does
            trail += " reapply";
            fx.pg->dropInstanceTargets();
            fx.sch.applyTargetsToPage(*fx.pg);
            typedSinceSave = false;
            break;
        case 11:
            trail += " replace";
            if (!replaceResistors("R", "RX"))
                replaceResistors("RX", "R");
            break;
        case 10: { // the design saved and its page read again: it shows what it showed
            trail += " reopen";
            const std::string before = shown();
            ASSERT_EQ(fx.sch.save(host.path.c_str()), 0) << "step " << step << ":" << trail;
            fx.sch.unloadPage(1);
            ASSERT_EQ(fx.sch.loadPage(1, &fx.pg, 0), 0) << "step " << step << ":" << trail;
            // Known limits: an undo or redo across the save of a typed designator brings back a
            // version whose value the save already replaced in the design, and one across a pin
            // swap run a version without the run's swaps: the page shows the version, the file
            // the design.
            ASSERT_EQ(shown(), before) << "step " << step << ":" << trail;
            typedSinceSave = typedAndSaved = swapsMade = historyCrossedSave = false;
            trail = " (reopened)"; // what follows is what a failure names
            break;
        }
        default:
            trail += " no-change";
            runBoardFile(file);
            break;
        }
        ASSERT_TRUE(fx.pg->validateLists()) << "step " << step << ":" << trail;
        partiter parts(&fx.pg->parts);
        for (schitem* item = parts.first(1); item; item = parts.next(1)) {
            ASSERT_FALSE(test::valueOf(item->attrs, akREFDES).empty()) << "step " << step << ":" << trail;
        }
        if (step % 10 == 9) {
            ASSERT_EQ(fx.sch.save(host.path.c_str()), 0) << "step " << step << ":" << trail;
            noteSave();
        }
    }
    ASSERT_EQ(fx.sch.save(host.path.c_str()), 0) << trail;
}

} // namespace
} // namespace capture
