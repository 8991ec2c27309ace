// The configured part libraries at start-up: those that load join the global managers, a
// missing one is reported and left out, and no configuration at all is reported too.
#include "capture/app_options/editor_configuration.h"
#include "capture/app_options/library_settings.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/liblist.h"
#include "capture/mrp_list.h"
#include "capture/part.h"
#include "capture/scalar_array.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/part_libraries.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/view_commands.h"
#include "capture/symdef.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace capture {
namespace {

// The messages fall back to a file of the test's folder; what it holds so far.
FILE* messageFile(const tsn::test::TempDir& dir) {
    return std::fopen((dir.path() / "messages.txt").c_str(), "w+");
}
std::string messagesIn(FILE* stream, const tsn::test::TempDir& dir) {
    std::fflush(stream);
    return tsn::test::readFile(dir.path() / "messages.txt");
}

// The shipped settings file and libraries copied into the folder: the settings file's path.
std::filesystem::path shippedSettingsIn(const std::filesystem::path& dir) {
    const std::filesystem::path shipped = tsn::test::projectDir() / "data/Tessarine/1.1";
    std::filesystem::copy(shipped / "library", dir / "library");
    std::filesystem::copy_file(shipped / "NimbCapture.ini", dir / "NimbCapture.ini");
    return dir / "NimbCapture.ini";
}

TEST(PartLibraries, LoadedAtStartUpAndProblemsReported) {
    tsn::test::TempDir dir;
    const std::filesystem::path sample = tsn::test::projectDir() / "examples/preamp/preamp";
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[PART LIBS]\nLIB1=\"" + sample.string() + "\" [.slb,.plb]\nLIB2=" +
                                  (dir.path() / "gone.slb").string() + "\nLIB4=never.slb\n");
    FILE* stream = messageFile(dir);
    FILE* oldStream = shell::setMessageFallbackStream(stream);
    auto oldSink = platform::setMessageBoxSink([](const platform::MessageBoxRequest& r) {
        return platform::unattendedAnswer(r);
    });
    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_EQ(loadPartLibraries(nullptr), 1) << "one library is missing";
    EXPECT_TRUE(symbolLibraryManager().containsPath((sample.string() + ".slb")) ||
                symbolLibraryManager().findByPath(sample.string() + ".slb") != nullptr);
    EXPECT_EQ(loadPartLibraries(nullptr), 0) << "loaded once";
    const std::string reported = messagesIn(stream, dir);
    EXPECT_NE(reported.find("gone.slb"), std::string::npos) << reported;
    EXPECT_EQ(reported.find("never.slb"), std::string::npos) << "reading stops at the first gap";
    unloadPartLibraries();

    // Unloaded, the next load reads the configuration again.
    tsn::test::writeFile(ini, "[PART LIBS]\n");
    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_EQ(loadPartLibraries(nullptr), 1);
    EXPECT_NE(messagesIn(stream, dir).find("no configured libraries"), std::string::npos);
    unloadPartLibraries();
    coreShutdown();
    platform::setMessageBoxSink(oldSink);
    std::fclose(shell::setMessageFallbackStream(oldStream));
}

// A part editor killed after an autosave left the copy of a library that is gone: the start-up
// offers it, puts it in place and loads the library from it.
// A fresh install: the shipped settings configure the bundled sample libraries, which load
// along the library path without a word.
TEST(PartLibraries, TheShippedSettingsLoadTheSampleLibraries) {
    tsn::test::TempDir dir;
    (void)shippedSettingsIn(dir.path());
    FILE* stream = messageFile(dir);
    FILE* oldStream = shell::setMessageFallbackStream(stream);
    ASSERT_EQ(coreStartup((dir.path() / "NimbCapture.ini").string()), 1);
    EXPECT_EQ(loadPartLibraries(nullptr), 0);
    EXPECT_EQ(messagesIn(stream, dir), "");
    ASSERT_EQ(symbolLibraryManager().count(), 1u);
    EXPECT_EQ(symbolLibraryManager().at(0)->getFileName(), "sample.slb");
    EXPECT_NE(symbolLibraryManager().findDefinition("R", false), nullptr);
    ASSERT_EQ(packageLibraryManager().count(), 1u);
    EXPECT_EQ(packageLibraryManager().at(0)->getFileName(), "sample.plb");
    // The marker symbols the Markers commands name come from the marker library the settings
    // name, apart from the part libraries.
    ASSERT_EQ(markerLibraries().count(), 1u);
    EXPECT_EQ(markerLibraries().at(0)->getFileName(), "marker.slb");
    for (const auto& [name, type] : {std::pair{"nodeMarker", "NODE"}, {"vdiffMarker", "VOLTAGEDIFF"},
                                     {"iMarker", "CURRENT"}}) {
        symdef* marker = markerLibraries().findDefinition(name, false);
        ASSERT_NE(marker, nullptr) << name;
        EXPECT_EQ(marker->typeLetter, 'e') << name;
        EXPECT_STREQ(marker->attrs.valueOfName("MARKERTYPE"), type) << name;
        EXPECT_EQ(symbolLibraryManager().findDefinition(name, false), nullptr) << name;
    }
    unloadPartLibraries();
    EXPECT_EQ(markerLibraries().count(), 0u);
    coreShutdown();
    std::fclose(shell::setMessageFallbackStream(oldStream));
}

