// The PLD connection file ("ZELVO"): a hand-written file of every line kind builds its parts on
// a new page with ports at their pins; a second run of the same synthesis replaces the first's
// pages; parts overflow onto further pages; damaged files change nothing.
#include "capture/backannotate/back_annotation.h"
#include "capture/backannotate/outside_translators.h"
#include "capture/cfg_keys.h"
#include "capture/schematic_list_mgr.h"
#include "xref_fixture.h"

#include <algorithm>
#include <map>

namespace capture::test {
namespace {

// Runs connection files against the design in memory and reads the resulting pages back as text.
// Runs within one test share that design, so pages and used designators carry over from one to the
// next; the tests of a second run and of damaged files rely on this.
class PldConnectionFile : public translatorTest {
protected:
    void SetUp() override {
        translatorTest::SetUp();
        // The signature file is looked for beside the design, as design.cnl for design.sch, so the
        // path has to point into the test's own directory before a run.
        fx.sch.filePath = (dir.path() / "design.sch").string();
        // With "U?" the placed parts get U1, U2 and so on from the design's own numbering,
        // whatever the connection file calls them. The pin names are what the file writes after
        // the colon, as in U1:O1.
        pal = addSymbol(fx.symbols, "PAL16L8", 's', {"I1", "I2", "O1"},
                        {{akREFDES, "U?"}, {akPART, "PAL16L8"}});
        // Nets starred in the signature file and the bracketed power nets get the global symbol at
        // their pins; the others get offpage.
        addSymbol(fx.symbols, "global", 'g', {"G"}, {{akLABEL, ""}});
        addSymbol(fx.symbols, "offpage", 'o', {"O"}, {{akLABEL, ""}});
        // The name after the star becomes the port's label, without the text from the comma on: N1
        // is labelled EXT_N1. CLK** gives no other name, so CLK keeps its own.
        tsn::test::writeFile(dir.path() / "design.cnl", "N1* EXT_N1\n@signatures\n"
                                                        "N1* EXT_N1, more\nCLK**\nOTHER\n");
    }

    int runFile(const std::string& text) {
        shownBoxes.clear();
        return run(text, "zelvo");
    }

    // "<page name>: <refdes> <attr>=<value> ..." for each part and "<label>@<refdes>.<pin>" for
    // each connector symbol on the page, named by the pin it stands on.
    struct pageView {
        std::string name;
        std::map<std::string, std::string> pageAttrs;
        std::vector<std::string> parts;
        std::vector<std::string> ports;
    };
    pageView viewOf(int number) {
        pageView out;
        page* pg = nullptr;
        // An ASSERT_ macro returns without a value and cannot be used in a function that returns
        // one. A page that does not load is reported here and gives an empty view.
        EXPECT_EQ(fx.sch.loadPageChecked(number, &pg, 0), 0);
        if (!pg)
            return out;
        out.name = fx.sch.findPageEntry(number)->getName();
        if (pg->pageAttrs)
            for (const attribute* a : *pg->pageAttrs)
                out.pageAttrs[a->name()] = a->value();
        // Maps a point on the page to the pin standing there. It has to be filled from the parts
        // before the ports are walked, as a port is named by looking up its exact position.
        std::map<std::pair<int32_t, int32_t>, std::string> pins;
        partiter parts(&pg->parts);
        for (schitem* item = parts.first(1); item; item = parts.next(1)) {
            auto* p = dynamic_cast<part*>(item);
            if (!p)
                continue;
            std::string text = valueOf(p->attrs, akREFDES);
            // The attributes are written in the order of this list and missing ones are left out,
            // so the expected strings do not depend on the order in which a run set them.
            for (const char* name : {"MODEL", "TYPE", "PART", "VCC"})
                if (const attribute* a = p->attrs->findByName(name))
                    text += std::string(" ") + name + "=" + a->value();
            out.parts.push_back(text);
            for (int i = 0; i < p->pinCount(); ++i) {
                zpoint at{};
                p->pinPosition(i, &at);
                pins[{at.x, at.y}] = valueOf(p->attrs, akREFDES) + "." + p->pins[size_t(i)]->pinName();
            }
        }
        pageItemListIter ports(&pg->ports);
        for (schitem* item = ports.first(1); item; item = ports.next(1)) {
            // A port whose position matches no pin of this page is shown with "?", which the tests
            // can look for.
            const auto at = pins.find({item->position.x, item->position.y});
            out.ports.push_back(std::string(item->getSymbol()->name()) + ":" + valueOf(item->attrs, akLABEL) +
                                "@" + (at == pins.end() ? "?" : at->second));
        }
        return out;
    }

