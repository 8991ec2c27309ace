// Package classes read from the configuration file, edited in the two dialogs and written
// back; the file is read again by Python's configparser.

#include "capture/cfg_registry.h"
#include "capture/package_defs/pkg_classes.h"
#include "pkg_def_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture {
namespace {

using Names = std::vector<std::string>;
using platform::MbResult;

// The global configuration bound to a file of the test for its lifetime.
struct configFile {
    explicit configFile(const std::string& text) : dir("capture-pkgclasses-") {
        path = dir.path() / "NimbCapture.ini";
        tsn::test::writeFile(path, text);
        // The old path is read before load rebinds the global configuration, so that the
        // destructor can bind it back.
        saved = cfgRegistry::global().filePath();
        cfgRegistry::global().load(path.string().c_str(), "Brevane");
    }
    ~configFile() {
        // An empty path means no file was bound before. This body runs before dir is destroyed, so
        // the global lets go of the temporary file while it still exists.
        if (!saved.empty())
            cfgRegistry::global().load(saved.c_str(), "Brevane");
    }
    tsn::test::TempDir dir;
    std::filesystem::path path;
    std::string saved;
};

TEST(PackageClasses, EditedInTheDialogsAndWrittenBackOnlyWhenChanged) {
    pkgtest::boxRecorder boxes;
    // ORPHAN names a class missing from PACKAGE CLASSES, and the order section reverses the class
    // list so that the two cannot be mistaken for each other.
    configFile config("[PACKAGE CLASSES]\nDIP=\nSMD=\n[PACKAGE TYPES]\nDIP14=DIP\nSO14=SMD\nORPHAN=GONE\n"
                      "[PACKAGE CLASS ORDER]\nSMD=\nDIP=\n");
    packageClassSetup setup;
    setup.load();
    EXPECT_EQ(setup.classes, (Names{"DIP", "SMD"}));
    EXPECT_EQ(setup.order, (Names{"SMD", "DIP"}));
    EXPECT_EQ(setup.classMap(),
              (std::map<std::string, std::string>{{"DIP14", "DIP"}, {"SO14", "SMD"}, {"ORPHAN", "GONE"}}));

    // Cancel: nothing changes, nothing is written.
    EXPECT_FALSE(setup.runDialog([](mgrPackageClasses&) { return false; }));
    setup.save();
    // Read after the cancelled dialog's save, so the difference found later comes from the second
    // save alone.
    const std::string untouched = tsn::test::readFile(config.path);

    ASSERT_TRUE(setup.runDialog([&](mgrPackageClasses& d) {
        EXPECT_EQ(d.typeRows(), (Names{"DIP14", ""}));
        // Row 1 is the blank row after DIP14, where a new type is entered; dip14 is refused there
        // because names are compared without regard to case.
        d.selectType(1);
        d.field = "dip14";
        d.add();
        EXPECT_EQ(boxes.texts, Names{"Package type is already in the list"});
        d.field = "DIP8";
        d.add();
        EXPECT_EQ(d.typeRows(), (Names{"DIP14", "DIP8", ""}));
        d.editClasses([&](mgrPackClasses& c) {
            EXPECT_EQ(c.names, (Names{"DIP", "SMD"}));
            // Row 0 is DIP; renaming it to THT takes its types along, which the file later shows
            // as DIP14=THT and DIP8=THT.
            c.select(0);
            c.field = "THT";
            c.change();
            // Two names fill rows 0 and 1, so row 2 is the blank one that adds.
            c.select(2);
            c.field = "BGA";
            c.add();
            c.select(1);
            boxes.answers = {MbResult::Cancel};
            EXPECT_FALSE(c.remove()) << "SMD has a package type: asked, and Cancel keeps it";
            return true;
        });
        d.selectClass(2);
        // BGA256 is typed but not added; OK asks about it, and the answer No drops it, so BGA has
        // no types in the file.
        d.field = "BGA256";
        boxes.answers = {MbResult::No};
        return d.ok();
    }));
    setup.save();
    EXPECT_NE(tsn::test::readFile(config.path), untouched);
    TSN_REQUIRE_PYTHON();
    // optionxform=str keeps the case of the keys, which configparser would otherwise turn to lower
    // case.
    const auto read = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import configparser,sys\nc=configparser.ConfigParser(strict=False)\nc.optionxform=str\n"
         "c.read(sys.argv[1])\nfor s in ('PACKAGE CLASSES','PACKAGE TYPES','PACKAGE CLASS ORDER'):\n"
         "  print(s+': '+' '.join(k+'='+v for k,v in c[s].items()))\n",
         config.path.string()});
    EXPECT_EQ(read.output, "PACKAGE CLASSES: THT= SMD= BGA=\nPACKAGE TYPES: DIP14=THT DIP8=THT SO14=SMD\n"
                           "PACKAGE CLASS ORDER: SMD= DIP=\n")
        << "the orphan went; the order is untouched until Package Design changes it";
}

TEST(PackageClasses, WithoutClassesOnlyEditClassesWorks) {
    pkgtest::boxRecorder boxes;
    classEntryArray none;
    // The dialog edits the caller's array in place: the class added below turns up in none.
    mgrPackageClasses d(none);
    EXPECT_FALSE(d.enabled);
    ASSERT_EQ(boxes.texts.size(), 1u);
    d.field = "DIP14";
    d.add();
    EXPECT_TRUE(none.empty());
    d.editClasses([](mgrPackClasses& c) {
        c.field = "DIP";
        c.add();
        return true;
    });
    EXPECT_TRUE(d.enabled);
    EXPECT_EQ(none.size(), 1u);
    EXPECT_EQ(d.typeRows(), Names{""}) << "a new class starts without package types";
}

} // namespace
} // namespace capture
