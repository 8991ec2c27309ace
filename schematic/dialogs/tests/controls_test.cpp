// The controls with logic, headless: what a number edit's filter lets through as keys are
// typed, the clamp on leaving, the spin's steps at the bounds; the drawn lists' entries,
// nearest values, the colour list's "None" and "Custom Color..." with the chooser answering
// or cancelled.
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/choosers.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/number_edit.h"
#include "graphics/color_table.h"
#include "platform/paths.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace capture {
namespace {

// Drives a number edit, its spin button and several drawn lists through one small dialog that
// exists only as a control store. Typed characters pass the edit's filter into that store, the
// spin rewrites its buddy's text there, and the tests read the result back by control id. The list
// classes are thin wrappers over one drop list id, so two of them on the same dialog see the same
// entries, and a test must empty the list before another wrapper fills it. The trace colour test
// also loads the global configuration, and the colour tests install process-wide callbacks that
// they remove again.
enum { numberEditId = 10, spinButtonId = 11, plainEditId = 12, drawnListId = 13 };

// A dialog that is ready once constructed, without run(): the tests call its controls directly.
class controlsDialog : public dlgMgr {
public:
    controlsDialog() {
        using K = controlKind;
        tmpl_.controls = {
            templateControl(numberEditId, K::numberEdit, "", 0, 0, 40, 12).reportingChanges(),
            templateControl(spinButtonId, K::spin, "", 40, 0, 10, 12).stepping(numberEditId),
            templateControl(plainEditId, K::edit, "", 0, 20, 40, 12),
            templateControl(drawnListId, K::dropList, "", 0, 40, 60, 13).drawn(entryLook::color)};
        // Must come after the template is filled, because getTemplate hands out that member. The
        // members are already constructed in the constructor's body, and virtual calls made from
        // here reach this class's overrides.
        initDialog(3);
    }
    // Called from this destructor, while the edit, the spin and the template still exist; in a
    // base destructor they would be gone.
    ~controlsDialog() override { destroyed(); }
    const dialogTemplate& getTemplate() const override { return tmpl_; }
    int onInitDialog() override {
        edit.attach(*this, numberEditId);
        spin.attach(*this, spinButtonId);
        return 0;
    }
    int onCommand(int id, int code) override {
        // Counts only the number edit's change notices, so other controls' commands cannot satisfy
        // the check on reported changes.
        if (id == numberEditId && code == notifycode::change)
            ++changes;
        return 1;
    }
    CFloatEdit edit;
    CFloatSpin spin;
    int changes = 0;

private:
    // getTemplate returns a reference to this, so it has to live as long as the dialog.
    dialogTemplate tmpl_;
};

// Every row starts from the value 1 shown with its unit, and the first typed character replaces
// the selected number. With two whole digits and two decimals, "1.2.3" becomes "1.23": the second
// point is dropped alone and the 3 still fits as the second decimal.
TEST(NumberEdit, TheFilterKeepsANumberOfTheFormatBeforeItsUnit) {
    const struct row {
        const char* what;
        bool negative;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"digits over the selection, the unit kept", false, "5.25", "5.25 in"},
        {"letters and blanks refused", false, "1a b2", "12 in"},
        {"a second point refused", false, "1.2.3", "1.23 in"},
        {"more decimals than the precision refused", false, "0.125", "0.12 in"},
        {"more whole digits than the width refused", false, "123", "12 in"},
        {"minus refused without negatives", false, "-3", "3 in"},
        {"minus first with negatives", true, "-3", "-3 in"},
        {"minus only in front", true, "3-", "3 in"},
        {"backspace erases", false, "12\b", "1 in"},
        {"backspace does not eat the unit", false, "12\b\b\b", " in"},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each row keeps the text and selection of the previous one out of this
        // one.
        controlsDialog d;
        d.edit.setUnits("in");
        d.edit.setFormat(2, 2);
        d.edit.allowNegative(c.negative);
        d.edit.setValue(1);
        // Puts the formatted value and its unit into the control; the typing then works against
        // that text, which is why " in" survives even when all digits are erased.
        d.edit.refreshText();
        typeInto(d, numberEditId, c.typed);
        // The dialog's store and the edit's own text are compared separately, since a refused key
        // must leave both unchanged.
        EXPECT_EQ(d.getItemText(numberEditId), c.shown) << "the store follows the filter";
        EXPECT_EQ(d.edit.text(), c.shown);
    }
}