    symdef* pal = nullptr;
};

// An entry runs to its ";", over several lines if need be: U1's ends on its first line, so it has
// no attributes, while U2's ends after VCC. In the CLK entry the starred word is passed over, but
// U2:I2 behind it still counts. The bracketed (POWER) and (GROUND) turn into $G_DPWR and $G_DGND.
const std::string everyLineKind = "text before the header is ignored\n"
                                  "# a comment\n"
                                  "*HEADER*\n"
                                  "CreatedBy  synth 2.1\n"
                                  "Database\tblock7.pld\n"
                                  "Empty\n"
                                  "*END HEADER*\n"
                                  "between sections: ignored\n"
                                  "*PARTS*\n"
                                  "* a starred line is skipped\n"
                                  "U1 PAL16L8 DIP20 ;\n"
                                  "U2 PAL16L8 DIP20\n"
                                  "  TYPE fast\n"
                                  "  PART PAL16L8A\n"
                                  "  VCC (POWER) ;\n"
                                  "U3 PAL16L8\n"
                                  "  TYPE slow\n"
                                  "  ; the end of U3's attributes\n"
                                  "*END PARTS*\n"
                                  "*CONNECTIONS*\n"
                                  "N1 U1:O1 U2:I1 ;\n"
                                  "CLK U1:I1 *skipped U2:I2\n"
                                  "    U3:I1 ;\n"
                                  "LOCAL U3:O1 U2:O1 ;\n"
                                  "(GROUND) U3:I2 ;\n"
                                  "*END CONNECTIONS*\n";

TEST_F(PldConnectionFile, AFileOfEveryLineKindBuildsAPageOfPartsAndPorts) {
    ASSERT_EQ(fx.sch.pageCount(), 1);
    EXPECT_EQ(runFile(everyLineKind), 0) << ::testing::PrintToString(logTexts());
    ASSERT_EQ(fx.sch.pageCount(), 2);
    const pageView v = viewOf(2);
    // The page name is built from the CreatedBy and Database values. Several spaces or a tab may
    // separate key and value, the space inside "synth 2.1" is kept, and a key without a value
    // gives an empty attribute.
    EXPECT_EQ(v.name, "Back annotated from synth 2.1 : block7.pld");
    EXPECT_EQ(v.pageAttrs.at("CreatedBy"), "synth 2.1");
    EXPECT_EQ(v.pageAttrs.at("Database"), "block7.pld");
    EXPECT_EQ(v.pageAttrs.at("Empty"), "");
    // PART is the symbol's name unless the entry sets its own, as U2 does with PAL16L8A.
    // MODEL=*IGNORE* comes from the run, not from the file.
    EXPECT_EQ(v.parts, (std::vector<std::string>{"U1 MODEL=*IGNORE* PART=PAL16L8",
                                                 "U2 MODEL=*IGNORE* TYPE=fast PART=PAL16L8A VCC=$G_DPWR",
                                                 "U3 MODEL=*IGNORE* TYPE=slow PART=PAL16L8"}));
    // One port stands at each pin reference, in the order of the file: two for N1, three for CLK,
    // two for LOCAL and one for ground, eight in all.
    EXPECT_EQ(v.ports,
              (std::vector<std::string>{"global:EXT_N1@U1.O1", "global:EXT_N1@U2.I1", "global:CLK@U1.I1",
                                        "global:CLK@U2.I2", "global:CLK@U3.I1", "offpage:LOCAL@U3.O1",
                                        "offpage:LOCAL@U2.O1", "global:$G_DGND@U3.I2"}));
    const auto log = logTexts();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Starting back annotation...");
    EXPECT_EQ(log.back(), "Back annotation ended.");
    // The record names the symbol and the new designator, not the PART attribute, which is
    // PAL16L8A for U2.
    EXPECT_NE(std::find(log.begin(), log.end(), "Adding PAL16L8 as U2"), log.end())
        << ::testing::PrintToString(log);
    EXPECT_TRUE(fx.sch.isDocumentModified());
}

TEST_F(PldConnectionFile, ASecondRunReplacesThePagesOfTheFirst) {
    ASSERT_EQ(runFile(everyLineKind), 0);
    // The pages are now the fixture's 1, the run's 2 and this one as 3. The second run deletes
    // page 2, so this one becomes 2 and the new page is added at the end as 3.
    fx.sch.addPage(); // a page of the designer's after the run's
    // Drops the first run's records, so that the deletion looked for below can come from the
    // second run alone.
    logTexts();
    ASSERT_EQ(runFile(everyLineKind), 0) << ::testing::PrintToString(logTexts());
    const auto log = logTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), "Deleting page 2"), log.end())
        << ::testing::PrintToString(log);
    ASSERT_EQ(fx.sch.pageCount(), 3);
    EXPECT_TRUE(viewOf(2).name.empty()) << "the designer's page moved up";
    EXPECT_EQ(viewOf(3).name, "Back annotated from synth 2.1 : block7.pld");
    EXPECT_EQ(viewOf(3).parts.size(), 3u);
    // U1 to U3 went with the deleted page, yet their numbers are not given out again.
    EXPECT_EQ(viewOf(3).parts.front().substr(0, 3), "U4 ") << "the new parts are numbered on";
}