// A marker library listed among the part libraries is left out there with a warning; markers
// still come from it as the marker library.
TEST(PartLibraries, AMarkerLibraryAmongThePartLibrariesIsLeftOut) {
    tsn::test::TempDir dir;
    const std::filesystem::path shipped = tsn::test::projectDir() / "data/Tessarine/1.1/library";
    std::filesystem::copy(shipped, dir.path() / "library");
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[Brevane]\nmarkerlib=marker.slb\n[ZUDUZI]\nLIBPATH=.\\library\n"
                              "[PART LIBS]\nLIB1=marker [.slb]\nLIB2=sample [.slb , .plb]\n");
    FILE* stream = messageFile(dir);
    FILE* oldStream = shell::setMessageFallbackStream(stream);
    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_EQ(loadPartLibraries(nullptr), 0);
    const std::string reported = messagesIn(stream, dir);
    EXPECT_NE(reported.find("marker libraries should not be in configured list. Ignoring marker.slb"),
              std::string::npos)
        << reported;
    ASSERT_EQ(symbolLibraryManager().count(), 1u);
    EXPECT_EQ(symbolLibraryManager().at(0)->getFileName(), "sample.slb");
    EXPECT_NE(markerLibraries().findDefinition("nodeMarker", false), nullptr);
    unloadPartLibraries();
    coreShutdown();
    std::fclose(shell::setMessageFallbackStream(oldStream));
}

// Options > OK reloads the libraries. A placed part keeps the package definition it was bound
// to: with the list unchanged nothing is read again, and a changed list leaves the previous
// definitions in memory for the parts that point into them.
TEST(PartLibraries, AReloadLeavesPlacedPartsTheirPackages) {
    tsn::test::TempDir dir;
    ASSERT_EQ(coreStartup(shippedSettingsIn(dir.path()).string()), 1);
    ASSERT_EQ(loadPartLibraries(nullptr), 0);
    symdef* symbol = symbolLibraryManager().findDefinition("LM358", false);
    ASSERT_NE(symbol, nullptr);
    part placed("LM358", symbol);
    placed.bindPackage(&packageLibraryManager(), nullptr);
    const pkgdef* bound = placed.package;
    ASSERT_NE(bound, nullptr);
    const auto types = [&placed] {
        stringArray values;
        std::string joined;
        for (int i = 0, n = placed.listAllowedValues("PKGTYPE", &values); i < n; ++i)
            joined += std::string(values.str(i)) + ";";
        values.deleteElements();
        return joined;
    };
    ASSERT_EQ(types(), "DIP8;SO8;");

    EXPECT_EQ(reloadPartLibraries(nullptr), 0);
    EXPECT_EQ(packageLibraryManager().findPackageFor(symbol, "LM358"), bound) << "nothing read again";

    std::string entry(1024, '\0');
    ASSERT_TRUE(cfgRegistry::global().readKey("PART LIBS", "LIB1", entry.data(), 1024, 0));
    entry.resize(std::strlen(entry.c_str()));
    cfgRegistry::global().writeKey("PART LIBS", "LIB2", entry.c_str(), entry.size(), 0);
    EXPECT_EQ(reloadPartLibraries(nullptr), 0);
    EXPECT_NE(packageLibraryManager().findPackageFor(symbol, "LM358"), bound) << "the libraries were read again";
    EXPECT_EQ(types(), "DIP8;SO8;") << "the part's definition is still in memory";
    unloadPartLibraries();
    coreShutdown();
}

// Editor Configuration's Library Settings adds a library of the design's own: after OK the
// design holds it at once (its parts can be placed and found), not only once it is opened again.
TEST(PartLibraries, EditorConfigurationOpensTheLibraryAddedToTheDesign) {
    tsn::test::TempDir dir;
    const std::filesystem::path ini = shippedSettingsIn(dir.path());
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    std::filesystem::copy_file(tsn::test::projectDir() / "examples/analog/analog.slb", dir.path() / "extra.slb");
    auto oldSink = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    ASSERT_EQ(coreStartup(ini.string()), 1);
    ASSERT_EQ(loadPartLibraries(nullptr), 0);
    {
        CVschedDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument((dir.path() / "preamp.sch").string()));
        schView view(doc);
        schematic* design = doc.getSchematic();
        const auto holdsExtra = [design] {
            for (const libraryRef& l : design->symbolLibraries.snapshot())
                if (l && l->getFileName() == "extra.slb")
                    return true;
            return false;
        };
        ASSERT_FALSE(holdsExtra());
        scriptedDialogHost dialogs;
        dialogHost* old = setDialogHost(&dialogs);
        dialogs.push([](dialog& d) {
            d.command(confg::librarySettings);
            d.command(dlgid::ok);
        });
        dialogs.push([](dialog& d) {
            d.setItemText(lbset::name, "extra");
            d.command(lbset::addLocal);
            d.command(dlgid::ok);
        });
        runEditorConfiguration(view);
        setDialogHost(old);
        EXPECT_TRUE(holdsExtra()) << "the library the design lists now is open";
        EXPECT_NE(design->findSymbol("RCLP"), nullptr) << "a part of the added library is found";
        doc.OnCloseDocument();
    }
    unloadPartLibraries();
    coreShutdown();
    platform::setMessageBoxSink(oldSink);
}