TEST(NumberEdit, LeavingClampsIntoTheRangeAndAnEmptyFieldHoldsNoNumber) {
    const struct row {
        const char* typed;
        double value;
        const char* shown;
    } cases[] = {{"30", 22.75, "22.75 in"}, {"0", 0.01, "0.01 in"}, {"5", 5, "5 in"}};
    for (const row& c : cases) {
        SCOPED_TRACE(c.typed);
        controlsDialog d;
        d.edit.setUnits("in");
        d.edit.setRange(0.01, 22.75);
        d.edit.refreshText();
        typeInto(d, numberEditId, c.typed);
        // The clamp belongs to leaving the field: "30" is accepted while typed and becomes 22.75
        // only here, and "0" rises to 0.01.
        leaveControl(d, numberEditId);
        double v = -1;
        ASSERT_TRUE(d.edit.getValue(v, true));
        EXPECT_DOUBLE_EQ(v, c.value);
        EXPECT_EQ(d.getItemText(numberEditId), c.shown);
    }
    controlsDialog d;
    d.edit.setNotifyParent(true);
    typeInto(d, numberEditId, "");
    // A value no conversion would produce here, so the check below shows that a failed getValue
    // leaves the caller's variable untouched.
    double v = 7;
    EXPECT_FALSE(d.edit.getValue(v, true)) << "nothing typed: no value";
    EXPECT_EQ(v, 7);
    typeInto(d, numberEditId, "4");
    EXPECT_GT(d.changes, 0) << "changes reported while typing";
}

TEST(NumberEdit, TheSpinStepsWithinTheRangeAndStopsShortOfABound) {
    controlsDialog d;
    // Steps of 0.3 do not divide the range evenly, so the last step towards each bound would
    // overshoot.
    d.spin.setRange(0, 1, 0.3);
    d.edit.setFormat(2, 1);
    d.edit.setValue(0.5);
    d.edit.refreshText();
    const struct {
        int delta;
        // A negative delta raises the value. From 0.5 the first step gives 0.8; the next would
        // give 1.1, past 1, so the text stays at 0.8 instead of jumping to the bound. Downwards it
        // goes 0.5, 0.2, and then -0.1 is refused in the same way.
        const char* shown;
    } steps[] = {{-1, "0.8"}, {-1, "0.8"}, {1, "0.5"}, {1, "0.2"}, {1, "0.2"}};
    for (const auto& s : steps) {
        EXPECT_EQ(d.spin.deltaPos(s.delta), 0);
        EXPECT_EQ(d.getItemText(numberEditId), s.shown) << "delta " << s.delta;
    }
    // A plain edit as buddy counts in whole numbers; no buddy does nothing.
    d.spin.setBuddyEdit(plainEditId);
    d.spin.setRange(0, 10, 1);
    d.setItemText(plainEditId, "4");
    d.spin.deltaPos(-1);
    EXPECT_EQ(d.getItemText(plainEditId), "5");
    // Text that a whole-number counter cannot hold. The result must still parse and be finite and
    // small: a "nan" left in the field would fail the comparison, since no comparison with it is
    // true.
    for (const char* wild : {"nan", "1e300"}) {
        d.setItemText(plainEditId, wild);
        d.spin.deltaPos(-1);
        EXPECT_LT(std::abs(std::stod(d.getItemText(plainEditId))), 1e16) << wild;
    }
    // Id 0 means no buddy; deltaPos then answers 1 instead of 0.
    d.spin.setBuddyEdit(0);
    EXPECT_EQ(d.spin.deltaPos(-1), 1);
}

