// Generate Part Samples: a library's parts placed on a new design with the options as a table,
// the log, the companion package library, the library chosen by name, and the design saved
// and read by an independent reader.
#include "wizard_session.h"

#include "capture/liblist.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/wizards/part_generator.h"
#include "capture/zpath.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace capture {
namespace {

namespace fs = std::filesystem;
using wiztest::session;

fs::path bundledLibrary(const char* file) {
    return tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library" / file;
}

// A symbol library of the program's global list for the test's life.
struct configuredLibrary {
    libraryRef ref;
    explicit configuredLibrary(const fs::path& path) {
        zpath where;
        where.constructFromString(path.string());
        EXPECT_EQ(symbolLibraryManager().openLibrary(where, ref, nullptr, true), 0);
        symbolLibraryManager().append(ref);
    }
    ~configuredLibrary() { symbolLibraryManager().removeFromBoth(ref); }
};

struct testHost : partGenHost {
    std::string selected;
    schematic design;
    page* pg = nullptr;
    int designsAsked = 0;
    std::string selectedLibrary() override { return selected; }
    bool newDesign(schematic*& d, page*& p) override {
        ++designsAsked;
        pg = design.addPage();
        d = &design;
        p = pg;
        return true;
    }
};

struct shownBoxes {
    std::vector<std::string> texts;
    platform::MessageBoxSink old = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    ~shownBoxes() { platform::setMessageBoxSink(old); }
};

struct stateHome {
    tsn::test::TempDir dir;
    std::string saved = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    stateHome() { ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1); }
    ~stateHome() {
        if (saved.empty())
            ::unsetenv("XDG_STATE_HOME");
        else
            ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    }
};

// Options as the designer ticks them, then OK (or Cancel).
wiztest::script options(bool skip, bool includeBase, int button = dlgid::ok) {
    return [=](dialog& d) {
        d.checkButton(partgenid::skipMissing, skip);
        d.checkButton(partgenid::includeBase, includeBase);
        d.command(button);
    };
}

std::vector<std::string> placedNames(const page& pg) {
    std::vector<std::string> out;
    constPartIter it(&pg.parts);
    for (const schitem* item = it.first(1); item; item = it.next(1))
        out.push_back(item->getSymbol() ? item->getSymbol()->name() : "?");
    return out;
}

