// The file choosers and the one-line text entry: the request the toolkit's dialog gets, Save
// As refusing an invalid choice rather than answering with the old path, paths of any length,
// and programs started from an argument vector.
#include "capture/dialogs/file_choosers.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Follows the file choosers from a description of the wanted file to the answer they accept, and
// runs the one-line entry and the program start beside them. In plain mode a chooser builds a
// request and passes it to the installed callback, replaced here by one that records the request
// and gives a prepared answer. In template mode the chooser is itself a dialog and is driven by a
// scripted host. The scope object installs the callback and a message box recorder, and its
// destructor removes both, so it must outlive the choosers used under it.
struct chooserScope {
    std::vector<fileChooserRequest> requests;
    // An empty optional plays the user's Cancel. It is read at each call, so a test can change it
    // between choosers.
    std::optional<std::string> answer;
    std::vector<std::string> boxes;
    platform::MessageBoxSink oldSink;
    chooserScope() {
        setFileChooser([this](const fileChooserRequest& r) {
            requests.push_back(r);
            return answer;
        });
        oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::MbResult::Ok;
        });
    }
    ~chooserScope() {
        // The chooser callback is reset to none, while the message box sink goes back to the one
        // found at the start.
        setFileChooser(nullptr);
        platform::setMessageBoxSink(oldSink);
    }
};

TEST(FileChoosers, TheRequestFollowsTheSpec) {
    chooserScope scope;
    fileSpec spec;
    spec.name = "design";
    spec.extension = ".dxf";
    spec.folder = "/work/";
    spec.flags = specflag::save;
    mgrOpen chooser(".x", &spec, "Export", 0, 1);
    // The answer is 2 for a cancelled choice and 1 for an accepted one, as the Save As test also
    // relies on.
    EXPECT_EQ(chooser.choose(), 2) << "cancelled";
    ASSERT_EQ(scope.requests.size(), 1u);
    const fileChooserRequest& r = scope.requests[0];
    // The extension is joined to the name as given, dot included, while the default extension is
    // passed on without its dot.
    EXPECT_EQ(r.initialName, "design.dxf");
    EXPECT_TRUE(r.save);
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_EQ(r.defaultExtension, "dxf");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].second, "*");

    // A wildcard is a pattern, not a file name, so the request offers an empty name.
    spec.name = "*";
    // request() builds the same data without showing anything, so no answer is needed here.
    mgrOpen pattern(".x", &spec, "Export", 0, 1);
    EXPECT_EQ(pattern.request().initialName, "");
    // Without a spec the name falls back to "*" and the extension comes from the first argument;
    // as nothing is being saved, the file must exist.
    mgrOpen none(".sch", nullptr, "Open", 0, 1);
    EXPECT_TRUE(none.request().mustExist);
    EXPECT_EQ(none.spec().name, "*");
    EXPECT_EQ(*none.getChosenPath(), none.spec().folder + "*.sch");
}

TEST(FileChoosers, SaveAsNeverAnswersWithTheOldPath) {
    chooserScope scope;
    const std::string old = "/work/old.sch";
    const std::string longName = "/work/" + std::string(400, 'n') + ".sch";
    scope.answer = "/work/" + std::string(300, 'x') + "/a.sch"; // a name longer than any file's
    mgrSavAs bad(nullptr, nullptr, &old, 0, nullptr);
    EXPECT_EQ(bad.choose(), 2);
    // The object keeps the old path, but the answer 2 tells the caller not to use it, so a refused
    // name cannot lead to overwriting the old file.
    EXPECT_EQ(bad.path(), old);
    EXPECT_EQ(scope.boxes.size(), 1u);
    // A null title falls back to "Save As"; the second chooser passes its own.
    EXPECT_EQ(scope.requests.back().title, "Save As");
    EXPECT_EQ(scope.requests.back().initialName, old);

    // The whole path has 6 + 200 + 1 + 200 + 8 = 415 characters, yet each part between the slashes
    // stays at 200 or less. The limit is on one name, not on the path.
    const std::string deep = "/work/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/new.sch";
    scope.answer = deep;
    mgrSavAs good(nullptr, "Save Copy", &old, 0, nullptr);
    EXPECT_EQ(good.choose(), 1);
    EXPECT_EQ(good.path(), deep) << "a path longer than 260 characters is kept whole";
    EXPECT_TRUE(isInvalidPathName(longName));
    EXPECT_TRUE(isInvalidPathName(""));
}

TEST(FileChoosers, EditOneLine) {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(601), "Name:");
        // The length of 5 already applies to the starting text: "abcdefg" is shown as "abcd".
        EXPECT_EQ(d.getItemText(301), "abcd");
        // Six characters are offered, and only the first four come back through text().
        d.setItemText(301, "wxyz12");
        d.command(dlgid::ok);
    });
    mgrEdit1 edit("Name:", "Rename", "abcdefg", 5, 1);
    EXPECT_EQ(edit.run(), dlgid::ok);
    EXPECT_EQ(edit.title(), "Rename");
    EXPECT_EQ(edit.text(), "wxyz") << "at most maxLength - 1 characters";
    host.push([](dialog& d) { d.command(dlgid::cancel); });
    // Null title and null text are allowed; the text then starts empty and is still empty after
    // Cancel.
    mgrEdit1 cancelled("Name:", nullptr, nullptr, 10, 0);
    EXPECT_EQ(cancelled.run(), dlgid::cancel);
    EXPECT_EQ(cancelled.text(), "");
    setDialogHost(old);
}

