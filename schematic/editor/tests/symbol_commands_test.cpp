// Convert Block and Symbolize: the symbol made, the library written (read by an outside
// checker), the design saved (read likewise) and opened again, the page's connections, undo.
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/commands.h"
#include "capture/editor/symbolize_layout.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "editor_session.h"
#include "schematic_file_check.h"

#include <strings.h>

namespace capture {
namespace {

// Runs the checker script as a separate process. Callers read exitCode, where 0 is a pass, and
// stream output into the failure message so that the checker's own words are shown.
tsn::test::ToolResult checkLibraryFile(const std::filesystem::path& library) {
    const auto reader = tsn::test::projectDir() / "schematic/library/tests/check_library_file.py";
    return tsn::test::runTool({tsn::test::pythonProgram(), reader.string(), library.string()});
}

// The symbol of that name in a library file, read afresh.
struct storedSymbol {
    // The library is kept as a member next to the pointer found in it, so both last as long as the
    // struct. Callers must not keep sym longer than that.
    symlib lib;
    // Stays null when load returns anything but 0, so one test against null also covers a library
    // that can't be read.
    symdef* sym = nullptr;
    storedSymbol(const std::filesystem::path& file, const char* name) {
        zpath path;
        path.constructFromString(file.string());
        if (lib.load(path) == 0)
            lib.findSymbol(name, &sym);
    }
};

// The design file's @libraries section.
std::string librariesSection(const std::string& design) {
    // The text must hold "@libraries", since substr throws std::out_of_range for a start of npos.
    // Without "@analysis" after it, the section runs to the end of the text.
    const size_t from = design.find("@libraries");
    return design.substr(from, design.find("@analysis") - from);
}

// Counts substrings, not words: "blocks" is found inside "blocks.slb" too. The search goes on one
// character after each hit, so overlapping hits count as well: "aa" occurs twice in "aaa".
size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Session on a design with one block, whose id is 12. The design has to be written to `file`
// before the base SetUp runs, an order the other fixtures here keep too.
struct blockToPartSession : editorSession {
    void SetUp() override {
        writeBlockDesign(file);
        editorSession::SetUp();
    }
    // Finds the first visible part whose symbol name matches without regard to case, or null.
    // Blocks are passed over, so a block is never taken for the part made from it. The null check
    // on symbolName must come before strcasecmp, which needs two valid strings.
    basepart* placedOn(page& p, const char* symbolName) {
        for (schitem* item : visibleItems(p.parts))
            if (auto* bp = dynamic_cast<basepart*>(item);
                bp && !item->isBlock() && bp->symbolName && strcasecmp(bp->symbolName, symbolName) == 0)
                return bp;
        return nullptr;
    }
    // Looking up the id is not enough: an item can still be found while it carries the removed
    // flag, and then it counts as not shown.
    bool blockShown() {
        schitem* b = pg().findItemById(12);
        return b && b->isBlock() && !b->hasFlag(itemflag::removed);
    }
    // Selects the block with a click, queues the dialog answers and runs the command. The answers
    // have to be in place before run, because the dialogs take them while the command is working.
    // No names means the name dialog is cancelled, and an empty library cancels the library
    // dialog. A failed ASSERT here leaves only this helper; the calling test goes on.
    void convert(std::vector<std::string> names, const std::string& library) {
        click({220, 130});
        ASSERT_EQ(sel().items.size(), 1u);
        host.lines = std::move(names);
        host.library = library;
        commands.run(*act, cmd::blockToPart);
    }
    schSelection& sel() { return act->getState()->selection; }
    // Saves before reading, so the file on disk is current afterwards. Later reads of `file` in a
    // test rely on this.
    std::string savedPage() {
        commands.run(*act, cmd::save);
        return firstPageText(readText(file));
    }
};

TEST_F(blockToPartSession, TheBlockBecomesAPartOfANewLibrarysSymbolAndKeepsItsWires) {
    TSN_REQUIRE_PYTHON();
    convert({"", "AMP 1", "AMP"}, "blocks");
    // The empty name and the one with a blank are refused and asked again.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("No name specified"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("Spaces and commas"), std::string::npos) << boxes[1];
    // One dialog for each answer: two refused names and the accepted one, which matches the two
    // boxes above.
    EXPECT_EQ(host.linesOffered.size(), 3u);

    basepart* made = placedOn(pg(), "AMP");
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(blockShown());
    EXPECT_EQ(*made->getPos(), (zpoint{200, 100}));
    EXPECT_TRUE(sel().contains(made)) << "the new part is selected";
    EXPECT_TRUE(segmentEndsAt({200, 120}) && segmentEndsAt({240, 140}));
    EXPECT_TRUE(pageValid());

    const std::string saved = savedPage();
    // The id of the new part is not fixed in advance, so the expected junction lines are built
    // from it. They prove that the wires are tied to the part's pins IN and OUT, not merely that
    // they end at the same points.
    const std::string id = std::to_string(made->id);
    // The blank after the word matters: it matches a block line but not a name such as blocksym12.
    EXPECT_EQ(saved.find("block "), std::string::npos) << saved;
    EXPECT_NE(saved.find("j 200 120\n+ p " + id + " IN\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("j 240 140\n+ p " + id + " OUT\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("PART=AMP"), std::string::npos) << saved;
    EXPECT_NE(saved.find("REFDES=HB1"), std::string::npos) << "the block's designator travels" << saved;
    const tsn::test::ToolResult design = test::checkSchematicFile(file);
    EXPECT_EQ(design.exitCode, 0) << design.output;

    // The library beside the design holds the symbol, and the design names the library.
    const std::filesystem::path library = dir.path() / "blocks.slb";
    const tsn::test::ToolResult lib = checkLibraryFile(library);
    EXPECT_EQ(lib.exitCode, 0) << lib.output;
    EXPECT_NE(lib.output.find("AMP "), std::string::npos) << lib.output;
    storedSymbol stored(library, "AMP");
    ASSERT_NE(stored.sym, nullptr);
    EXPECT_EQ(stored.sym->getPinCount(), 2);
    EXPECT_STREQ(stored.sym->defaultView(), "child.sch");
    const std::string listed = librariesSection(readText(file));
    EXPECT_EQ(occurrences(listed, "blocks"), 1u) << listed;

    // Opened again (a copy: the window holds the file), the part finds its symbol.
    {
        const std::filesystem::path copy = dir.path() / "again.sch";
        // The copy lies in the same folder as blocks.slb, so a library listed by a relative name
        // can still be found from it.
        std::filesystem::copy_file(file, copy);
        CVschedDoc again;
        ASSERT_TRUE(again.OnOpenDocument(copy.string()));
        schView v(again);
        grImage img(800, 600);
        v.attach(&img);
        ASSERT_EQ(v.showPage(1), 0);
        basepart* reread = placedOn(*v.currentPage(), "AMP");
        ASSERT_NE(reread, nullptr);
        ASSERT_NE(reread->getSymbol(), nullptr);
        EXPECT_STREQ(reread->getSymbol()->name(), "AMP");
        EXPECT_EQ(reread->getSymbol()->getPinCount(), 2);
    }

    // A single undo takes back the whole conversion, the removed block and the placed part
    // together, even though the design was saved in between. Redo brings both changes back in one
    // step.
    commands.run(*act, cmd::undo);
    EXPECT_TRUE(blockShown());
    EXPECT_EQ(placedOn(pg(), "AMP"), nullptr);
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::redo);
    EXPECT_FALSE(blockShown());
    EXPECT_NE(placedOn(pg(), "AMP"), nullptr);
    EXPECT_TRUE(pageValid());
}

TEST_F(blockToPartSession, ACancelledOrRefusedConversionLeavesTheBlock) {
    // A first conversion writes AMP to the library; undone, the block is back.
    convert({"AMP"}, "blocks.slb");
    ASSERT_FALSE(blockShown());
    commands.run(*act, cmd::undo);
    ASSERT_TRUE(blockShown());
    // Undo changes the page but not the library file: the row that offers AMP again below expects
    // it to be refused as already held.
    const std::string libraryBefore = readText(dir.path() / "blocks.slb");
    boxes.clear();
    // Each row gives the command one ground to stop. The last row uses AMP3, a name the library
    // does not hold, so that only the open part editor can cause the refusal.
    const struct {
        const char* id;
        std::vector<std::string> names;
        std::string library;
        const char* box;     // the message shown, or null
        bool edited = false; // a part editor window edits blocks.slb
    } cases[] = {
        {"name cancelled", {}, "other", nullptr},
        {"library cancelled", {"AMP3"}, "", nullptr},
        {"the library holds the name", {"AMP"}, "blocks.slb", "already holds a symbol"},
        {"a part editor edits the library", {"AMP3"}, "blocks.slb", "currently being edited", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Set anew for each row, so that a library marked as edited in one row can't affect the
        // next.
        host.editedLibrary = c.edited ? dir.path() / "blocks.slb" : std::filesystem::path();
        convert(c.names, c.library);
        EXPECT_TRUE(blockShown());
        EXPECT_TRUE(pageValid());
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes.back().find(c.box), std::string::npos) << boxes.back();
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        boxes.clear();
        // convert expects exactly one selected item after its click, so each row starts with
        // nothing selected and no messages left over.
        sel().clear();
    }
    // The conversion into blocks.slb further down would be refused if the library still counted as
    // edited.
    host.editedLibrary.clear();
    // The first row named this library but was cancelled at the name, so no file may have been
    // created for it.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "other.slb"));
    EXPECT_EQ(readText(dir.path() / "blocks.slb"), libraryBefore);

    // Into the library the design already uses under another name: it is not listed twice.
    convert({"AMP2"}, (dir.path() / "blocks.slb").string());
    EXPECT_FALSE(blockShown());
    commands.run(*act, cmd::save);
    const std::string text = readText(file);
    // The first conversion gave the library as a bare file name, this one as a full path. Both
    // mean the same file, so one entry is expected.
    EXPECT_EQ(occurrences(librariesSection(text), "blocks"), 1u) << librariesSection(text);
    storedSymbol both(dir.path() / "blocks.slb", "AMP2");
    EXPECT_NE(both.sym, nullptr);
}

// Two blocks selected: two names asked (the second dialog offers the first name), two
// symbols in one library, the library listed once, both blocks parts.
struct twoBlocksSession : blockToPartSession {
    // Block 12 stands at (200, 100) and block 28 at (400, 100). The pin OUT of block 28 has the
    // offset (40, 20), which puts it at (440, 120), where wire 20 starts and the junction joins
    // the two. The pin IN of block 12 has no wire.
    void SetUp() override {
        writeOnePageDesign(
            file, "",
            "@ports\n@parts\n"
            "block 12 blocksym12 200 100 h\na 0 ap 9 0 0 0 hln 100 REFDES=HB1\n"
            "*symbol blocksym12\nd \n@type p\n@attributes\n@views\na 0 u 13 0 0 0 hln 100 DEFAULT=one.sch\n"
            "@pins\np 2 2 25 hlb 100 IN l 0 20 h\na 0 s 13 0 0 0 hln 100 ERC=i\n"
            "@graphics 40 60 0 0 10\nr 0 0 0 40 60\n*end blocksym\n"
            "block 28 blocksym28 400 100 h\na 0 ap 9 0 0 0 hln 100 REFDES=HB2\n"
            "*symbol blocksym28\nd \n@type p\n@attributes\n@views\na 0 u 13 0 0 0 hln 100 DEFAULT=two.sch\n"
            "@pins\np 2 2 25 hlb 100 OUT l 40 20 h\na 0 s 13 0 0 0 hln 100 ERC=o\n"
            "@graphics 40 60 0 0 10\nr 0 0 0 40 60\n*end blocksym\n"
            "@conn\nw 20\ns 440 120 540 120 21\n"
            "@junction\nj 440 120\n+ p 28 OUT\n+ w 20\n@attributes\n@graphics\n");
        // Calls the base of the base on purpose: blockToPartSession::SetUp would write its
        // one-block design over this one.
        editorSession::SetUp();
    }
};

TEST_F(twoBlocksSession, EachBlockIsNamedInTurnAndBothGoToOneLibrary) {
    for (const uint32_t id : {12u, 28u})
        sel().selectItem(pg().findItemById(id));
    host.lines = {"AMPA", "AMPB"};
    host.library = "two";
    commands.run(*act, cmd::blockToPart);
    // Comparing the whole list also proves that the command asked exactly twice, once for each
    // block.
    EXPECT_EQ(host.linesOffered, (std::vector<std::string>{"", "AMPA"}));
    ASSERT_NE(placedOn(pg(), "AMPA"), nullptr);
    ASSERT_NE(placedOn(pg(), "AMPB"), nullptr);
    EXPECT_TRUE(pageValid());
    // The temporary storedSymbol lives until the end of the full expression, long enough for a
    // comparison with null.
    EXPECT_NE(storedSymbol(dir.path() / "two.slb", "AMPA").sym, nullptr);
    EXPECT_NE(storedSymbol(dir.path() / "two.slb", "AMPB").sym, nullptr);
    const std::string saved = savedPage();
    EXPECT_EQ(saved.find("block "), std::string::npos) << saved;
    EXPECT_EQ(occurrences(librariesSection(readText(file)), "two"), 1u);
}

// ---- Symbolize ----

struct symbolizeCase {
    const char* id;
    std::vector<symbolizePort> ports;
    std::vector<std::string> globals;
    bool sortPins;
};

// A symbol without a template gives an empty string, so a comparison fails with a readable message
// instead of following a null pointer.
std::string templateOf(const symdef& s) {
    const attribute* a = s.attributeOfKind(akTEMPLATE);
    return a ? a->value() : std::string();
}

const pindef* pinNamed(const symdef& s, const char* name) {
    return s.findPin(name);
}

// One input is changed step by step through the test, so name, grid, view and sortPins carry over
// from one layout to the next. A step put in between must leave these as the later ones expect
// them.
TEST(Symbolize, TheLayoutFollowsThePortsAndGlobals) {
    symbolizeInput in;
    in.name = "BLK";
    in.grid = 10;
    in.view = "blk.sch";

    // Nothing to show: the bare body.
    std::unique_ptr<symdef> bare = layoutSymbolizedSymbol(in);
    EXPECT_EQ(bare->getPinCount(), 0);
    zbox body{};
    ASSERT_NE(bare->bodyRectangle(true), nullptr);
    bare->bodyRectangle(true)->getBox(body);
    // The corners are put in order first, so that the comparison does not depend on how the
    // rectangle was stored.
    body.normalize();
    EXPECT_EQ(body, (zbox{10, 0, 40, 10}));
    EXPECT_EQ(bare->origin, (zpoint{0, 0}));
    EXPECT_EQ(templateOf(*bare), "X^@refdes @model");
    EXPECT_STREQ(bare->defaultView(), "blk.sch");
    const attribute* refdes = bare->attributeOfKind(akREFDES);
    ASSERT_NE(refdes, nullptr);
    EXPECT_EQ(refdes->value(), "HS?");

    // A bidirectional pin goes to the side with fewer pins and is numbered after the left ones.
    in.ports = {{"A", 'i'}, {"B", 'i'}, {"C", 'i'}, {"D", 'b'}};
    std::unique_ptr<symdef> three = layoutSymbolizedSymbol(in);
    // Three inputs stand on the left and nothing on the right, so D goes right and is numbered 4,
    // after A, B and C.
    const pindef* d = pinNamed(*three, "D");
    ASSERT_NE(d, nullptr);
    EXPECT_GT(d->pos.x, 0) << "right";
    EXPECT_STREQ(d->getPinNumber(), "4");
    EXPECT_EQ(three->origin, (zpoint{0, 10}));
    in.ports = {{"A", 'i'}, {"B", 'i'}, {"X", 'o'}, {"Y", 'o'}, {"D", 'b'}};
    std::unique_ptr<symdef> even = layoutSymbolizedSymbol(in);
    // With two pins on each side the tie goes to the left. Numbers run down the left side before
    // the right, so D takes 3 and X moves on to 4, although D comes last in the list.
    EXPECT_EQ(pinNamed(*even, "D")->pos, (zpoint{0, 30})) << "left, below A and B";
    EXPECT_STREQ(pinNamed(*even, "D")->getPinNumber(), "3");
    EXPECT_STREQ(pinNamed(*even, "X")->getPinNumber(), "4");
    // Names and numbers beside their pins, in the symbol's frame.
    EXPECT_EQ(pinNamed(*even, "D")->nameText.origin, (zpoint{12, 32}));
    // Measured from the pin at (0, 30), the number stands 3 in and 2 up, while the name stands 12
    // in and 2 down.
    EXPECT_EQ(pinNamed(*even, "D")->attrs.findByKind(akPIN)->origin, (zpoint{3, 28}));
    // The width is read from the layout instead of being fixed here. On the right side the name
    // offset is mirrored: 12 to the left of the pin.
    const int32_t W = pinNamed(*even, "X")->pos.x;
    EXPECT_EQ(pinNamed(*even, "X")->nameText.origin, (zpoint{W - 12, 12}));

    // The template's order: sorted unless SortPin says no; bus members one by one.
    in.ports = {{"B", 'i'}, {"A", 'o'}};
    EXPECT_EQ(templateOf(*layoutSymbolizedSymbol(in)), "X^@refdes %A %B @model");
    in.sortPins = false;
    EXPECT_EQ(templateOf(*layoutSymbolizedSymbol(in)), "X^@refdes %B %A @model");
    in.ports = {{"D[1:0]", 'i'}};
    // Sorting is still off here, so the bits come in the order the range is written, from 1 down
    // to 0.
    EXPECT_EQ(templateOf(*layoutSymbolizedSymbol(in)), "X^@refdes %D1 %D0 @model");
    in.sortPins = true;

    // Five globals: three on top from 2G, two below, numbered after the ports.
    in.ports = {};
    in.globals = {"G1", "G2", "G3", "G4", "G5"};
    std::unique_ptr<symdef> globals = layoutSymbolizedSymbol(in);
    const int32_t Lp = 10;
    // A y of 0 marks the lower row, whose real position depends on the body's height and is worked
    // out in the loop. In both rows x starts at 20 and grows by 10.
    const struct {
        const char* name;
        zpoint pos;
        const char* number;
    } expected[] = {{"G1", {20, -Lp}, "1"},
                    {"G2", {30, -Lp}, "2"},
                    {"G3", {40, -Lp}, "3"},
                    {"G4", {20, 0}, "4"},
                    {"G5", {30, 0}, "5"}};
    zbox gbody{};
    globals->bodyRectangle(true)->getBox(gbody);
    gbody.normalize();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const pindef* p = pinNamed(*globals, e.name);
        ASSERT_NE(p, nullptr);
        // Lower pins end one pin length below the body: with a y2 of 50, G4 would be expected at
        // (20, 60). This needs the normalized box, where y2 is the larger y.
        const zpoint want = e.pos.y == 0 ? zpoint{e.pos.x, Lp + gbody.y2} : e.pos;
        EXPECT_EQ(p->pos, want);
        EXPECT_STREQ(p->getPinNumber(), e.number);
        EXPECT_TRUE(p->implicit);
    }
    // Of the 40, a pin length of 10 on either side leaves 20 for the body itself.
    EXPECT_EQ(gbody.x2 - gbody.x1 + 2 * Lp, 40) << "the width starts at 4G";
}

TEST(Symbolize, ATemplateTooLongStopsAtTheLimit) {
    symbolizeInput in;
    in.name = "WIDE";
    // Each name has 24 characters and one or two digits. With a blank and a percent sign that
    // makes 27 or 28 per port, 1670 for all 60, well over the limit of 1023.
    for (int i = 0; i < 60; ++i)
        in.ports.push_back({"SIGNAL_WITH_A_LONG_NAME_" + std::to_string(i), 'i'});
    // Starts as true, so the false expected below can only come from the layout.
    bool fits = true;
    std::unique_ptr<symdef> s = layoutSymbolizedSymbol(in, &fits);
    EXPECT_FALSE(fits);
    EXPECT_LE(templateOf(*s).size(), 1023u);
    EXPECT_EQ(s->getPinCount(), 60) << "every port still gets its pin";
}

// Works on copies in the test's own folder, so the example files stay as they are. The session
// opens amp.sch, the design to be turned into a symbol.
struct symbolizeSession : editorSession {
    void SetUp() override {
        for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
            std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir.path() / f);
        file = dir.path() / "amp.sch";
        editorSession::SetUp();
    }
};

