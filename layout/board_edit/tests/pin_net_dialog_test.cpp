// The pin/net dialog played by the scripted host: the net form and the pin form, and the
// refusals that leave the design as it was.
#include "board_fixture.h"
#include "boarddb/record_field.h"
#include "boarddb/packages.h"
#include "boarddb/pack_rec.h"
#include "boarddb/names.h"
#include "boarddb/memory.h"
#include "boarddb/components.h"
#include "boarddb/comp_rec.h"

#include "pcb/board_edit/pin_net_dialog.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_dialogs.h"

#include "boarddb/edit_store.h"

namespace boardtest {
namespace {

using namespace pcb::pinnetctl;

class PinNetDialogTest : public ChainFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        pcb::scriptedEditDialogHost() = pcb::ScriptedEditDialogHost{};
    }
    // A - B - C on net 1 (routed), A.2 - B.2 on net 2, D on no net.
    void board() {
        chainBoard();
        d = part("D", 0, 15000);
    }
    void script(std::function<void(pcb::EditForm&)> f) { pcb::scriptedEditDialogHost().scripts.push_back(std::move(f)); }
    int d = 0;
};

TEST_F(PinNetDialogTest, TheNetFormAddsAndRemovesTypedPins) {
    struct Case {
        const char* pins;
        int action; // 0 add, 1 remove
        int result;
        const char* groups;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"d.1 D.2", 0, 1, "net 1: A.1 B.1 C.1 D.1 D.2\nnet 2: A.2 B.2\n", ""},
        {"B.1", 1, 1, "net 1: A.1 C.1\nnet 2: A.2 B.2\n", ""},
        {"D.1 Q.9", 0, 0, "net 1: A.1 B.1 C.1\nnet 2: A.2 B.2\n", "Q.9 is not a pin"},
        {"B.2", 0, 0, "net 1: A.1 B.1 C.1\nnet 2: A.2 B.2\n", "is on net M"},
        {"D.7", 0, 0, "net 1: A.1 B.1 C.1\nnet 2: A.2 B.2\n", "D.7 is not a pin"},
    };
    for (const Case& k : cases) {
        board();
        hold(11, {n});
        script([&](pcb::EditForm& f) {
            f.at(Pins).text = k.pins;
            f.at(Action).chosen = k.action;
        });
        pcb::edit::lastRefusal().clear();
        EXPECT_EQ(command(pcb::cmd::Finish), 1);
        EXPECT_EQ(AltGetDepth(), 0) << k.pins;
        EXPECT_EQ(savedPinGroups(), k.groups) << k.pins;
        if (*k.refusal)
            EXPECT_NE(pcb::edit::lastRefusal().find(k.refusal), std::string::npos) << k.pins << ": " << pcb::edit::lastRefusal();
        else
            EXPECT_EQ(pcb::scriptedEditDialogHost().refusals.size(), 0u) << k.pins;
        pcb::scriptedEditDialogHost() = pcb::ScriptedEditDialogHost{};
    }
}

TEST_F(PinNetDialogTest, ThePinFormMovesAPinToTheNetChosen) {
    board();
    hold(10, {b});
    script([&](pcb::EditForm& f) {
        auto& choice = f.at(Net);
        EXPECT_EQ(choice.choices[size_t(choice.chosen)], "M");
        choice.chosen = int(std::find(choice.choices.begin(), choice.choices.end(), "N") - choice.choices.begin());
    });
    EXPECT_EQ(pcb::pinNetDialog(2), 1);
    // B.2 left M (A.2 alone: its stub goes) and joined N.
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 B.2 C.1\n");
    hold(10, {b});
    script([&](pcb::EditForm& f) { f.at(Net).chosen = 0; }); // "-": no net
    EXPECT_EQ(pcb::pinNetDialog(1), 1);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.2 C.1\n");
}

