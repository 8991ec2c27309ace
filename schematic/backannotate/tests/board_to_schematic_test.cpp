// From board to schematic across the two programs: NimbPCB's back-annotation report writes the
// swap file of a board whose components were renamed and whose pins or gates were swapped, and
// NimbCapture, started headless with the schematic and -e, applies it and saves the schematic.
// The two-level example is packaged and its layout netlist (with the cross-reference) written
// first, as the flow board was made from it.

#include "board_netlist.h"
#include "report_fixture.h"
#include "small_board.h"

#include "capture/backannotate/back_annotation.h"
#include "capture/backannotate/eco_translator.h"
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/packaging/package_design.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/target_attr.h"
#include "capture/translator_def.h"
#include "capture/zfile.h"
#include "item_fixture.h"

#include "pcb/placement/pin_swap.h"
#include "pcb/reports/report_writers.h"

#include "platform/message_box.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"

#include <map>

namespace {

namespace fs = std::filesystem;

using smallboard::putSwapRecord;

void renameOnBoard(const char* from, const char* to) {
    ASSERT_TRUE(smallboard::renameComponent(from, to)) << from;
}

// Two pins of a component exchanged on the board as the layout's pin swap does it: the
// connections move to the other pin and the swap records keep the exchange.
void swapPinsOnBoard(const char* comp, int32_t a, int32_t b) {
    const int32_t c = CompFind(comp);
    ASSERT_NE(c, 0) << comp;
    uint8_t record[boarddb::CompRec::size];
    CompGet(c, record);
    AltPush();
    pcb::placement::swapPinsInstall(c, record, a, b);
    AltPop(1);
}

// The program without a display, started in the folder (where its backups go).
tsn::test::ToolResult runCaptureHeadless(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"env",     "-C", folder.string(),   "-u",
                                  "DISPLAY", "-u", "WAYLAND_DISPLAY", NIMBCAPTURE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return tsn::test::runTool(argv);
}

// "<target path>|<name>" -> value of the design's target attributes.
std::map<std::string, std::string> targetsOf(const capture::schematic& design) {
    std::map<std::string, std::string> out;
    for (const capture::list2pNode* n = design.targets.head; n; n = n->next) {
        const auto* t =
            static_cast<const capture::targetAttr*>(static_cast<const capture::attribute*>(n->item));
        out[t->targetPath() + "|" + t->name()] = t->value();
    }
    return out;
}

class BoardToSchematic : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        savedBackup = capture::cfg::BACKUP.c_str();
        capture::cfg::BACKUP.set((work.path() / "backups").string().c_str());
    }
    void TearDown() override {
        capture::cfg::BACKUP.set(savedBackup.c_str());
        ReportFixture::TearDown();
    }

    // A copy of the two-level example, packaged, its layout netlist and cross-reference written,
    // and saved: what the flow board was made from.
    void prepareSchematic() {
        for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
            fs::copy_file(e.path(), work.path() / e.path().filename());
        top = (work.path() / "top.sch").string();
        capture::vSchedSchematicListMgr designs;
        capture::schematic* root = nullptr;
        ASSERT_EQ(designs.openSchematic(top, nullptr, nullptr, nullptr, &root, 0), 0);
        capture::translatorDef layout("TORVY");
        layout.ext = ".asc";
        ASSERT_EQ(root->package(2, &layout), 0);
        capture::netlistRequest request;
        request.def = &layout;
        request.timeStamp = 1;
        const int status = root->writeNetlist(request);
        ASSERT_TRUE(status == 0 || status == 2453) << status;
        ASSERT_EQ(root->save(top.c_str()), 0);
        designs.release(root, 1);
        // The save after the netlist run keeps the cross-reference the run wrote.
        ASSERT_NE(tsn::test::readFile(work.path() / "top.xrf").find("1;4:\tR5:"), std::string::npos);
    }
    std::string swapFile() const { return (dir / "top.SWP").string(); }

    // The saved schematic's layout netlist, written afresh as the components and nets it holds;
    // packaged first in that mode, as forward annotation always packages (-1: not packaged).
    capture::ecoNetlist freshNetlist(int packagingMode = -1) {
        capture::vSchedSchematicListMgr designs;
        capture::schematic* root = nullptr;
        EXPECT_EQ(designs.openSchematic(top, nullptr, nullptr, nullptr, &root, 0), 0);
        if (!root)
            return {};
        capture::translatorDef layout("TORVY");
        layout.ext = ".asc";
        if (packagingMode >= 0) {
            EXPECT_EQ(root->package(packagingMode, &layout), 0);
        }
        capture::netlistRequest request;
        request.def = &layout;
        request.timeStamp = 2;
        const int status = root->writeNetlist(request);
        EXPECT_TRUE(status == 0 || status == 2453) << status;
        designs.release(root, 1);
        capture::ecoNetlistText text;
        EXPECT_EQ(text.parse(tsn::test::readFile(work.path() / "top.asc")), 0) << text.error();
        return text.netlist();
    }

    // The designators of the flattened design and the design's target attributes, read from the
    // file.
    void readBack(std::vector<std::string>& names, std::map<std::string, std::string>& targets) {
        capture::vSchedSchematicListMgr designs;
        capture::schematic* root = nullptr;
        ASSERT_EQ(designs.openSchematic(top, nullptr, nullptr, nullptr, &root, 0), 0);
        targets = targetsOf(*root);
        capture::flatDesign flat;
        capture::flattenOptions options;
        options.kind = 3;
        capture::messageLog log;
        options.log = &log;
        EXPECT_EQ(capture::flattenSchematic(*root, options, flat, &designs), 0);
        for (const auto& p : flat.parts.parts)
            names.push_back(p->refdes());
        designs.release(root, 1);
    }

    tsn::test::TempDir work{"capture-board-to-schematic-"};
    std::string top;
    std::string savedBackup;
};