TEST_F(PldConnectionFile, PartsThatDoNotFitGoOnAFurtherPage) {
    std::string file = "*HEADER*\nCreatedBy s\nDatabase d\n*END HEADER*\n*PARTS*\n";
    for (int i = 1; i <= 400; ++i)
        file += "P" + std::to_string(i) + " PAL16L8 x ;\n";
    // The net joins the last part and the first, so each port has to go on the page of its own
    // part. On another page it would stand on no pin and show up as "?".
    file += "*END PARTS*\n*CONNECTIONS*\nN P400:O1 P1:I1 ;\n*END CONNECTIONS*\n";
    ASSERT_EQ(runFile(file), 0) << ::testing::PrintToString(logTexts());
    // More than two pages means the fixture's and at least two new ones, without tying the test to
    // how many parts fit on a page.
    ASSERT_GT(fx.sch.pageCount(), 2);
    size_t parts = 0, ports = 0;
    for (int n = 2; n <= fx.sch.pageCount(); ++n) {
        const pageView v = viewOf(n);
        EXPECT_EQ(v.name, "Back annotated from s : d") << n;
        EXPECT_EQ(v.pageAttrs.at("Database"), "d") << n;
        parts += v.parts.size();
        ports += v.ports.size();
        for (const std::string& port : v.ports)
            EXPECT_EQ(port.find('?'), std::string::npos) << port << " on page " << n;
    }
    EXPECT_EQ(parts, 400u);
    EXPECT_EQ(ports, 2u);
}