TEST(PartLibraries, AKilledEditorsLibraryCopyIsOfferedAtStartUp) {
    tsn::test::TempDir dir;
    std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp/preamp.slb", dir.path() / "lost.slv");
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[PART LIBS]\nLIB1=" + (dir.path() / "lost.slb").string() + "\n");
    std::vector<std::string> asked;
    auto oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        if (r.buttons != platform::MbButtons::YesNoCancel)
            return platform::unattendedAnswer(r);
        asked.push_back(r.caption);
        return platform::MbResult::Yes;
    });
    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_EQ(loadPartLibraries(nullptr), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{(dir.path() / "lost.slb").string()}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "lost.slb"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "lost.slv")) << "the copy taken is gone";
    EXPECT_NE(symbolLibraryManager().findByPath((dir.path() / "lost.slb").string()), nullptr);
    unloadPartLibraries();
    coreShutdown();
    platform::setMessageBoxSink(oldSink);
}

// The parts placed in one run are offered again at the next start: the core writes the list
// back when it shuts down.
TEST(PartLibraries, TheRecentlyPlacedPartsOutliveTheRun) {
    tsn::test::TempDir dir;
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[PART LIBS]\n");
    auto oldSink = platform::setMessageBoxSink([](const platform::MessageBoxRequest& r) {
        return platform::unattendedAnswer(r);
    });
    ASSERT_EQ(coreStartup(ini.string()), 1);
    recentParts().add("LM358");
    recentParts().add("R");
    recentParts().add("lm358"); // placed again: the newest
    coreShutdown();
    const std::string written = tsn::test::readFile(ini);
    EXPECT_NE(written.find("PART1=R"), std::string::npos) << written;
    EXPECT_NE(written.find("PART2=lm358"), std::string::npos) << written;

    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_EQ(recentParts().names(), (std::vector<std::string>{"R", "lm358"}));
    coreShutdown();
    platform::setMessageBoxSink(oldSink);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The index caches in the backup folder: written at the first load, read at the next, and a
// folder that takes no file is reported while the libraries still load.
TEST(PartLibraries, IndexCachesInTheBackupFolder) {
    tsn::test::TempDir dir;
    const std::filesystem::path sample = tsn::test::projectDir() / "examples/preamp/preamp";
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[PART LIBS]\nLIB1=\"" + sample.string() + "\" [.slb,.plb]\n");
    FILE* stream = messageFile(dir);
    FILE* oldStream = shell::setMessageFallbackStream(stream);
    auto oldSink = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    const std::string backupWas = cfg::BACKUP.value;
    const auto setBackup = [](const std::string& folder) {
        std::snprintf(cfg::BACKUP.value, cfgstr::capacity, "%s", folder.c_str());
    };
    ASSERT_EQ(coreStartup(ini.string()), 1);
    setBackup(dir.path().string());
    EXPECT_EQ(loadPartLibraries(nullptr), 0);
    const std::string symbols = tsn::test::readFile(dir.path() / "global.six");
    EXPECT_EQ(symbols.rfind("*symlib ", 0), 0u) << symbols;
    EXPECT_NE(symbols.find("preamp.slb\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "global.pix"));
    unloadPartLibraries();

    EXPECT_EQ(loadPartLibraries(nullptr), 0) << "the second load reads the cache";
    EXPECT_FALSE(symbolLibraryManager().cacheStale);
    EXPECT_EQ(symbolLibraryManager().count(), 1u);
    EXPECT_EQ(tsn::test::readFile(dir.path() / "global.six"), symbols);
    unloadPartLibraries();

    setBackup((dir.path() / "no such folder").string());
    EXPECT_EQ(loadPartLibraries(nullptr), 0);
    EXPECT_EQ(symbolLibraryManager().count(), 1u);
    EXPECT_NE(messagesIn(stream, dir).find("Unable to save cached symbol indexes to file"), std::string::npos);
    unloadPartLibraries();
    setBackup(backupWas);
    coreShutdown();
    platform::setMessageBoxSink(oldSink);
    std::fclose(shell::setMessageFallbackStream(oldStream));
}

} // namespace
} // namespace capture
