// The File pages: the recent files kept in order, once each and at most four, through the
// registry file; the Help page's buttons and what it says when the update check cannot start.
#include "capture/app_options/backstage.h"

#include "platform/message_box.h"
#include "platform/registry.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace capture {
namespace {

// Points XDG_CONFIG_HOME at a temporary directory while it lives, so a saved registry file goes
// there and not among the user's own settings. The members are initialised in the order they are
// declared, so old holds the earlier value before the constructor body overwrites it. The
// destructor treats an empty old value as a variable that was not set.
struct configScope {
    tsn::test::TempDir dir{"capture-recent-"};
    std::string old = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    configScope() { ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1); }
    ~configScope() {
        if (old.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    }
};

TEST(RecentFiles, TheLastUsedComeFirstOnceEachAndSurviveTheProgram) {
    configScope config;
    const std::filesystem::path d = config.dir.path();
    tsn::test::writeFile(d / "a.sch", "");
    recentFileList list;
    for (const char* f : {"a.sch", "b.sch", "c.sch", "d.sch", "e.sch"})
        list.add((d / f).string());
    list.add((d / "." / "a.sch").string()); // another spelling of a listed file
    list.add("");
    // Four names remain of the six spellings added: b.sch has dropped off the end and the empty
    // name added nothing. Only a.sch exists on disk, so a listed file need not exist.
    EXPECT_EQ(list.files(), (std::vector<std::string>{(d / "." / "a.sch").string(), (d / "e.sch").string(),
                                                      (d / "d.sch").string(), (d / "c.sch").string()}));
    list.remove((d / "e.sch").string());
    EXPECT_EQ(list.files().size(), 3u);

    platform::Registry profile("NimbCapture", "16.6");
    ASSERT_TRUE(list.save(profile));
    recentFileList again;
    again.load(profile);
    EXPECT_EQ(again.files(), list.files());
    // A value holding a line end is left out; a '&' is kept as it is.
    ASSERT_TRUE(profile.writeString("Recent File List", "File2", "x\ny.sch"));
    ASSERT_TRUE(profile.writeString("Recent File List", "File3", "/other/a.sch"));
    ASSERT_TRUE(profile.writeString("Recent File List", "File4", "/r&d/b.sch"));
    // File1 still holds the value from the save, so three of the four values come back;
    // /other/a.sch is an entry of its own although its file name matches the first.
    again.load(profile);
    EXPECT_EQ(again.files(),
              (std::vector<std::string>{(d / "." / "a.sch").string(), "/other/a.sch", "/r&d/b.sch"}));
}

TEST(HelpPage, ButtonsOpenTheDocumentsAndAFailedUpdateCheckIsTold) {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    std::vector<std::string> boxes;
    const platform::MessageBoxSink oldSink =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    CBackStagePageHelp page;
    std::vector<int> opened;
    int updates = 0;
    page.openHelp = [&](int id) {
        opened.push_back(id);
        return true;
    };
    // The first check returns 1 and the second 0, so the two presses below cover a check that
    // starts and one that fails.
    page.checkForUpdates = [&] { return ++updates == 1 ? 1 : 0; };
    std::string version, notice;
    // The script is queued first and runs inside page.run(); its last command ends the dialog.
    host.push([&](dialog& d) {
        version = d.getItemText(helppage::version);
        notice = d.getItemText(helppage::notice);
        for (int id : {helppage::help, helppage::tutorial, helppage::updates, helppage::updates})
            d.command(id);
        d.command(dlgid::cancel);
    });
    page.run();
    // host and boxes are locals that the two hooks refer to, so both hooks are put back before the
    // test returns.
    setDialogHost(old);
    platform::setMessageBoxSink(oldSink);
    EXPECT_EQ(version.rfind("Version 16.6.", 0), 0u);
    EXPECT_NE(notice.find("Copyright"), std::string::npos);
    EXPECT_EQ(opened, (std::vector<int>{helppage::help, helppage::tutorial}));
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(boxes, std::vector<std::string>{"Can't start Update Agent"}) << "only the check that failed";
}

} // namespace
} // namespace capture
