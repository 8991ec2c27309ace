// The Back Annotate and Translators dialogs run headless through the scripted host: what they
// propose, which controls they enable, what OK accepts or refuses, and what the caller gets.
#include "capture/eco/eco_dialogs.h"

#include "capture/dialogs/file_choosers.h"
#include "capture/zfile.h"
#include "eco_test_support.h"
#include "tsn_test/support.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace capture {
namespace {

// A scripted dialog host and a recording message-box sink for one test.
class EcoDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        oldHost = setDialogHost(&host);
        oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return boxAnswer;
        });
    }
    void TearDown() override {
        setDialogHost(oldHost);
        platform::setMessageBoxSink(oldSink);
        setFileChooser(nullptr);
    }
    scriptedDialogHost host;
    dialogHost* oldHost = nullptr;
    platform::MessageBoxSink oldSink;
    std::vector<std::string> boxes;
    platform::MbResult boxAnswer = platform::MbResult::Ok;
    tsn::test::TempDir dir{"capture-eco-dialogs-"};
};

backAnnotateRequest requestFor(const std::string& format) {
    backAnnotateRequest r;
    r.format = format;
    r.translators = {{"TORVY", ".swp"}, {"PADS", "eco"}, {"PCAD", ""}, {"Tango", ".rin"}};
    return r;
}