// A manager of another subsystem that runs the chooser in template mode with its own template;
// its onButton decides whether OK closes.
struct templateChooser : mgrOpen {
    // The template below has an empty title, so the dialog's caption comes from templateTitle.
    templateChooser(const fileSpec& spec) : mgrOpen(".sch", &spec, "Pick", 0, 1) {
        templateTitle = "Pick a design";
    }
    const dialogTemplate& getTemplate() const override {
        // Static, because the function returns a reference that must stay valid after the call.
        // The control ids are the ones mgrOpen declares, which is how the inherited code finds the
        // name field and the lists.
        static const dialogTemplate t{"PICK",
                                      "",
                                      200,
                                      120,
                                      {{nameEdit, controlKind::edit},
                                       {fileList, controlKind::listBox},
                                       {folderList, controlKind::listBox},
                                       {folderLabel, controlKind::label},
                                       {dlgid::ok, controlKind::defaultButton, "OK"},
                                       {dlgid::cancel, controlKind::button, "Cancel"}}};
        return t;
    }
    // With accept at 0 an OK is refused and the dialog stays open; the script sets it to 1 before
    // the last command.
    int onButton(int id) override {
        buttons.push_back(id);
        return accept;
    }
    std::vector<int> buttons;
    int accept = 0;
};

TEST(FileChoosers, TemplateModeListsTheFolderAndAsksTheManager) {
    tsn::test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    // Two files match ".sch" without regard to case and the third is there to be left out; the
    // lists are filled in name order, "a.SCH" before "b.sch".
    for (const char* f : {"b.sch", "a.SCH", "notes.txt"})
        tsn::test::writeFile(dir.path() / f, "x");
    fileSpec spec;
    spec.folder = dir.path().string() + "/";
    spec.name = "*";
    spec.extension = ".sch";
    // Kept for the final check: the chooser must list folders by path, since changing the
    // process's current folder would affect all other code.
    const std::filesystem::path cwd = std::filesystem::current_path();
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    host.push([&](dialog& d) {
        EXPECT_EQ(d.title(), "Pick a design");
        EXPECT_EQ(d.getItemText(mgrOpen::nameEdit), "*.sch");
        ASSERT_EQ(d.listCount(mgrOpen::fileList), 2);
        EXPECT_EQ(d.listText(mgrOpen::fileList, 0), "a.SCH");
        EXPECT_EQ(d.listText(mgrOpen::fileList, 1), "b.sch");
        ASSERT_EQ(d.listCount(mgrOpen::folderList), 2);
        EXPECT_EQ(d.listText(mgrOpen::folderList, 0), "[..]");
        d.listSelect(mgrOpen::folderList, 1);
        // Choosing the folder puts it in front of the pattern in the name field; the dialog stays
        // open and the button handler is not asked.
        d.command(mgrOpen::folderList, 1);
        EXPECT_EQ(d.getItemText(mgrOpen::nameEdit), "sub/*.sch");
        d.setItemText(mgrOpen::nameEdit, "b");
        // A typed beginning moves the file list's selection: "b" leads to "b.sch" at index 1.
        d.command(mgrOpen::nameEdit, 0);
        EXPECT_EQ(d.listSelection(mgrOpen::fileList), 1);
        d.command(dlgid::ok); // refused by the manager: the dialog stays
        EXPECT_FALSE(d.ended());
        static_cast<templateChooser&>(d).accept = 1;
        d.command(mgrOpen::fileList, 2); // a double click is OK
    });
    templateChooser chooser(spec);
    EXPECT_EQ(chooser.run(), dlgid::ok);
    // Both entries are the OK id, the refused press and then the double click, so the manager
    // cannot tell them apart.
    EXPECT_EQ(chooser.buttons, (std::vector<int>{1, 1}));
    host.push([](dialog& d) { d.command(dlgid::cancel); });
    templateChooser cancelled(spec);
    EXPECT_EQ(cancelled.run(), dlgid::cancel);
    EXPECT_TRUE(cancelled.buttons.empty()) << "Cancel never asks the manager";
    EXPECT_EQ(std::filesystem::current_path(), cwd) << "listing leaves the current folder alone";
    setDialogHost(old);
}

TEST(FileChoosers, ProgramsStartFromAnArgumentVector) {
    chooserScope scope;
    tsn::test::TempDir dir;
    const std::filesystem::path out = dir.path() / "a b;c.txt";
    // A shell would split this name at the blank and end the command at the semicolon; as one
    // element of the vector it must reach the program whole.
    EXPECT_EQ(runProgramLine({"touch", out.string()}), 1);
    // The program is a separate process and may still be working after the call has answered 1, so
    // the file is waited for.
    EXPECT_TRUE(tsn::test::waitUntil([&] { return std::filesystem::exists(out); }))
        << "one argument, blanks and ';' included";
    EXPECT_EQ(runProgramLine({"no-such-program-here", "x"}), 0);
    // One box in total: the successful start before it showed nothing.
    ASSERT_EQ(scope.boxes.size(), 1u);
    EXPECT_EQ(scope.boxes[0], "Can't find file: no-such-program-here");
}

} // namespace
} // namespace capture