TEST_F(PldConnectionFile, DamagedFilesChangeNothing) {
    // A good run comes first, so that there is a page 2 which a damaged file could wrongly delete
    // or change.
    ASSERT_EQ(runFile(everyLineKind), 0);
    const std::vector<std::string> partsBefore = viewOf(2).parts;
    // CreatedBy and Database are those of the good run, so a file with this head repeats the same
    // synthesis and would replace page 2 if it succeeded. Damage in a later section must therefore
    // be found before the old page is touched.
    const std::string head = "*HEADER*\nCreatedBy synth 2.1\nDatabase block7.pld\n*END HEADER*\n";
    const std::string parts = "*PARTS*\nU1 PAL16L8 DIP20 ;\n*END PARTS*\n";
    const std::string longName(300, 'N');
    struct {
        const char* what;
        std::string file;
        // A fragment of the message, looked for in all records of the run, because the last record
        // is the general "Back annotation not done."
        const char* message;
    } cases[] = {
        {"no header", "*PARTS*\n", "Missing *HEADER* section"},
        {"no Database line", "*HEADER*\nCreatedBy synth\n*END HEADER*\n", "Missing Database line"},
        {"a pin without ':'", head + parts + "*CONNECTIONS*\nN1 U1 ;\n*END CONNECTIONS*\n",
         "Missing ':' in U1"},
        {"no pin name", head + parts + "*CONNECTIONS*\nN1 U1: ;\n*END CONNECTIONS*\n",
         "Missing pinname in U1:"},
        {"an unknown part", head + parts + "*CONNECTIONS*\nN1 U9:I1 ;\n*END CONNECTIONS*\n",
         "Referenced part not found: U9"},
        {"an unknown pin", head + parts + "*CONNECTIONS*\nN1 U1:Q7 ;\n*END CONNECTIONS*\n", "U1:Q7"},
        {"an unknown symbol", head + "*PARTS*\nU1 NOSUCH\n  TYPE x\n;\nU2 PAL16L8 ;\n*END PARTS*\n",
         "Part not found NOSUCH"},
        {"a short part line", head + "*PARTS*\nU1\n*END PARTS*\n",
         "a part line needs a reference and a symbol: U1"},
        {"attributes not ended", head + "*PARTS*\nU1 PAL16L8\n TYPE x\n*END PARTS*\n", "not ended by ';'"},
        {"a file cut in the header", "*HEADER*\nCreatedBy synth 2.1\nDatabase block7.pld\n",
         "Missing *END HEADER*"},
        {"a file cut after the header", head, "Missing *PARTS* section"},
        {"a file cut in the parts", head + "*PARTS*\nU1 PAL16L8 DIP20 ;\n", "Missing *END PARTS*"},
        {"a file cut after the parts", head + parts, "Missing *CONNECTIONS* section"},
        {"a short line before a good part", head + "*PARTS*\nU1\nU2 PAL16L8 ;\n*END PARTS*\n", "U1"},
        {"a file cut in an entry", head + parts + "*CONNECTIONS*\nN1 U1:I1\n", "the file ends in the entry"},
        {"a file cut in a section", head + parts + "*CONNECTIONS*\nN1 U1:I1 ;\n",
         "Missing *END CONNECTIONS*"},
        {"a line too long", head + parts + "*CONNECTIONS*\nN1 U1:I1 " + std::string(1100, 'x') + " ;\n",
         "line too long"},
        {"an overlong net name",
         head + parts + "*CONNECTIONS*\n" + longName + " U1:I1 ;\n*END CONNECTIONS*\n",
         "Invalid external net name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logTexts();
        EXPECT_EQ(runFile(c.file), ecomsg::notDone);
        const auto log = logTexts();
        bool found = false;
        for (const std::string& t : log)
            found = found || t.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << ::testing::PrintToString(log);
        EXPECT_EQ(log.back(), "Back annotation not done.");
        // Fatal on purpose: with another page count, page 2 might not be the earlier run's, and
        // comparing its parts would tell nothing.
        ASSERT_EQ(fx.sch.pageCount(), 2) << "no page added, the earlier run's kept";
        EXPECT_EQ(viewOf(2).parts, partsBefore);
    }

    // Without the signature file or a port symbol nothing is built either.
    const std::string portSymbol = cfg::AutoPortLocal.c_str();
    // The setting outlives this test, so the old value is kept and put back. The file's LOCAL net
    // needs this symbol.
    cfg::AutoPortLocal.set("nosuch");
    EXPECT_EQ(runFile(everyLineKind), ecomsg::notDone);
    cfg::AutoPortLocal.set(portSymbol.c_str());
    // The port symbol is back by now, so the missing signature file is what stops the next run.
    std::filesystem::remove(dir.path() / "design.cnl");
    EXPECT_EQ(runFile(everyLineKind), ecomsg::notDone);
    // The log was not read between the two failed runs, so this one call returns the records of
    // both.
    const auto log = logTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), "Back Annotation Error:  Missing port symbol nosuch"),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Unable to open .cnl file"), log.end())
        << ::testing::PrintToString(log);
    EXPECT_EQ(fx.sch.pageCount(), 2);
    // The failed runs took no designator: the next parts are numbered on from the first run's.
    tsn::test::writeFile(dir.path() / "design.cnl", "@signatures\n");
    // A signature file without entries is accepted: the run succeeds and replaces page 2, whose
    // first part is U4, right after the first run's U1 to U3.
    ASSERT_EQ(runFile(everyLineKind), 0);
    EXPECT_EQ(viewOf(2).parts.front().substr(0, 3), "U4 ");
}

} // namespace
} // namespace capture::test