TEST_F(BoardToSchematic, RenamesAndAPinSwapOfTheFlowBoardReachTheSavedSchematic) {
    prepareSchematic();
    std::vector<std::string> namesBefore;
    std::map<std::string, std::string> targetsBefore;
    readBack(namesBefore, targetsBefore);
    ASSERT_EQ(namesBefore,
              (std::vector<std::string>{"J1", "X1", "R1", "R2", "C1", "X2", "R3", "R4", "C2", "R5"}));

    // On the board: R5 (root page) and R4 (inside the second amplifier) renamed, the two pins of
    // R2 (inside the first) and of R50 swapped.
    loadFlowBoard();
    renameOnBoard("R5", "R50");
    renameOnBoard("R4", "R40");
    const int32_t r2 = CompFind("R2");
    putSwapRecord(r2, 1, "R2", 2);
    putSwapRecord(r2, 2, "R2", 1);
    // R50's pins too: the board names it by its new designator.
    const int32_t r50 = CompFind("R50");
    putSwapRecord(r50, 1, "R50", 2);
    putSwapRecord(r50, 2, "R50", 1);
    ASSERT_EQ(pcb::reports::RptBackAnnotate(), 1);
    const std::string swap = tsn::test::readFile(swapFile());
    ASSERT_NE(swap.find("ChangeRef\tR5\tR50\n"), std::string::npos) << swap;
    ASSERT_NE(swap.find("ChangePin\tR2."), std::string::npos) << swap;
    ASSERT_NE(swap.find("ChangePin\tR50."), std::string::npos) << swap;

    const auto r = runCaptureHeadless(work.path(), {top, "-e", swapFile()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("applied and saved"), std::string::npos) << r.output;

    std::vector<std::string> names;
    std::map<std::string, std::string> targets;
    readBack(names, targets);
    EXPECT_EQ(names,
              (std::vector<std::string>{"J1", "X1", "R1", "R2", "C1", "X2", "R3", "R40", "C2", "R50"}));
    EXPECT_EQ(targets.at("1;4:|PKGREF"), "R50");
    EXPECT_EQ(targets.at("1;3:\"amp\";1;3:|PKGREF"), "R40");
    EXPECT_EQ(targets.at("1;2:\"amp\";1;3:|PKGREF"), "R2") << "the other instance keeps its designator";
    // Each swap is recorded once as an exchange of the two pins (the board wrote it from both).
    EXPECT_EQ(targets.at("1;2:\"amp\";1;3:|SWAPPIN(1, 2)"), "2 1");
    EXPECT_EQ(targets.at("1;2:\"amp\";1;3:|SWAPPIN(2, 1)"), "1 2");
    EXPECT_EQ(targets.at("1;4:|SWAPPIN(1, 2)"), "2 1");
    EXPECT_EQ(targets.at("1;4:|SWAPPIN(2, 1)"), "1 2");
    // The cross-reference follows the board.
    const std::string xrf = tsn::test::readFile(work.path() / "top.xrf");
    EXPECT_NE(xrf.find("1;4:\tR50:"), std::string::npos) << xrf;
    EXPECT_NE(xrf.find("1;3:\"amp\";1;3:\tR40:"), std::string::npos) << xrf;
    EXPECT_EQ(xrf.find("\tR5:"), std::string::npos) << xrf;
}

// Schematic -> board -> renames and pin swaps on the board -> back annotation: the schematic's
// fresh layout netlist equals the board, so the forward ECO written from it holds no change.
TEST_F(BoardToSchematic, AfterBackAnnotationAForwardEcoHoldsNoChange) {
    prepareSchematic();
    loadFlowBoard();
    const capture::ecoNetlist made = capture::ecotest::activeBoardNetlist();
    renameOnBoard("R5", "R50");
    renameOnBoard("R4", "R40");
    renameOnBoard("R1", "R1X"); // a name that is no number of the template "R?"
    // R2 sits in the first amplifier, whose page the second shares: only R2 changes.
    swapPinsOnBoard("R2", 1, 2);
    swapPinsOnBoard("R50", 1, 2);
    ASSERT_EQ(pcb::reports::RptBackAnnotate(), 1);
    const capture::ecoNetlist board = capture::ecotest::activeBoardNetlist();
    ASSERT_NE(board, made);

    const auto r = runCaptureHeadless(work.path(), {top, "-e", swapFile()});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // The board keeps no part type: the comparison is of designators, footprints and nets.
    capture::ecoNetlist fresh = freshNetlist();
    for (auto& [ref, p] : fresh.parts)
        p.compType.clear();
    const auto show = [](const capture::ecoNetlist& n) {
        std::string t;
        for (const auto& [ref, p] : n.parts)
            t += ref + " " + p.footprint + "\n";
        for (const auto& [name, pins] : n.nets) {
            t += name + ":";
            for (const auto& pin : pins)
                t += " " + pin;
            t += "\n";
        }
        return t;
    };
    EXPECT_EQ(show(fresh), show(board)) << tsn::test::readFile(work.path() / "top.asc");
    // Packaging again as forward annotation does before every netlist (values for the unpackaged
    // parts only) keeps what the board named and swapped.
    capture::ecoNetlist packaged = freshNetlist(0);
    for (auto& [ref, p] : packaged.parts)
        p.compType.clear();
    EXPECT_EQ(show(packaged), show(board));
    const fs::path eco = work.path() / "top.eco";
    capture::frsimECOWriter writer(3);
    EXPECT_EQ(capture::writeForwardChanges(board, fresh, writer), 0);
    ASSERT_EQ(writer.openFile(eco.string(), "a"), 0);
    ASSERT_EQ(writer.write(capture::forwardEcoHeader), 0);
    writer.closeFile();
    capture::frsimECOReader reader;
    ASSERT_EQ(reader.openFile(eco.string(), "rt"), 0);
    ASSERT_EQ(reader.read("forwardECO", 0), 0);
    reader.closeFile();
    EXPECT_EQ(reader.countChanges(), 0);
    EXPECT_EQ(reader.lastTimeStamp(), 3);
}

TEST_F(BoardToSchematic, BadInputGivesAMessageAndLeavesTheSchematicAsItWas) {
    prepareSchematic();
    const std::string sch = tsn::test::readFile(top);
    const std::string xrf = tsn::test::readFile(work.path() / "top.xrf");
    const std::string head = ".Section1 Flags\nView=Unknown\n.End\n\n.Section2 GateAndPinSwap\n";
    const fs::path file = work.path() / "board.SWP";
    struct {
        const char* what;
        std::string swap; // empty: no swap file
        bool removeXref;
        int exitCode;
        const char* message;
    } cases[] = {
        {"a missing swap file", "", false, 3, "Cannot open file: "},
        {"garbage and cut lines", head + "\x01\x02\xff\nChangeRef\nChangePin R2.\nChangeR", false, 0,
         "nothing changed"},
        {"an unknown reference", head + "ChangeRef\tQ9\tQ10\n", false, 3, "Renaming part Q9 to Q10"},
        {"no cross-reference file", head + "ChangeRef\tR5\tR50\n", true, 3, "check cross reference file"},
    };
    for (const auto& c : cases) {
        fs::remove(file);
        if (!c.swap.empty())
            tsn::test::writeFile(file, c.swap);
        if (c.removeXref)
            fs::rename(work.path() / "top.xrf", work.path() / "top.xrf.away");
        const auto r = runCaptureHeadless(work.path(), {top, "-e", file.string()});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_EQ(tsn::test::readFile(top), sch) << c.what;
        if (c.removeXref)
            fs::rename(work.path() / "top.xrf.away", work.path() / "top.xrf");
        EXPECT_EQ(tsn::test::readFile(work.path() / "top.xrf"), xrf) << c.what;
    }
    // A schematic name that holds no design opens as a new one, which has nothing to annotate:
    // the annotation cannot start (no cross-reference file), and nothing is written.
    tsn::test::writeFile(file, head + "ChangeRef\tR5\tR50\n");
    const auto missing =
        runCaptureHeadless(work.path(), {(work.path() / "gone.sch").string(), "-e", file.string()});
    EXPECT_EQ(missing.exitCode, 3) << missing.output;
    EXPECT_NE(missing.output.find("check cross reference file"), std::string::npos) << missing.output;
    EXPECT_FALSE(fs::exists(work.path() / "gone.sch"));
}

// Gate exchanges between two devices and within one, and a pin swap within a gate, written by
// the board's report from its swap records and applied to a design of quad NAND gates.
TEST_F(BoardToSchematic, GateSwapsWrittenByTheBoardExchangeTheInstances) {
    loadSmallBoard();
    // A package of two gates, A (pins 1, 2) and B (pins 3, 4), each with the inputs A and B, on
    // U7 and U8.
    smallboard::addDualGateComponents({"U7", "U8"}, {"A", "B", "A", "B"});
    const int32_t u7 = CompFind("U7"), u8 = CompFind("U8");
    // Gate A of U7 and gate B of U8 exchanged: each side's pins name the other's.
    putSwapRecord(u7, 1, "U8", 3);
    putSwapRecord(u7, 2, "U8", 4);
    putSwapRecord(u8, 3, "U7", 1);
    putSwapRecord(u8, 4, "U7", 2);
    // The two inputs of gate B of U7 swapped.
    putSwapRecord(u7, 3, "U7", 4);
    putSwapRecord(u7, 4, "U7", 3);
    ASSERT_EQ(pcb::reports::RptBackAnnotate(), 1);
    const std::string swap = tsn::test::readFile(dir / "small.SWP");
    ASSERT_NE(swap.find("ChangeRef\tU8.B\tU7.A\n"), std::string::npos) << swap;
    ASSERT_NE(swap.find("ChangeRef\tU7.A\tU8.B\n"), std::string::npos) << swap;
    ASSERT_NE(swap.find("ChangePin\tU7.B\t\"B\"\t\"A\"\n"), std::string::npos) << swap;

    // Four NAND gates of two devices on the schematic's page; items 1 to 4 are the instances the
    // cross-reference names.
    capture::test::itemFixture fx;
    std::vector<capture::part*> gates;
    for (const auto& [ref, gate] : {std::pair{"U7", "A"}, {"U7", "B"}, {"U8", "A"}, {"U8", "B"}}) {
        capture::part* p = capture::test::placePartWith(fx.pg, "7400", fx.nand, {{"PKGREF", ref}});
        p->id = static_cast<uint32_t>(gates.size() + 1);
        p->bindPackage(&fx.sch.packageLibraries, "DIP14");
        p->setGate(gate);
        gates.push_back(p);
    }
    capture::xrfFile& xrf = *capture::designData(fx.sch).xref;
    for (size_t i = 0; i < gates.size(); ++i)
        xrf.add({"1;" + std::to_string(gates[i]->id) + ":", i < 2 ? "U7" : "U8", i % 2 ? "B" : "A", "7400",
                 "DIP14"});
    xrf.add({"1;99:", "R9", "", "R", ""}); // the small board's own rename
    auto pinNumbers = [](const capture::part* p) {
        std::string text;
        for (const auto& pin : p->pins)
            text += std::string(pin->pinName()) + "=" + (pin->pinNumber() ? pin->pinNumber() : "") + " ";
        return text;
    };
    ASSERT_EQ(pinNumbers(gates[0]), "A=1 B=2 Y=3 ");

    // The design holds unsaved changes: the run asks before it saves them, and a No stops it.
    struct savingHost : capture::backAnnotationHost {
        int saveSchematic(capture::schematic&) override { return ++saves, 0; }
        int saves = 0;
    } host;
    std::vector<std::string> questions;
    platform::MbResult answer = platform::MbResult::No;
    const auto oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        questions.push_back(r.text);
        return answer;
    });
    const std::string swapPath = (dir / "small.SWP").string();
    ASSERT_TRUE(fx.sch.isDocumentModified());
    EXPECT_EQ(capture::applyBackAnnotation(&fx.sch, "TORVY", swapPath, host), capture::ecomsg::declined);
    EXPECT_EQ(host.saves, 0);
    EXPECT_TRUE(targetsOf(fx.sch).empty());
    fx.sch.getMessageLog()->records.clear();
    answer = platform::MbResult::Yes;
    EXPECT_EQ(capture::applyBackAnnotation(&fx.sch, "TORVY", swapPath, host), 0);
    platform::setMessageBoxSink(oldSink);
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(questions, (std::vector<std::string>(2, "All changes will be saved.  Continue?")));
    for (const capture::logRecord& rec : fx.sch.getMessageLog()->records)
        ADD_FAILURE() << rec.text;
    const std::string k1 = "1;" + std::to_string(gates[0]->id) + ":",
                      k2 = "1;" + std::to_string(gates[1]->id) + ":",
                      k4 = "1;" + std::to_string(gates[3]->id) + ":";
    const auto targets = targetsOf(fx.sch);
    EXPECT_EQ(targets.at(k1 + "|PKGREF"), "U8");
    EXPECT_EQ(targets.at(k1 + "|GATE"), "B");
    EXPECT_EQ(targets.at(k4 + "|PKGREF"), "U7");
    EXPECT_EQ(targets.at(k4 + "|GATE"), "A");
    EXPECT_EQ(targets.at(k2 + "|SWAPPIN(A, B)"), "B A");
    EXPECT_EQ(targets.at(k2 + "|SWAPPIN(B, A)"), "A B");
    std::string key;
    ASSERT_EQ(xrf.findKey("U8B", key), 0);
    EXPECT_EQ(key, k1);
    ASSERT_EQ(xrf.findKey("U7A", key), 0);
    EXPECT_EQ(key, k4);
    // The page shows it: the first instance is gate B of U8 with its pins, the second has its
    // inputs exchanged, the third is as it was.
    EXPECT_EQ(capture::test::valueOf(gates[0]->attrs, capture::akPKGREF), "U8");
    EXPECT_EQ(pinNumbers(gates[0]), "A=4 B=5 Y=6 ");
    EXPECT_EQ(pinNumbers(gates[1]), "A=5 B=4 Y=6 ");
    EXPECT_EQ(pinNumbers(gates[2]), "A=1 B=2 Y=3 ");
    EXPECT_EQ(pinNumbers(gates[3]), "A=1 B=2 Y=3 ");
    // The flattened design the layout netlist is written from numbers the pins the same way.
    capture::flatDesign flat;
    capture::flattenOptions options;
    capture::messageLog log;
    options.log = &log;
    capture::flattenSchematic(fx.sch, options, flat);
    std::vector<std::string> flatPins;
    for (const auto& p : flat.parts.parts) {
        std::string text = p->refdes() + ":";
        for (const auto& g : p->groups)
            for (const auto& m : g.members)
                text += " " + m.name + "=" + m.pinNumber;
        flatPins.push_back(text);
    }
    EXPECT_EQ(flatPins, (std::vector<std::string>{"U8B: A=4 B=5 Y=6", "U7B: A=5 B=4 Y=6", "U8A: A=1 B=2 Y=3",
                                                  "U7A: A=1 B=2 Y=3"}));
}

} // namespace