TEST_F(PinNetDialogTest, KeepStubsKeepsTheLastConnectionOfANetWithAFreeEnd) {
    board();
    hold(11, {m});
    script([&](pcb::EditForm& f) {
        f.at(Pins).text = "B.2";
        f.at(Action).chosen = 1;
        f.at(KeepStubs).checked = 1;
    });
    // The question about a net left with one stub: Cancel keeps the dialog open (the scripted
    // host cancels it then) and changes nothing; OK keeps the stub.
    host->answers = {0};
    EXPECT_EQ(command(pcb::cmd::Finish), 1);
    EXPECT_EQ(conns(m).size(), 1u);
    EXPECT_EQ(conns(m)[0].toComp, b);
    pcb::scriptedEditDialogHost() = pcb::ScriptedEditDialogHost{};
    hold(11, {m});
    script([&](pcb::EditForm& f) {
        f.at(Pins).text = "B.2";
        f.at(Action).chosen = 1;
        f.at(KeepStubs).checked = 1;
    });
    host->answers = {1};
    EXPECT_EQ(command(pcb::cmd::Finish), 1);
    const auto left = conns(m);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].fromComp, a);
    EXPECT_EQ(left[0].toComp, 0);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1\nnet 2: A.2\n");
}

TEST_F(PinNetDialogTest, AFlaggedPackagePinAsksFirstAndCancelChangesNothing) {
    board();
    // D's package flags its first pin. Pad i stands for package pin i, whatever the pins are
    // called within their gate: named as the pads, or otherwise (as a gate's pins usually are).
    const int pack = PackCreate();
    std::vector<uint8_t> p(boarddb::PackRec::bufferSize, 0);
    boarddb::setField(p.data(), boarddb::PackRec::pinCount, int16_t(2));
    std::vector<uint8_t> r(UnionBufferSize);
    CompGet(d, r.data());
    boarddb::setField(r.data(), boarddb::CompRec::package, int16_t(pack));
    CompPut(d, r.data());
    for (const auto& [first, second] : {std::pair("2", "1"), std::pair("IN", "OUT")}) {
        for (int i = 0; i < 2; ++i) {
            uint8_t* k = boarddb::element(p.data(), boarddb::PackRec::pins, i);
            boarddb::setField(k, boarddb::PackPin::pinName, int32_t(NameCreate(i == 0 ? first : second)));
            boarddb::setField(k, boarddb::PackPin::pinKind, uint8_t(i == 0 ? 0x10 : 0));
        }
        PackPut(pack, p.data());
        EXPECT_TRUE(pcb::pinIsFlagged(d, 1)) << first;
        EXPECT_FALSE(pcb::pinIsFlagged(d, 2)) << first;
    }
    for (const int answer : {0, 1}) {
        hold(11, {n});
        script([](pcb::EditForm& f) { f.at(Pins).text = "D.1 D.2"; });
        host->answers = {answer};
        command(pcb::cmd::Finish);
        pcb::scriptedEditDialogHost() = pcb::ScriptedEditDialogHost{};
        EXPECT_EQ(AltGetDepth(), 0);
        EXPECT_EQ(savedPinGroups(), answer ? "net 1: A.1 B.1 C.1 D.1 D.2\nnet 2: A.2 B.2\n"
                                           : "net 1: A.1 B.1 C.1\nnet 2: A.2 B.2\n");
    }
}

TEST_F(PinNetDialogTest, TheNetsConnectionEditAndContextMenuReachTheDialog) {
    board();
    hold(11, {n});
    host->menu.clear();
    EXPECT_EQ(command(pcb::cmd::ContextMenu), 1);
    for (const int item : {30204, 30366, 30376, 30378, 30388})
        EXPECT_NE(std::find(host->menu.begin(), host->menu.end(), item), host->menu.end()) << item;
    script([](pcb::EditForm& f) { f.at(Pins).text = "D.1"; });
    EXPECT_EQ(command(30378), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1 D.1\nnet 2: A.2 B.2\n");
}

} // namespace
} // namespace boardtest