TEST(DrawnLists, EntriesValuesAndTheNearestWidth) {
    controlsDialog d;
    CWidthCombo widths(d, drawnListId);
    widths.fillLineWidths();
    ASSERT_EQ(widths.count(), 5);
    EXPECT_EQ(widths.indexOfValue(2), 2);
    EXPECT_EQ(widths.indexOfNearestValue(7), 4) << "past the thickest: the thickest";
    EXPECT_EQ(widths.indexOfValue(99), -1);
    EXPECT_EQ(widths.insertEntry(9, 1, "", 1), -1) << "past the end";
    // The answer is the number of entries left, 5 - 1 = 4, which also shows that the refused
    // insertion added nothing.
    EXPECT_EQ(widths.deleteEntry(0), 4);
    EXPECT_EQ(widths.deleteEntry(7), -1);
    int32_t value = -1;
    EXPECT_EQ(widths.getSelection(value), -1) << "nothing chosen";
    // Deleting the first entry moved the rest down, so the width 2, found at index 2 before, is
    // now at index 1.
    widths.select(1);
    EXPECT_EQ(widths.getSelection(value), 1);
    EXPECT_EQ(value, 2);
}

// The default colours replace whatever the list held; the arrow lists map codes to entries and
// back, and each size entry carries its sample's proportions against the large sizes.
TEST(DrawnLists, DefaultColoursAndTheArrowHeadEntries) {
    controlsDialog d;
    CColorCombo colours(d, drawnListId);
    // Only gives the list something to lose, so that the count of 5 proves the default fill
    // empties it first.
    colours.fillStandardColors();
    colours.fillDefaultColors();
    // Colour values keep red in the lowest byte, so 0x0000ff is red and 0xff0000 is blue.
    const std::pair<int32_t, const char*> expected[] = {
        {0x000000, "Black"}, {0x0000ff, "Red"}, {0x00ff00, "Green"}, {0xff0000, "Blue"}, {0xffffff, "White"}};
    ASSERT_EQ(colours.count(), 5) << "emptied first";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(colours.entry(i)->value, expected[i].first);
        EXPECT_EQ(colours.entry(i)->name, expected[i].second);
        EXPECT_EQ(colours.entry(i)->flags, 3) << "swatch and name";
    }
    EXPECT_EQ(colours.selection(), 0);
    colours.clearEntries();
    int32_t value = 0;
    EXPECT_EQ(colours.getSelection(value), -1);

    const struct {
        int32_t style;
        // Style codes are not list positions: code 4 sits first, at item 0, so selecting by code
        // and reading the code back both need the mapping.
        int item;
    } styles[] = {{4, 0}, {1, 1}, {2, 2}, {3, 3}};
    CArrowHeadStyleCbo placement(d, drawnListId);
    placement.fill();
    for (const auto& c : styles) {
        SCOPED_TRACE(c.style);
        placement.selectStyle(c.style);
        EXPECT_EQ(d.listSelection(drawnListId), c.item);
        EXPECT_EQ(placement.getSelection(), c.style);
    }
    // Works on the same drop list as the arrow wrapper, so this removes the style entries before
    // the size list is filled and counted.
    colours.clearEntries();

    CArrowHeadSizeCbo sizes(d, drawnListId);
    sizes.fill();
    ASSERT_EQ(d.listCount(drawnListId), 9);
    const double large = cfg::LARGE_ARROW_WIDTH.value;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const auto [width, length] = arrowSizeTable()[i];
        EXPECT_DOUBLE_EQ(d.listEntryAt(drawnListId, i)->extent,
                         width / double(cfg::LARGE_ARROW_LENGTH.value));
        EXPECT_DOUBLE_EQ(d.listEntryAt(drawnListId, i)->breadth, length / large);
    }
    // The literal holds only for particular configured sizes, so the check is skipped when the
    // widths are set otherwise.
    if (cfg::LARGE_ARROW_WIDTH.value == 10 && cfg::SMALL_ARROW_WIDTH.value == 6) {
        EXPECT_DOUBLE_EQ(d.listEntryAt(drawnListId, 0)->extent, 0.6) << "the defaults: 0.6/0.6 first";
    }
    const auto [w4, l4] = arrowSizeTable()[4];
    sizes.selectSize(w4, l4);
    EXPECT_EQ(sizes.getSelection(), arrowSizeTable()[4]);
    sizes.selectSize(-1, -1);
    EXPECT_EQ(d.listSelection(drawnListId), 0) << "a pair the table lacks: the first entry";
    // The sample is appended behind the nine table entries, at index 9, and its proportions are
    // stored as given, not divided by the large sizes.
    EXPECT_EQ(sizes.addSample({0.25, 0.5}), 9);
    EXPECT_DOUBLE_EQ(d.listEntryAt(drawnListId, 9)->extent, 0.25);
    EXPECT_DOUBLE_EQ(d.listEntryAt(drawnListId, 9)->breadth, 0.5);
    EXPECT_EQ(d.listSelection(drawnListId), 0) << "adding leaves the selection";
}

