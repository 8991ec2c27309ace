// Dialogs built at run time, run through the headless host, and the file dialogs' refusal of overlong names.
#include "engine_fixture.h"

#include "pcb/file_commands.h"
#include "pcb/host.h"
#include "pcb/preferences.h"
#include "pcb/runtime_dialogs.h"

#include "boarddb/args.h"

#include <cstring>

namespace {

using pcb::DialogStep;
namespace dlg = pcb::dlg;

// Fixture whose callback logs the codes a dialog sends. The callback receives nothing but a code,
// so what it records lives in statics shared by all tests of the class.
class RuntimeDialogs : public pcbtest::EngineFixture {
protected:
    static std::vector<unsigned> calls;
    // What record returns for OK: 1 lets the dialog close, 0 refuses.
    static int okAnswer;
    static std::string typed;
    static int record(unsigned code) {
        calls.push_back(code);
        if (code == dlg::Ok) {
            // The text has to be read now, while the dialog is still current; once the run ends
            // there is no dialog to ask. Tests that use record put their edit field at id 500.
            typed = pcb::UDlgGetText(500);
            return okAnswer;
        }
        return 1;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        // Statics outlive a test, so each one must start from cleared values.
        calls.clear();
        okAnswer = 1;
        typed.clear();
    }
    pcb::HeadlessHost& h() { return pcb::headlessHost(); }
};
std::vector<unsigned> RuntimeDialogs::calls;
int RuntimeDialogs::okAnswer = 1;
std::string RuntimeDialogs::typed;

// The owner sees the start, each field it leaves and OK; an OK it refuses keeps the dialog
// open, and Cancel then ends it with 0.
TEST_F(RuntimeDialogs, CallBackSeesStartFieldsAndOk) {
    ASSERT_EQ(pcb::UDlgCreate(record, 0, "Net width"), 1);
    ASSERT_EQ(pcb::UDlgAddEdit(0, 500, 0, 10, "", 25, 1), 1);
    ASSERT_EQ(pcb::UDlgAddButton(dlg::CheckBox, 510, 0, 1, 1), 1);
    // The steps play in order before OK, which is why the codes 500 and 510 are expected between
    // Init and Ok.
    h().dialogSteps = {{DialogStep::Type, 500, "30", 0}, {DialogStep::Check, 510, "", 0}};
    EXPECT_EQ(pcb::UDlgRun(), 1);
    EXPECT_EQ(calls, (std::vector<unsigned>{dlg::Init, 500, 510, dlg::Ok}));
    EXPECT_EQ(typed, "30");
    EXPECT_EQ(pcb::currentDialog(), nullptr);

    calls.clear();
    okAnswer = 0;
    ASSERT_EQ(pcb::UDlgCreate(record, 0, "Net width"), 1);
    ASSERT_EQ(pcb::UDlgAddEdit(0, 500, 0, 10, "", 25, 1), 1);
    // No field is touched in this run, so no field code is logged. The refused OK is followed by
    // Cancel, whose 0 becomes the result.
    EXPECT_EQ(pcb::UDlgRun(), 0);
    EXPECT_EQ(calls, (std::vector<unsigned>{dlg::Init, dlg::Ok, dlg::Cancel}));
    EXPECT_EQ(typed, "25") << "an edit field with no text shows its number";
}

TEST_F(RuntimeDialogs, SixthNestedDialogIsRefused) {
    // D0 to D4 fill the five levels allowed. They are created without a callback, and their runs
    // below still end with 1.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(pcb::UDlgCreate(nullptr, 0, "D" + std::to_string(i)), 1);
    EXPECT_EQ(pcb::UDlgCreate(nullptr, 0, "D5"), 0);
    EXPECT_EQ(h().boxes.back().text, pcb::engineText(31307));
    // Each run removes only the innermost dialog, so the titles come back from D4 down to D0. This
    // also shows that the refused D5 left nothing behind.
    for (int i = 4; i >= 0; --i) {
        EXPECT_EQ(pcb::currentDialog()->title, "D" + std::to_string(i)) << "the innermost is current";
        EXPECT_EQ(pcb::UDlgRun(), 1);
    }
    EXPECT_EQ(pcb::currentDialog(), nullptr);
}

TEST_F(RuntimeDialogs, FieldsCombosAndScrollBars) {
    ASSERT_EQ(pcb::UDlgCreate(nullptr, 0, "Fields"), 1);
    ASSERT_EQ(pcb::UDlgAddEdit(0, 600, 0, 8, "", 25, 0), 1);
    ASSERT_EQ(pcb::UDlgAddCombo(dlg::DropList, 610, "Layer", 12, 6, 0, 1), 1);
    ASSERT_EQ(pcb::UDlgAddCombo(dlg::DropDown | dlg::Sorted, 620, "Net", 12, 6, 0, 1), 1);
    ASSERT_EQ(pcb::UDlgAddScrollBar(630, 0, 20, 0, 50, 48), 1);
    ASSERT_EQ(pcb::UDlgAddEdit(0, 640, 1, 4, "48", 0, 1), 1);
    // A disabled edit field is empty.
    EXPECT_EQ(pcb::UDlgGetText(600), "");
    // The data stored with each item is the length of its name: 3, 6 and 3. A result of 6 can
    // therefore only mean BOTTOM.
    for (const char* layer : {"TOP", "BOTTOM", "GND"})
        pcb::UDlgComboAdd(610, layer, int(std::strlen(layer)));
    // Adding items selects none of them.
    EXPECT_EQ(pcb::UDlgComboGetData(610), dlg::NoSelection);
    // A drop-down list takes only items: an exact one, else the first that begins with the text.
    EXPECT_EQ(pcb::UDlgSetText(610, "BO"), 1);
    EXPECT_EQ(pcb::UDlgComboGetText(610), "BOTTOM");
    EXPECT_EQ(pcb::UDlgComboGetData(610), 6);
    pcb::UDlgSetText(610, "INNER");
    EXPECT_EQ(pcb::UDlgComboGetText(610), "BOTTOM") << "no item begins with it: unchanged";
    // A drop-down with an edit field shows any text; its sorted items keep the data beside them.
    pcb::UDlgComboAdd(620, "VCC", 1);
    pcb::UDlgComboAdd(620, "AGND", 2);
    pcb::UDlgSetText(620, "NEW_NET");
    EXPECT_EQ(pcb::UDlgComboGetText(620), "NEW_NET");
    // The prefix match works in this kind of combo too: AG selects AGND.
    pcb::UDlgSetText(620, "AG");
    EXPECT_EQ(pcb::UDlgComboGetData(620), 2);

    pcb::RuntimeDialog& d = *pcb::currentDialog();
    // The bar stands at 48 and a move of 10 would reach 58, so it stops at its maximum of 50 and
    // the call reports false. Field 640, added right after the bar, follows its value.
    EXPECT_FALSE(pcb::DialogScroll(d, 630, 10));
    EXPECT_EQ(pcb::DialogFind(d, 630)->value, 50) << "held within its range";
    EXPECT_EQ(pcb::UDlgGetText(640), "50");
    EXPECT_EQ(pcb::UDlgRun(), 1);
}

// The layout: rows share their group's width in equal gaps, nothing overlaps, and the dialog
// holds its title and every control.
TEST_F(RuntimeDialogs, LayoutSharesRowsAndHoldsEveryControl) {
    ASSERT_EQ(pcb::UDlgCreate(nullptr, 0, "A rather long dialog title for the layout"), 1);
    pcb::UDlgBeginGroup(31340, 0, 1);
    pcb::UDlgAddButton(dlg::Radio, 700, 0, 1, 1);
    pcb::UDlgAddButton(dlg::Radio, 701, 2, 0, 1);
    pcb::UDlgAddButton(dlg::Radio, 702, 2, 0, 1);
    pcb::UDlgEndGroup();
    pcb::UDlgAddLabel(0x40, 710, "Below", 0, 1);
    // Static because a member function of a local struct cannot use the test's automatic
    // variables.
    static pcb::RuntimeDialog* running = nullptr;
    struct Grab {
        static int cb(unsigned code) {
            if (code == dlg::Init)
                running = pcb::currentDialog();
            // The checks wait for OK: by then the layout is done and the scripted radio step has
            // been played, while the dialog still exists. After UDlgRun it would be too late.
            if (code == dlg::Ok) {
                pcb::RuntimeDialog& d = *running;
                const auto* ok = pcb::DialogFind(d, dlg::OkButton);
                const auto* help = pcb::DialogFind(d, dlg::HelpButton);
                const auto* cancel = pcb::DialogFind(d, dlg::CancelButton);
                const auto* r0 = pcb::DialogFind(d, 700);
                const auto* r1 = pcb::DialogFind(d, 701);
                const auto* r2 = pcb::DialogFind(d, 702);
                const auto* below = pcb::DialogFind(d, 710);
                EXPECT_EQ(ok->y, help->y);
                // Compares the space between neighbours, right edge to left edge: buttons at 0 to
                // 40, 60 to 100 and from 120 would give 20 on both sides.
                EXPECT_EQ(help->x - (ok->x + ok->width), cancel->x - (help->x + help->width)) << "equal gaps";
                EXPECT_LT(ok->x, help->x);
                EXPECT_EQ(r0->y, r1->y) << "two to a row";
                EXPECT_GT(r2->y, r1->y) << "the third starts a new row";
                EXPECT_GT(below->y, r2->y);
                EXPECT_EQ(r0->value, 0) << "checking one radio button clears the others";
                EXPECT_EQ(r2->value, 1);
                // The title has 41 characters, so the dialog must be at least 164 units wide.
                EXPECT_GE(d.width, 4 * int(d.title.size()));
                // Entries whose type is 0 or less are not held to the dialog's bounds.
                for (const auto& c : d.controls)
                    if (c.type > 0) {
                        EXPECT_GE(c.x, 0) << c.id;
                        EXPECT_LE(c.x + c.width, d.width) << c.id;
                        EXPECT_LE(c.y + c.height, d.height) << c.id;
                    }
            }
            return 1;
        }
    };
    // Set after creation because Grab is declared later than the dialog, but before the run so
    // that it still receives Init.
    pcb::currentDialog()->callback = Grab::cb;
    // Radio buttons of a group exclude each other.
    h().dialogSteps = {{DialogStep::Check, 702, "", 1}};
    EXPECT_EQ(pcb::UDlgRun(), 1);
}

TEST_F(RuntimeDialogs, MisuseIsRefusedWithAMessage) {
    ASSERT_EQ(pcb::UDlgCreate(nullptr, 0, "Misuse"), 1);
    ASSERT_EQ(pcb::UDlgAddButton(dlg::Push, 800, 0, 0, 1), 1);
    // An id may be used once per dialog, so the second 800 is refused. This and the next three
    // refusals return 0 and leave the dialog open for further calls.
    EXPECT_EQ(pcb::UDlgAddButton(dlg::Push, 800, 0, 0, 1), 0);
    EXPECT_EQ(h().boxes.back().text, "Dialog error 31109");
    EXPECT_EQ(pcb::UDlgAddButton(3, 801, 0, 0, 1), 0);
    EXPECT_EQ(pcb::UDlgAddSpacer(33), 0);
    EXPECT_EQ(pcb::UDlgEndGroup(), 0) << "no group of the owner's is open";
    // Left open on purpose: a run with an unclosed group is refused, and that refusal also ends
    // the dialog.
    pcb::UDlgBeginGroup(0, 0, 1);
    EXPECT_EQ(pcb::UDlgRun(), 0);
    EXPECT_EQ(h().boxes.back().text, "Dialog error 31313");
    EXPECT_EQ(pcb::currentDialog(), nullptr) << "the refused dialog is freed";
    // With no current dialog the text reads as empty.
    EXPECT_EQ(pcb::UDlgGetText(1), "");
}

// Unchecking the known-good box clears HIDE_KNOWN_GOOD_DRC and disables what depends on it.
TEST_F(RuntimeDialogs, KnownGoodBoxGovernsItsDependants) {
    // Starts at 1 so that the change to 0 is visible.
    pcb::preferences().HIDE_KNOWN_GOOD_DRC = 1;
    ASSERT_EQ(pcb::UDlgCreate(nullptr, 0, "Errors"), 1);
    pcb::UDlgAddButton(dlg::CheckBox, 63210, 0, 1, 1);
    pcb::UDlgAddButton(dlg::CheckBox, 900, 0, 1, 1);
    pcb::UDlgSetLabel(900, "&Hide", 63211);
    pcb::RuntimeDialog& d = *pcb::currentDialog();
    // The letter after the & becomes the accelerator.
    EXPECT_EQ(pcb::DialogFind(d, 900)->accelerator, 'H');
    // Takes effect at once: the preference and the dependent box change before the dialog is run.
    pcb::DialogCheck(d, 63210, 0);
    EXPECT_EQ(pcb::preferences().HIDE_KNOWN_GOOD_DRC, 0);
    EXPECT_FALSE(pcb::DialogFind(d, 900)->enabled);
    pcb::DialogCheck(d, 63210, 1);
    EXPECT_TRUE(pcb::DialogFind(d, 900)->enabled);
    EXPECT_EQ(pcb::UDlgRun(), 1);
}

// A chosen name longer than the name buffers is refused, not cut short.
TEST_F(RuntimeDialogs, AFileNameTooLongForTheNameBuffersIsRefused) {
    // A known earlier name, so that even a partial overwrite by the refused one would show.
    std::strcpy(LoadFilename, "/work/Boards/amp.qel");
    // The run of n alone is ArgNameSize characters, so with the ending it exceeds that size
    // whatever the folder.
    h().fileAnswer = "/work/" + std::string(ArgNameSize, 'n') + ".qel";
    EXPECT_EQ(pcb::UFileOpenDialog("Open", "Board|*.qel", ".qel"), 0);
    EXPECT_STREQ(LoadFilename, "/work/Boards/amp.qel");
    // rfind from position 0 tests the beginning only, leaving the rest of the message free.
    EXPECT_EQ(h().boxes.back().text.rfind("The file name is too long", 0), 0u);
}

} // namespace