TEST_F(symbolizeSession, TheDesignBecomesASymbolInTheChosenLibrary) {
    TSN_REQUIRE_PYTHON();
    host.lines = {"a,b", "AMPBLK"};
    host.library = "blocks";
    // Kept for the comparison further down: the command may write to the library but must leave
    // the design file as it was.
    const std::string before = readText(file);
    commands.run(*act, cmd::symbolize);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Spaces and commas"), std::string::npos);

    const std::filesystem::path library = dir.path() / "blocks.slb";
    const tsn::test::ToolResult lib = checkLibraryFile(library);
    ASSERT_EQ(lib.exitCode, 0) << lib.output;
    storedSymbol stored(library, "AMPBLK");
    ASSERT_NE(stored.sym, nullptr);
    const symdef& s = *stored.sym;
    ASSERT_EQ(s.getPinCount(), 3);
    EXPECT_EQ(pinNamed(s, "IN")->pos.x, 0);
    EXPECT_GT(pinNamed(s, "OUT")->pos.x, 0);
    EXPECT_TRUE(pinNamed(s, "GND")->implicit);
    EXPECT_STREQ(pinNamed(s, "GND")->getPinNumber(), "3");
    // The ports come first in sorted order and the global follows them: GND stands last although
    // it sorts before IN.
    EXPECT_EQ(templateOf(s), "X^@refdes %IN %OUT %GND @model");
    EXPECT_STREQ(s.defaultView(), "amp.sch");
    const attribute* model = s.attributeOfKind(akMODEL);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->value(), "AMPBLK");
    EXPECT_EQ(readText(file), before) << "the design itself is not changed";
    {
        // Its picture, to look at: IN left, OUT right, GND on top, the body between.
        grImage picture(480, 360);
        // Makes the picture the current device for this block. It has to be in force before the
        // extents are updated, or the texts would again be measured without it.
        currentDrawenv scope(&picture);
        picture.zoomToRect(zbox{-30, -60, 110, 60});
        // The texts were measured without a device; the picture's own measures them.
        for (attribute* a : stored.sym->attrs)
            a->updateExtent();
        // The pins hold attributes of their own, which the loop over the symbol's attributes does
        // not reach.
        for (const auto& p : stored.sym->pins)
            for (attribute* a : p->attrs)
                a->updateExtent();
        picture.render([&] { s.draw(zpoint{0, 0}, 0, 0, nullptr, nullptr); });
        picture.image().writePng(tsn::test::artefactDir() / "symbolized_amp.png");
    }

    // Cancelled at the name or the library: nothing is written.
    boxes.clear();
    host.lines = {};
    commands.run(*act, cmd::symbolize);
    host.lines = {"OTHER"};
    host.library = "";
    commands.run(*act, cmd::symbolize);
    EXPECT_TRUE(boxes.empty());
    // The library was loaded successfully above, so a null here means that the name is absent.
    EXPECT_EQ(storedSymbol(library, "OTHER").sym, nullptr);

    // A library a part editor window edits is left alone, with its message.
    const std::string libraryBefore = readText(library);
    // OTHER is still free after the cancelled runs, so the refusal can only come from the library
    // being edited.
    host.lines = {"OTHER"};
    host.library = "blocks";
    host.editedLibrary = library;
    commands.run(*act, cmd::symbolize);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("This library is currently being edited in the Symbol Editor"), std::string::npos)
        << boxes[0];
    EXPECT_EQ(readText(library), libraryBefore);
}

} // namespace
} // namespace capture