TEST(DrawnLists, TraceColoursFollowTheConfigurationAndAConfirmedChoiceColoursTheMarkers) {
    tsn::test::TempDir dir;
    const auto loadIni = [&](const std::string& text) {
        tsn::test::writeFile(dir.path() / "NimbCapture.ini", text);
        // The registry is global, so each load changes the settings that every later fill reads.
        cfgRegistry::global().load(platform::toStoredPath(dir.path() / "NimbCapture.ini").c_str(), "Brevane");
    };
    // Asks the colour table for a name's value, so the expectations follow the table instead of
    // repeating its numbers.
    const auto colourOf = [](const char* text) {
        std::string canonical;
        colorref value = 0;
        colorTable::resolve(text, canonical, value);
        return static_cast<int32_t>(value);
    };
    // Loading a configuration overwrites this setting; the old count is kept for the end of the
    // test.
    const int before = cfg::NUMTRACECOLORS.value;
    const struct {
        const char* ini;
        // The first value is always the "None" entry, so a count of n gives n + 1 values. "0 0
        // 255" is read as red, green, blue and becomes 0xff0000, and a name the table does not
        // know becomes 0.
        std::vector<int32_t> values;
    } cases[] = {
        {"[ULVIC DISPLAY COLORS]\nNUMTRACECOLORS=3\n",
         {0xffffff, colourOf("BRIGHTGREEN"), colourOf("BRIGHTRED"), colourOf("BRIGHTBLUE")}},
        {"[ULVIC DISPLAY COLORS]\nNUMTRACECOLORS=2\ntrace_1=0 0 255\ntrace_2=NOSUCHCOLOUR\n",
         {0xffffff, 0xff0000, 0}},
        {"[ULVIC DISPLAY COLORS]\nNUMTRACECOLORS=0\n", {0xffffff}},
    };
    controlsDialog d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        loadIni(c.ini);
        CUlvicColorCombo traces(d, drawnListId);
        // The dialog outlives the loop's rounds, so the previous case's entries are still in the
        // list until cleared.
        traces.clearEntries();
        traces.fill();
        std::vector<int32_t> values;
        for (int i = 0; i < traces.count(); ++i)
            values.push_back(traces.entry(i)->value);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(traces.selection(), 0);
        EXPECT_EQ(traces.entry(0)->flags, 2) << "None by name";
    }
    loadIni("[ULVIC DISPLAY COLORS]\nNUMTRACECOLORS=20\n");
    CUlvicColorCombo traces(d, drawnListId);
    traces.clearEntries();
    traces.fill();
    // Twelve trace colours plus "None" make 13, although the configuration asks for 20.
    EXPECT_EQ(traces.count(), 13) << "past the twelve keys nothing is added";
    EXPECT_EQ(traces.entry(12)->name, "PURPLE");

    traces.select(2);
    EXPECT_FALSE(traces.onSelEndOk()) << "no schematic view: nothing coloured";
    std::vector<std::pair<std::string, uint32_t>> coloured;
    // The callback is shared by the whole class and refers to a local vector, so it must be
    // removed before that vector goes out of scope.
    CUlvicColorCombo::setMarkerColorer([&](const std::string& n, uint32_t v) { coloured.push_back({n, v}); });
    EXPECT_TRUE(traces.onSelEndOk());
    // "None" reaches the callback as 0xffffffff, not as the entry's own 0xffffff, which keeps it
    // apart from white.
    traces.select(0);
    EXPECT_TRUE(traces.onSelEndOk());
    // With nothing selected the answer is false and the callback is not run, so only two pairs are
    // recorded.
    traces.select(-1);
    EXPECT_FALSE(traces.onSelEndOk());
    CUlvicColorCombo::setMarkerColorer(nullptr);
    EXPECT_EQ(coloured,
              (std::vector<std::pair<std::string, uint32_t>>{
                  {"BRIGHTRED", static_cast<uint32_t>(colourOf("BRIGHTRED"))}, {"None", 0xffffffu}}));
    cfg::NUMTRACECOLORS.value = before;
}