namespace capture {
namespace {

// The preamp example as a file: a run builds a fourth page that the saved design keeps; a
// damaged file leaves the saved design as it was, byte for byte.
class PldConnectionFileOnDisk : public ::testing::Test {
protected:
    // The design's text without its "c <date>;<seconds>" line of the status section.
    static std::string withoutSaveStamp(const std::string& text) {
        // The pattern starts at the newline before @status, and the "c" stands 9 characters
        // further on, so line is the start of the stamp line. Cutting up to the next newline keeps
        // that newline and leaves an empty line in both texts being compared.
        const size_t at = text.find("\n@status\nc ");
        if (at == std::string::npos)
            return text;
        const size_t line = at + 9;
        return text.substr(0, line) + text.substr(text.find('\n', line));
    }

    // The test works on a copy in a temporary directory, and the backups are sent there too, so
    // the example in the project tree stays unchanged.
    void SetUp() override {
        for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
            std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
        tsn::test::writeFile(dir.path() / "preamp.cnl", "@signatures\nVDD* VCC\n");
        savedGlobal = cfg::AutoPortGlobal.c_str();
        cfg::AutoPortGlobal.set("VCC");
        savedBackup = cfg::BACKUP.c_str();
        cfg::BACKUP.set((dir.path() / "backups").string().c_str());
    }
    // GoogleTest calls TearDown even after a failed ASSERT_ in the test body, so later tests get
    // the old settings back in that case too.
    void TearDown() override {
        cfg::AutoPortGlobal.set(savedGlobal.c_str());
        cfg::BACKUP.set(savedBackup.c_str());
    }

    struct savingHost : backAnnotationHost {
        int saveSchematic(schematic& root) override { return root.save(root.filePath.c_str()); }
    };

    // Opens the design, applies the file, saves: the run's answer.
    int applyAndSave(const std::string& text) {
        tsn::test::writeFile(dir.path() / "pld.txt", text);
        // A list manager of its own for each call makes the design come from the disk again, not
        // from an earlier call's memory.
        vSchedSchematicListMgr designs;
        schematic* root = nullptr;
        EXPECT_EQ(designs.openSchematic(sch.string(), nullptr, nullptr, nullptr, &root, 0), 0);
        if (!root)
            return -1;
        savingHost host;
        const int result = applyBackAnnotation(root, "ZELVO", (dir.path() / "pld.txt").string(), host);
        // The texts are copied before release(), because the records are reached through root.
        for (const logRecord& r : root->getMessageLog()->records)
            log.push_back(r.text);
        // Saves whatever the run answered, so anything a failed run had changed in memory would
        // show up in the file.
        EXPECT_EQ(root->save(sch.string().c_str()), 0);
        designs.release(root, 1);
        return result;
    }