TEST_F(EcoDialogs, BackAnnotateProposesTheFileOfTheFormatAndEnablesOkForAFormat) {
    const std::string design = (dir.path() / "amp.sch").string();
    struct {
        const char* format;
        std::string proposed;
        int selected; // in the sorted list PADS, Tango, TORVY
        bool enabled;
    } cases[] = {
        {"torvy", (dir.path() / "amp.swp").string(), 2, true},
        {"PADS", (dir.path() / "amp.eco").string(), 0, true},
        {"PCAD", (dir.path() / "amp").string(), -1, false}, // no change file: not offered
        {"NOSUCH", (dir.path() / "amp.eco").string(), -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        mgrBkAnn dlg(requestFor(c.format));
        dlg.schematicPath = design;
        host.push([&](dialog& d) {
            EXPECT_EQ(d.getItemText(ecodlg::pathEdit), c.proposed);
            EXPECT_EQ(d.controls().at(ecodlg::formatCombo).items,
                      (std::vector<std::string>{"PADS", "Tango", "TORVY"}));
            EXPECT_EQ(d.listSelection(ecodlg::formatCombo), c.selected);
            EXPECT_EQ(d.isItemEnabled(dlgid::ok), c.enabled);
            EXPECT_EQ(d.isItemEnabled(ecodlg::browse), c.enabled);
            // Choosing a format enables both.
            d.listSelect(ecodlg::formatCombo, 1);
            d.command(ecodlg::formatCombo, notifycode::selectionChange);
            EXPECT_TRUE(d.isItemEnabled(dlgid::ok));
            EXPECT_TRUE(d.isItemEnabled(ecodlg::browse));
        });
        EXPECT_EQ(dlg.run(), dlgid::cancel);
        EXPECT_EQ(dlg.takeFile(), nullptr);
    }
}

TEST_F(EcoDialogs, BackAnnotateOkOpensTheFileOrStaysOpen) {
    const auto changes = dir.path() / "board.eco";
    tsn::test::writeFile(changes, "*RENPART* R1 R7\n");
    mgrBkAnn dlg(requestFor("TORVY"));
    dlg.schematicPath = (dir.path() / "amp.sch").string();
    host.push([&](dialog& d) {
        // The proposed file does not exist; a folder is no change file either.
        for (const std::string& refused :
             {std::string(), (dir.path() / "amp.swp").string(), dir.path().string()}) {
            d.setItemText(ecodlg::pathEdit, refused);
            d.command(dlgid::ok);
            EXPECT_FALSE(d.ended()) << refused;
        }
        EXPECT_EQ(boxes, std::vector<std::string>(3, "Could not open ECO file"));
        d.listSelect(ecodlg::formatCombo, 0);
        d.command(ecodlg::formatCombo, notifycode::selectionChange);
        d.setItemText(ecodlg::pathEdit, changes.string());
        d.command(dlgid::ok);
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(dlg.request.format, "PADS");
    EXPECT_EQ(dlg.request.path, changes.string());
    auto file = dlg.takeFile();
    ASSERT_NE(file, nullptr);
    char line[64];
    ASSERT_NE(file->getLine(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "*RENPART* R1 R7");
}

TEST_F(EcoDialogs, BackAnnotateBrowsesWithTheFormatsExtension) {
    fileChooserRequest asked;
    setFileChooser([&](const fileChooserRequest& r) -> std::optional<std::string> {
        asked = r;
        return (dir.path() / "picked.rin").string();
    });
    mgrBkAnn dlg(requestFor("Tango"));
    dlg.schematicPath = (dir.path() / "amp.sch").string();
    host.push([&](dialog& d) { d.command(ecodlg::browse); });
    dlg.run();
    EXPECT_EQ(asked.defaultExtension, "rin");
    EXPECT_EQ(asked.title, "Browse");
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].second, "*.bco;*.eco;*.rin;*.sif");
    EXPECT_EQ(asked.filters[1], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));
    EXPECT_EQ(dlg.getItemText(ecodlg::pathEdit), (dir.path() / "picked.rin").string());
}

TEST_F(EcoDialogs, TranslatorsEditsViewsOnTheCallersCopy) {
    using V = std::vector<translatorView>;
    const V start = {{"PSPICE", "SPICE"}, {"LAYOUT", "PCB"}};
    auto views = [](const V& v) {
        std::string out;
        for (const auto& t : v)
            out += t.name + "=" + t.view + " ";
        return out;
    };
    struct {
        const char* what;
        std::function<void(dialog&)> script;
        platform::MbResult answer;
        int result;
        std::string views;
        size_t boxes;
    } cases[] = {
        {"a view typed, then another translator chosen: lost without a question",
         [](dialog& d) {
             d.setItemText(ecodlg::viewEdit, "X");
             d.listSelect(ecodlg::translatorCombo, 1);
             d.command(ecodlg::translatorCombo, notifycode::selectionChange);
             EXPECT_EQ(d.getItemText(ecodlg::viewEdit), "PCB");
             d.command(dlgid::ok);
         },
         platform::MbResult::Ok, dlgid::ok, "PSPICE=SPICE LAYOUT=PCB ", 0},
        {"Apply keeps the view; OK unchanged asks nothing",
         [](dialog& d) {
             d.setItemText(ecodlg::viewEdit, "Y");
             d.command(ecodlg::apply);
             d.setItemText(ecodlg::viewEdit, "y"); // differs only in case
             d.command(dlgid::ok);
         },
         platform::MbResult::Ok, dlgid::ok, "PSPICE=Y LAYOUT=PCB ", 0},
        {"OK with a changed view, Yes",
         [](dialog& d) {
             d.setItemText(ecodlg::viewEdit, "Z");
             d.command(dlgid::ok);
         },
         platform::MbResult::Yes, dlgid::ok, "PSPICE=Z LAYOUT=PCB ", 1},
        {"OK with a changed view, No",
         [](dialog& d) {
             d.setItemText(ecodlg::viewEdit, "Z");
             d.command(dlgid::ok);
         },
         platform::MbResult::No, dlgid::ok, "PSPICE=SPICE LAYOUT=PCB ", 1},
        {"OK with a changed view, Cancel keeps the dialog open",
         [](dialog& d) {
             d.setItemText(ecodlg::viewEdit, "Z");
             d.command(dlgid::ok);
             EXPECT_FALSE(d.ended());
         },
         platform::MbResult::Cancel, dlgid::cancel, "PSPICE=SPICE LAYOUT=PCB ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        V copy = start;
        boxes.clear();
        boxAnswer = c.answer;
        mgrTranslators dlg(&copy);
        host.push(c.script);
        EXPECT_EQ(dlg.run(), c.result);
        EXPECT_EQ(views(copy), c.views);
        EXPECT_EQ(boxes.size(), c.boxes);
    }
    V empty;
    mgrTranslators none(&empty);
    host.push([](dialog& d) {
        EXPECT_TRUE(d.controls().at(ecodlg::translatorCombo).items.empty());
        d.setItemText(ecodlg::viewEdit, "ignored");
        d.command(ecodlg::apply);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(none.run(), dlgid::ok);
    EXPECT_TRUE(empty.empty());
}

TEST_F(EcoDialogs, ThePreviewShowsTheGroupsAndAnswersWithTheSelection) {
    auto r =
        ecotest::readEcoText(dir, "*Ferrisol backwardECO\n\n*ECOgroupheader 5\n0\n*addcomp 5\nR RC05 R9\n"
                                  "*refrename 5\nR1 R2\n*delcomp 5\nU3\n*addnet 5\nN1\n");
    ASSERT_EQ(r.result, 0);
    r.reader->prepare();
    struct {
        const char* what;
        std::function<void(dialog&)> script;
        int result;
        ecoPreviewList::answer choice;
        std::vector<std::string> unselected;
    } cases[] = {
        {"Apply with an addition deselected",
         [](dialog& d) {
             d.listSetSelected(ecodlg::additionList, 1, false);
             d.command(dlgid::ok);
         },
         dlgid::ok,
         ecoPreviewList::apply,
         {"Add a net N1."}},
        {"Unselect All, then Apply",
         [](dialog& d) {
             d.command(ecodlg::unselectAll);
             d.command(dlgid::ok);
         },
         dlgid::ok,
         ecoPreviewList::apply,
         {"Delete component with ref U3.", "Rename component with ref R1 to R2.",
          "Add component R in a RC05 package and ref R9.", "Add a net N1."}},
        {"Discard All with everything selected",
         [](dialog& d) {
             d.command(ecodlg::unselectAll);
             d.command(ecodlg::selectAll);
             d.command(ecodlg::discardAll);
         },
         ecodlg::discardAll,
         ecoPreviewList::discardAll,
         {"Delete component with ref U3.", "Rename component with ref R1 to R2.",
          "Add component R in a RC05 package and ref R9.", "Add a net N1."}},
        {"Cancel", [](dialog& d) { d.command(dlgid::cancel); }, dlgid::cancel, ecoPreviewList::cancelled, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ecoPreviewList list(*r.reader);
        mgrECOLst dlg(list, ecodlg::previewTitle, 0, 4237, 0);
        host.push([&](dialog& d) {
            EXPECT_EQ(d.title(), "Back Annotate Preview");
            EXPECT_EQ(d.getItemText(ecodlg::warningLabel), "");
            EXPECT_EQ(d.controls().at(ecodlg::deletionList).items,
                      std::vector<std::string>{"Delete component with ref U3."});
            EXPECT_EQ(d.controls().at(ecodlg::changeList).items,
                      std::vector<std::string>{"Rename component with ref R1 to R2."});
            EXPECT_EQ(d.listSelectedItems(ecodlg::additionList), (std::vector<int>{0, 1}));
            EXPECT_TRUE(d.isButtonChecked(ecodlg::toFile));
            c.script(d);
        });
        EXPECT_EQ(dlg.run(), c.result);
        EXPECT_EQ(dlg.choice(), c.choice);
        std::vector<std::string> unselected;
        for (ecoObj* e : list.unselectedObjects())
            unselected.push_back(ecotest::describe(*e));
        if (c.choice != ecoPreviewList::cancelled) {
            EXPECT_EQ(unselected, c.unselected);
        }
    }
}

TEST_F(EcoDialogs, ThePreviewPrintsOrWritesItsListToTheChosenFile) {
    auto r = ecotest::readEcoText(dir, "*Ferrisol backwardECO\n*delcomp 5\n" + std::string(90, 'U') + "\n");
    ASSERT_EQ(r.result, 0);
    ecoPreviewList list(*r.reader);
    const auto listing = dir.path() / "preview.txt";
    const auto printed = dir.path() / "preview.pdf";
    std::vector<std::string> titles;
    int asked = 0;
    setFileChooser([&](const fileChooserRequest& ask) -> std::optional<std::string> {
        titles.push_back(ask.title);
        if (ask.title == "Print to File")
            return printed.string();
        ++asked;
        if (asked == 2) {
            EXPECT_EQ(ask.initialName, "preview.txt") << "the file chosen before is proposed";
        }
        return asked == 1 ? listing.string() : (dir.path() / "no/such/folder.txt").string();
    });
    mgrECOLst dlg(list, ecodlg::previewTitle, 0, 0, 1);
    host.push([&](dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(ecodlg::printer));
        d.command(ecodlg::print); // the printer: a PDF of the printer set-up
        d.checkButton(ecodlg::printer, 0);
        d.checkButton(ecodlg::toFile, 1);
        d.command(ecodlg::print);
        d.command(ecodlg::print);
        d.command(dlgid::cancel);
    });
    dlg.run();
    EXPECT_EQ(titles, (std::vector<std::string>{"Print to File", "Enter name of eco preview file",
                                                "Enter name of eco preview file"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Cannot open file: ", 0), 0u) << boxes[0];
    // Broken after the last blank within 80 columns, then without a break at 73 characters;
    // every continuation line is indented by eight blanks.
    EXPECT_EQ(tsn::test::readFile(listing), "Delete component with ref \n        " + std::string(73, 'U') +
                                                "\n        " + std::string(17, 'U') + ".\n");
    // The printed list, read by an outside reader: its heading and the same lines.
    TSN_REQUIRE_TOOL("pdftotext");
    const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", "-layout", printed.string(), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    EXPECT_NE(text.output.find("** ECO Preview List **"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Delete component with ref"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find(std::string(17, 'U') + "."), std::string::npos) << text.output;
}

} // namespace
} // namespace capture