TEST(DrawnLists, TheColourListsNoneAndCustomColour) {
    controlsDialog d;
    COwnColorCbo colours(d, drawnListId);
    colours.fillStandard();
    ASSERT_EQ(d.listCount(drawnListId), 18) << "None, sixteen colours, Custom Color...";
    // Looks the selection up afresh on each call and yields null when nothing is selected.
    const auto selected = [&] { return d.listEntryAt(drawnListId, d.listSelection(drawnListId)); };
    // The first argument picks the kind of choice: 1 selects "None" and ignores the colour, 2
    // selects by colour value.
    EXPECT_EQ(colours.select(1, 0), 1);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->name, "None");
    colours.removeNone();
    EXPECT_EQ(selected(), nullptr) << "the chosen None went with its entry";
    colours.select(2, 0x0000ff);
    EXPECT_EQ(colours.select(1, 0), 0) << "no None: nothing changes";
    EXPECT_EQ(selected()->value, 0x0000ff);
    // Removing "None" left 17 entries; this colour is missing, so it is added at the end as the
    // eighteenth and selected.
    EXPECT_EQ(colours.select(2, 0x123456), 1);
    EXPECT_EQ(selected()->value, 0x123456);
    EXPECT_EQ(d.listCount(drawnListId), 18) << "a missing colour is appended";

    // "Custom Color...": the chooser's colour goes on top, twice when chosen twice; Cancel
    // selects the first entry.
    int answers = 0;
    setColorChooser([&](uint32_t& chosen) {
        if (++answers == 3)
            return false;
        chosen = 0xabcdef;
        return true;
    });
    // The appended colour is last, at 17, so "Custom Color..." is just before it, at 18 - 2 = 16.
    const int custom = d.listCount(drawnListId) - 2;
    for (int round = 0; round < 3; ++round) {
        // Each accepted colour is inserted on top and pushes the custom entry down by one: it is
        // at 16, then 17, then 18 in the round that is cancelled.
        d.listSelect(drawnListId, custom + round);
        colours.onSelectionChange();
    }
    setColorChooser(nullptr);
    EXPECT_EQ(d.listSelection(drawnListId), 0);
    EXPECT_EQ(colours.indexOfColor(0xabcdef), 0);
    EXPECT_EQ(static_cast<uint32_t>(d.listEntryAt(drawnListId, 1)->value), 0xabcdefu);
}

} // namespace
} // namespace capture