    tsn::test::TempDir dir{"capture-pld-disk-"};
    // Members are initialised in the order of their declaration, so dir has to stay above sch,
    // which is built from its path.
    std::filesystem::path sch = dir.path() / "preamp.sch";
    std::string savedGlobal, savedBackup;
    // Collects the records of successive calls; applyAndSave() adds to it and does not clear it.
    std::vector<std::string> log;
};

TEST_F(PldConnectionFileOnDisk, TheNewPageIsSavedWithTheDesign) {
    const std::string file = "*HEADER*\nCreatedBy synth\nDatabase logic.pld\n*END HEADER*\n"
                             "*PARTS*\nG1 74LS00 ;\nG2 74LS00 DIP14\n  GATE B ;\n*END PARTS*\n"
                             "*CONNECTIONS*\nVDD G1:A G2:B ;\nMID G1:Y G2:A ;\n*END CONNECTIONS*\n";
    ASSERT_EQ(applyAndSave(file), 0) << ::testing::PrintToString(log);
    const std::string saved = tsn::test::readFile(sch);
    EXPECT_NE(saved.find("Back annotated from synth : logic.pld"), std::string::npos);

    // Reading the design back with a new manager checks what was written to the disk, not what the
    // run left in memory.
    vSchedSchematicListMgr designs;
    schematic* root = nullptr;
    ASSERT_EQ(designs.openSchematic(sch.string(), nullptr, nullptr, nullptr, &root, 0), 0);
    ASSERT_EQ(root->pageCount(), 4);
    page* pg = nullptr;
    ASSERT_EQ(root->loadPageChecked(4, &pg, 0), 0);
    ASSERT_NE(pg, nullptr);
    std::vector<std::string> parts, ports;
    partiter pit(&pg->parts);
    for (schitem* item = pit.first(1); item; item = pit.next(1))
        parts.push_back(test::valueOf(item->attrs, akREFDES) + " MODEL=" +
                        (item->attrs->findByName("MODEL") ? item->attrs->findByName("MODEL")->value() : ""));
    pageItemListIter portIt(&pg->ports);
    for (schitem* item = portIt.first(1); item; item = portIt.next(1))
        ports.push_back(std::string(item->getSymbol()->name()) + ":" + test::valueOf(item->attrs, akLABEL));
    // Sorting makes the comparison below independent of the order in which the ports were read
    // back.
    std::sort(ports.begin(), ports.end());
    ASSERT_EQ(parts.size(), 2u);
    // The number depends on the parts the example already has, so the test asks for the prefix
    // alone: the file's G1 and G2 do not become designators.
    EXPECT_EQ(parts[0].rfind("U", 0), 0u) << parts[0];
    EXPECT_NE(parts[0].find("MODEL=*IGNORE*"), std::string::npos) << parts[0];
    // Two nets with two pins each give four ports. VDD is starred in the signature file, so it
    // gets the global symbol, set to VCC here, and the label VCC; MID is not listed and gets the
    // off-page symbol with its own name.
    EXPECT_EQ(ports, (std::vector<std::string>{"OFFPAGE:MID", "OFFPAGE:MID", "VCC:VCC", "VCC:VCC"}));
    EXPECT_NE(pg->findAttribute("CreatedBy", "synth"), nullptr);
    designs.release(root, 1);

    // Damaged: nothing of it reaches the design. The fixture saves the design whatever the run
    // answered, and a save stamps the time of saving to the second: compare without the stamp.
    const std::string before = withoutSaveStamp(tsn::test::readFile(sch));
    // Cutting 30 characters removes the 18 of the closing line and 12 of the 16 in the MID line,
    // so the file ends after "MID ", inside an entry. Its header is still that of the saved page,
    // which must survive.
    EXPECT_EQ(applyAndSave(file.substr(0, file.size() - 30)), ecomsg::notDone);
    EXPECT_EQ(withoutSaveStamp(tsn::test::readFile(sch)), before);
}

} // namespace
} // namespace capture