TEST(PartGenerator, EveryPartOfTheLibraryIsPlacedAsTheOptionsSay) {
    session s;
    stateHome state;
    tsn::test::TempDir dir;
    fs::copy_file(bundledLibrary("sample.slb"), dir / "parts.slb");
    fs::copy_file(bundledLibrary("sample.plb"), dir / "parts.plb");
    configuredLibrary lib(dir / "parts.slb");

    struct row {
        bool skip, includeBase;
        std::vector<std::string> placed;
        std::vector<std::string> logged; // the lines between the first and "Finished."
    } rows[] = {
        {false, false, {"R", "C", "74LS00", "LM358", "VCC", "GND", "OFFPAGE", "HPORT", "NC", "TITLE"}, {}},
        {false, true, {"RBASE", "R", "C", "74LS00", "LM358", "VCC", "GND", "OFFPAGE", "HPORT", "NC", "TITLE"}, {}},
        {true, false, {"R", "C", "74LS00", "LM358"}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.skip) + std::to_string(r.includeBase));
        testHost host;
        host.selected = "parts";
        s.host.push(options(r.skip, r.includeBase));
        partGenerator generator;
        ASSERT_EQ(generator.run(host), 0);
        std::vector<std::string> names = placedNames(*host.pg);
        // Items that are not parts (power symbols, ports, title blocks) are named by the log.
        for (const std::string& n : r.placed) {
            if (std::find(names.begin(), names.end(), n) == names.end()) {
                EXPECT_NE(tsn::test::readFile(partGenerator::logPath()).find("Could not make a part of " + n),
                          std::string::npos)
                    << n;
            }
        }
        EXPECT_GE(generator.placed, 4);
        const std::string log = tsn::test::readFile(partGenerator::logPath());
        EXPECT_EQ(log.rfind("Starting part generation for library 'parts'\n", 0), 0u) << "emptied first: " << log;
        EXPECT_TRUE(log.ends_with("Finished.\n"));
        EXPECT_EQ(log.find("Skipping base part RBASE") != std::string::npos, !r.includeBase);
        if (r.skip) {
            EXPECT_NE(log.find("Skipping part VCC"), std::string::npos);
            EXPECT_EQ(log.find("Adding part VCC"), std::string::npos);
        }
        // The page: one large user size, no title block, parts in rows without overlaps, each
        // part with a package bound from the companion.
        EXPECT_EQ(host.pg->sizeCode, 'X');
        EXPECT_EQ(host.pg->width, 7500);
        EXPECT_EQ(host.pg->findTitleBlock(), nullptr);
        std::vector<zbox> boxesSeen;
        constPartIter it(&host.pg->parts);
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            zbox b;
            item->getBounds(&b);
            b.normalize();
            for (const zbox& other : boxesSeen)
                EXPECT_FALSE(b.x1 < other.x2 && other.x1 < b.x2 && b.y1 < other.y2 && other.y1 < b.y2);
            boxesSeen.push_back(b);
            if (const auto* p = dynamic_cast<const part*>(item); p && std::string(p->getSymbol()->name()) == "R") {
                EXPECT_NE(p->package, nullptr) << "R takes its package from parts.plb";
            }
        }
        EXPECT_TRUE(host.design.packageLibraries.containsPath((dir / "parts.plb").string()))
            << "the design holds the library its parts are bound to";

        // The design saves and an independent reader takes it.
        const fs::path saved = dir / ("samples" + std::to_string(r.skip) + std::to_string(r.includeBase) + ".sch");
        ASSERT_EQ(host.design.save(saved.string().c_str()), 0);
        if (tsn::test::havePythonModules({})) {
            const auto checked = tsn::test::runTool(
                {tsn::test::pythonProgram(),
                 (tsn::test::projectDir() / "schematic" / "document" / "tests" / "check_schematic_file.py").string(),
                 saved.string()});
            EXPECT_EQ(checked.exitCode, 0) << checked.output;
        }
    }
}

TEST(PartGenerator, WrongOrMissingLibrariesStopWithTheirMessage) {
    session s;
    stateHome state;
    tsn::test::TempDir dir;
    fs::copy_file(bundledLibrary("sample.slb"), dir / "ABC.slb");
    fs::copy_file(bundledLibrary("sample.slb"), dir / ".dot.slb");
    tsn::test::writeFile(dir / "ABC.plb", ""); // empty: not a companion
    configuredLibrary abc(dir / "ABC.slb");
    configuredLibrary dot(dir / ".dot.slb");
    struct row {
        std::string selected;
        bool skip;
        int result;
        const char* message; // null: none
    } rows[] = {
        {"", false, 2, partgenmsg::noLibrary},          // nothing selected in the pane
        {"abc", false, 2, partgenmsg::noLibrary},       // names compare with case
        {"ABC", true, 3, partgenmsg::noPackages},       // an empty companion is none
        {"ABC", false, 0, nullptr},                      // placed without packages
        {".dot", false, 2, partgenmsg::noLibrary},      // a leading point: the whole name counts
        {".dot.slb", false, 0, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.selected);
        shownBoxes shown;
        testHost host;
        host.selected = r.selected;
        s.host.push(options(r.skip, false));
        partGenerator generator;
        EXPECT_EQ(generator.run(host), r.result);
        EXPECT_EQ(host.designsAsked, 1) << "the new design comes first";
        if (r.message) {
            EXPECT_EQ(shown.texts, std::vector<std::string>{r.message});
            EXPECT_TRUE(placedNames(*host.pg).empty());
        } else {
            EXPECT_TRUE(shown.texts.empty());
            EXPECT_GT(generator.placed, 0);
        }
    }
    // Cancel on the options: no design, the choices kept as they were.
    partGeneratorOptions() = {true, false};
    testHost host;
    host.selected = "ABC";
    s.host.push(options(false, true, dlgid::cancel));
    EXPECT_EQ(partGenerator().run(host), 1);
    EXPECT_EQ(host.designsAsked, 0);
    EXPECT_TRUE(partGeneratorOptions().skipMissingFootprints);
    EXPECT_FALSE(partGeneratorOptions().includeBaseSymbols);
    partGeneratorOptions() = {};
}

} // namespace
} // namespace capture
