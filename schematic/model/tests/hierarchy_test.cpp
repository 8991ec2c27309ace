/*
 * Checks how designs spread over several schematic files are followed from a part or block into
 * its child. A path object names the instances on the way down, a tree holds one node per file,
 * and parts open and compare their child schematics. The fixture keeps the schematics in memory
 * behind a replacement for the application's list, which counts users, so tests can check that
 * what is opened is also released. Tests add the child schematics they need before anything tries
 * to open them.
 */
#include "capture/block.h"
#include "capture/block_strings.h"
#include "capture/hier_path.h"
#include "capture/hier_tree.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <map>
#include <memory>
#include <string>

namespace capture {
namespace {

TEST(ModelHierarchyPath, TextSerialisationAndLevels) {
    hierPath empty;
    EXPECT_EQ(empty.toString(), "");
    EXPECT_EQ(empty.serialize(), "0-");
    const char* pos = nullptr;
    hierPath read;
    // The text an empty path writes is therefore not read back as a success: its result is the
    // same 0 that damaged text gives.
    EXPECT_EQ(read.deserialize("0-", &pos), 0) << "nothing follows the count";

    hierPath p;
    p.pushLevel("U1");
    p.pushLevel("");
    p.pushLevel("X2");
    EXPECT_EQ(p.toString(), "U1.X2.");
    // The text starts with the number of levels; each level then has its name's length, the name
    // and its separator, so "2-U1." is one level. The empty name pushed above was not added.
    EXPECT_EQ(p.serialize(), "2-2-U1.2-X2.");
    hierPath back;
    const std::string serialized = p.serialize();
    ASSERT_EQ(back.deserialize(serialized.c_str(), &pos), 1);
    EXPECT_EQ(back.equals(&p), 1);
    EXPECT_EQ(*pos, '\0');

    // This alters the separator of the last level only, here X2, and a level pushed afterwards
    // takes the same one: Y3 also ends in '/'.
    p.setLastSeparator('/');
    p.pushLevel("Y3");
    EXPECT_EQ(p.toString(), "U1.X2/Y3/");
    // An index outside 0..2 gives a placeholder level instead of failing, so callers have to check
    // the range themselves.
    EXPECT_EQ(p.level(-1).name, "Error!");
    EXPECT_EQ(p.level(3).name, "Error!");

    hierPath upper;
    upper.pushLevel("u1");
    // "u1" matches the level "U1", so names are compared without regard to case.
    EXPECT_EQ(p.isBelow(&upper), 1);
    hierPath lower(&p);
    lower.setLastSeparator('.');
    EXPECT_EQ(lower.equals(&p), 0) << "levels with different separators differ";
    EXPECT_EQ(p.parentPath().toString(), "U1.X2/");

    hierPath deep;
    for (int i = 0; i < 25; ++i)
        deep.pushLevel("L" + std::to_string(i));
    EXPECT_EQ(hierPath(&deep).count(), 25);
}

TEST(ModelHierarchyPath, DamagedSerialisedTextsFail) {
    // The texts cover a missing second level, lengths that run past the end, a zero length, a
    // missing count and a count too large for 64 bits to be of use.
    for (const char* text :
         {"2-2-U1.", "1-3-U1", "1-0-.", "1-200-x.", "x-", "1-2-U", "99999999999999999-1-a."}) {
        hierPath p;
        const char* pos = nullptr;
        EXPECT_EQ(p.deserialize(text, &pos), 0) << text;
    }
    hierPath partial;
    const char* pos = nullptr;
    // Levels go straight into the object as they are read, so after a result of 0 it may hold part
    // of a path.
    partial.deserialize("2-2-U1.", &pos);
    EXPECT_EQ(partial.toString(), "U1.") << "levels read before the failure stay";
}

// The application's list of open schematics, over schematics built in memory and keyed by
// their file paths.
class memorySchematicList : public schematicListMgr {
public:
    // A schematic counts as found only while it has users; one that is known but not open gives
    // null.
    schematic* findByPath(const std::string& path) override {
        for (auto& [key, sch] : known)
            if (zpath(key).compareTo(path) == 0 && users[sch.get()] > 0)
                return sch.get();
        return nullptr;
    }
    void addRef(schematic* sch) override { ++users[sch]; }
    int openSchematic(const std::string& childPath, schematic* parent, const std::string& text,
                      const hierPath& path, schematic** out) override {
        ++opens;
        for (auto& [key, sch] : known) {
            if (zpath(key).compareTo(childPath) != 0)
                continue;
            // The first user decides the parent and the instance path. Later openings just raise
            // the count and leave both as they are, until the count has dropped to 0 and the
            // schematic is opened anew.
            if (users[sch.get()]++ == 0) {
                sch->parent = parent;
                sch->instancePath = text;
                sch->hierarchy.assign(&path);
            }
            *out = sch.get();
            return 0;
        }
        return 2500;
    }
    // Releasing lowers the count but destroys nothing, so a test may still look at a child after
    // it was released.
    void release(schematic* sch, int) override { --users[sch]; }

    std::map<std::string, std::unique_ptr<schematic>> known;
    std::map<schematic*, int> users;
    int opens = 0;
};

class installedList {
public:
    // install returns the manager that was in force, and the destructor puts it back, so nested
    // uses must end in reverse order.
    explicit installedList(schematicListMgr* mgr) : previous_(schematicListMgr::install(mgr)) {}
    ~installedList() { schematicListMgr::install(previous_); }

private:
    schematicListMgr* previous_;
};

// A child schematic's interface port answers its label as its name.
class labelPort : public part {
public:
    using part::part;
    const char* getPinName(int, int*) const override { return attrs ? attrs->valueOfKind(akLABEL) : nullptr; }
};

struct hierarchyFixture {
    tsn::test::TempDir folder{"capture-hier-"};
    std::shared_ptr<symlib> symbols = std::make_shared<symlib>();
    memorySchematicList list;
    // Declared after the list so that it is destroyed first: the list is taken out of use before
    // it goes away.
    installedList installed{&list};
    schematic* root = nullptr;

    hierarchyFixture() {
        zpath libraryPath;
        libraryPath.constructFromString((folder / "demo.slb").string());
        symbols->setPath(libraryPath);
        // The schematics themselves live in memory; these empty files give the paths something on
        // disk, such as the file whose age a netlist is compared with.
        for (const char* file : {"root.sch", "mid.sch", "leaf.sch"})
            tsn::test::writeFile(folder / file, "");
        // D[0:3] is one pin that stands for the four signals D0 to D3, which the port check looks
        // for one by one.
        blockSymbol("MIDSYM", "mid.sch", {{"D[0:3]", 'i'}, {"CLK", 'i'}, {"Q", 'o'}});
        blockSymbol("LEAFSYM", "leaf.sch", {});
        blockSymbol("ROOTSYM", "root.sch", {});
        portSymbol("PORTIN", 'i');
        portSymbol("PORTBI", 'b');
        root = add("root.sch");
        root->translators.emplace_back("PCB", "DEFAULT");
        root->addPage();
    }

    symdef* blockSymbol(const char* name, const char* view, std::vector<std::pair<const char*, char>> pins) {
        auto def = std::make_unique<symdef>(name);
        def->setType('s');
        def->setDefaultView(view);
        def->addAttribute(new attribute(akREFDES, "U?", 13));
        for (auto& [pinName, erc] : pins) {
            auto p = std::make_unique<pindef>(pinName, 'l');
            p->setErcType(erc);
            def->appendPinDef(std::move(p));
        }
        return static_cast<symdef*>(symbols->adoptDefinition(std::move(def)));
    }
    void portSymbol(const char* name, char erc) {
        auto def = std::make_unique<symdef>(name);
        def->setType('h');
        auto p = std::make_unique<pindef>("1", 'l');
        p->setErcType(erc);
        def->appendPinDef(std::move(p));
        symbols->adoptDefinition(std::move(def));
    }
    schematic* add(const char* file) {
        auto sch = std::make_unique<schematic>();
        sch->filePath = storedPath(file);
        sch->symbolLibraries.append(symbols);
        schematic* raw = sch.get();
        // std::move only casts here, so the key can still be read from sch; ownership passes in
        // the assignment itself. The raw pointer was taken before that and stays valid while the
        // list holds the schematic.
        list.known[sch->filePath] = std::move(sch);
        return raw;
    }
    std::string storedPath(const char* file) const {
        zpath p;
        p.constructFromString((folder / file).string());
        return p.fullPath();
    }
    part* place(schematic* sch, const char* symbolName, const char* refdes) {
        if (sch->pages.empty())
            sch->addPage();
        pageStore* pg = sch->pages.front();
        auto* p = new part(symbolName, sch->findSymbol(symbolName));
        p->id = sch->newItemId();
        p->addToPage(pg, nullptr);
        p->setRefdes(refdes);
        return p;
    }
    block* placeBlock(schematic* sch, const char* view, const char* refdes) {
        if (sch->pages.empty())
            sch->addPage();
        pageStore* pg = sch->pages.front();
        auto* b = new block();
        b->setId(sch->newItemId(), nullptr);
        // The page is set and the block appended by hand, where place leaves both to addToPage.
        b->pg = pg;
        b->getSymbol()->setDefaultView(view);
        b->setRefdes(refdes);
        pg->parts.append(b);
        return b;
    }
    void port(schematic* sch, const char* symbolName, const char* label) {
        if (sch->pages.empty())
            sch->addPage();
        pageStore* pg = sch->pages.front();
        auto* p = new labelPort(symbolName, sch->findSymbol(symbolName), "h", 0, 0, sch->newItemId(), pg);
        // Without this attribute the port would have no name, since labelPort answers with its
        // label.
        p->attrs->append(new attribute(akLABEL, label, 13));
        pg->ports.append(p);
    }
};

TEST(ModelHierarchyTree, ThreeLevelDesignBuildsOneNodePerFileWithItsPaths) {
    hierarchyFixture f;
    schematic* mid = f.add("mid.sch");
    f.add("leaf.sch");
    f.place(f.root, "MIDSYM", "U1");
    f.place(mid, "LEAFSYM", "X1");
    f.place(mid, "LEAFSYM", "X2");
    translatorDef options("PCB");
    int error = -1;
    hierTree tree(f.root, &error, &options, 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(tree.complete, 1);
    ASSERT_EQ(tree.nodes.size(), 3u);
    hierNode* midNode = tree.nodes[1].get();
    hierNode* leafNode = tree.nodes[2].get();
    EXPECT_EQ(midNode->file.fileNameExt(), "mid.sch");
    EXPECT_EQ(midNode->path.toString(), "U1.");
    EXPECT_EQ(leafNode->path.toString(), "U1.X1.") << "the path under which the file was first reached";
    ASSERT_EQ(leafNode->parents.size(), 1u) << "two blocks of one schematic give one parent";
    EXPECT_EQ(leafNode->parents[0], midNode);
    EXPECT_EQ(tree.nodes[0]->children.size(), 1u);
    EXPECT_EQ(leafNode->topNode(), tree.nodes[0].get());
    EXPECT_EQ(midNode->sch, nullptr) << "nodes are released after their expansion";
    // Every opening made while the tree was built has been matched by a release.
    EXPECT_EQ(f.list.users[mid], 0);

    EXPECT_EQ(tree.isNetlistStale(leafNode), 1) << "a netlist never written is stale";
    tsn::test::writeFile(f.folder / "leaf.net", "");
    EXPECT_EQ(tree.isNetlistStale(leafNode), 0) << "a netlist written after its schematic is current";
}

TEST(ModelHierarchyTree, BlocksBuildTheSameTreeAndInstancePaths) {
    hierarchyFixture f;
    schematic* mid = f.add("mid.sch");
    f.add("leaf.sch");
    f.placeBlock(f.root, "mid.sch", "HB1");
    f.placeBlock(mid, "leaf", "HB2");
    translatorDef options("PCB");
    int error = -1;
    hierTree tree(f.root, &error, &options, 1);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(tree.nodes.size(), 3u);
    EXPECT_EQ(tree.nodes[2]->path.toString(), "HB1.HB2.");
    EXPECT_EQ(tree.nodes[2]->file.fileNameExt(), "leaf.sch") << "a view without extension names a .sch file";
}

TEST(ModelHierarchyTree, FamilyChangesReachTheChildrenOfBlocks) {
    hierarchyFixture f;
    schematic* mid = f.add("mid.sch");
    f.placeBlock(f.root, "mid.sch", "HB1");
    f.place(f.root, "MIDSYM", "U1");
    pageStore& top = *f.root->pages.front();
    // Without a view name the call is refused with -1.
    EXPECT_EQ(top.passToPartChildren(nullptr, "XC4000", nullptr), -1);
    EXPECT_EQ(top.passToPartChildren("DEFAULT", "XC4000", nullptr), 0);
    // The value can be read although the child is already released, because the list keeps the
    // schematic in memory.
    EXPECT_STREQ(mid->attributeValue("FAMILY"), "XC4000") << "the block's child takes the family";
    EXPECT_EQ(f.list.users[mid], 0);
}

TEST(ModelHierarchyTree, FilesUsedFromTwoSchematicsHaveTwoParents) {
    hierarchyFixture f;
    schematic* mid = f.add("mid.sch");
    f.add("leaf.sch");
    f.place(f.root, "MIDSYM", "U1");
    f.place(f.root, "LEAFSYM", "U2");
    f.place(mid, "LEAFSYM", "X1");
    translatorDef options("PCB");
    hierTree tree(f.root, nullptr, &options, 1);
    // Three nodes, not four: leaf.sch is reached from both the root and mid.sch but has a single
    // node, which records both as parents.
    ASSERT_EQ(tree.nodes.size(), 3u);
    EXPECT_EQ(tree.nodes[2]->parents.size(), 2u);
}

TEST(ModelHierarchyTree, AHierarchyThatReachesItselfEndsWithAnError) {
    struct row {
        const char* what;
        const char* midUses;
        const char* rootUses;
    };
    for (const row& r :
         {row{"root uses itself", nullptr, "ROOTSYM"}, row{"mid uses root", "ROOTSYM", "MIDSYM"},
          row{"leaf uses mid", "LEAFSYM", "MIDSYM"}}) {
        hierarchyFixture f;
        schematic* mid = f.add("mid.sch");
        schematic* leaf = f.add("leaf.sch");
        f.place(f.root, r.rootUses, "U1");
        if (r.midUses)
            f.place(mid, r.midUses, "X1");
        // Placed in every row, though leaf.sch is reached only in the third, where the loop runs
        // root, mid, leaf, mid. The first row loops at the root itself and the second goes back
        // from mid to the root.
        f.place(leaf, "MIDSYM", "Y1");
        translatorDef options("PCB");
        int error = 0;
        hierTree tree(f.root, &error, &options, 1);
        EXPECT_EQ(error, errReferencesParent) << r.what;
        EXPECT_EQ(tree.complete, 0) << r.what;
        bool reported = false;
        for (const logRecord& rec : f.root->log.records)
            reported |= rec.code == errReferencesParent;
        EXPECT_TRUE(reported) << r.what;
        for (const auto& n : tree.nodes) {
            // A node without parents reaches itself trivially. For any other node a 1 would mean
            // that following the parents leads back to it.
            EXPECT_EQ(n->reaches(n.get()), n->parents.empty() ? 1 : 0)
                << r.what << ": no node is its own ancestor";
            // The result is not needed; the call has to return, which it could not do if the
            // parents formed a loop.
            n->topNode();
        }
    }
}

TEST(ModelHierarchyDescent, PartDescendsIntoTheChildOfItsView) {
    hierarchyFixture f;
    f.add("mid.sch");
    part* u1 = f.place(f.root, "MIDSYM", "U1");
    std::string path;
    std::string view;
    EXPECT_EQ(u1->descend(path, f.root, nullptr, view), 0);
    EXPECT_EQ(zpath(path).fileNameExt(), "mid.sch");
    EXPECT_EQ(view, "DEFAULT");

    auto plain = std::make_unique<symdef>("PLAIN");
    plain->setType('s');
    f.symbols->adoptDefinition(std::move(plain));
    part* r1 = f.place(f.root, "PLAIN", "R1");
    EXPECT_EQ(r1->descend(path, f.root, nullptr, view), blockerr::noViews);

    schematic* child = nullptr;
    EXPECT_EQ(r1->openChildSchematic(f.root, "DEFAULT", &child), blockerr::viewNotSchematic);
    // Success leaves the caller holding one use of the child, which is why it is released at the
    // end.
    ASSERT_EQ(u1->openChildSchematic(f.root, "DEFAULT", &child), 0);
    EXPECT_EQ(child->hierarchy.toString(), "U1.");
    f.list.release(child, 0);
}

TEST(ModelHierarchyDescent, PortCheckReportsMissingSignalsAndErcMismatches) {
    hierarchyFixture f;
    schematic* mid = f.add("mid.sch");
    part* u1 = f.place(f.root, "MIDSYM", "U1");
    // D3 is left out on purpose, EXTRA has no pin, and Q is bidirectional against an output pin,
    // so each kind of finding occurs once.
    for (const char* signal : {"D0", "D1", "D2", "CLK"})
        f.port(mid, "PORTIN", signal);
    f.port(mid, "PORTIN", "EXTRA");
    f.port(mid, "PORTBI", "Q");
    schematic* probe = nullptr;
    EXPECT_EQ(u1->openChildSchematic(f.root, "DEFAULT", &probe), 0);
    f.list.release(probe, 0);
    // One code comes back although three findings are logged; the log is where the others can be
    // seen.
    EXPECT_EQ(u1->checkHierarchyPorts("DEFAULT"), blockerr::portErcMismatch);
    std::vector<std::string> texts;
    for (const logRecord& r : f.root->log.records)
        texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "There is no port corresponding to pin D[0:3]  (D[3])",
                         "There is no pin corresponding to port EXTRA",
                         "Hierarchical port 'Q' erc doesn't match 'U1' pin erc ",
                     }));
    EXPECT_EQ(f.list.users[mid], 0) << "the child is released";
    EXPECT_EQ(f.root->pages.front()->checkBlockInterfaces("DEFAULT"), blockerr::portErcMismatch);

    // The second fixture puts its own list in force while the first still exists. Being destroyed
    // first, it restores the earlier list.
    hierarchyFixture clean;
    schematic* mid2 = clean.add("mid.sch");
    part* u2 = clean.place(clean.root, "MIDSYM", "U1");
    for (const char* signal : {"D0", "D1", "D2", "D3", "CLK"})
        clean.port(mid2, "PORTIN", signal);
    // The symbol has to be in the library before port looks it up. Its output type matches pin Q,
    // and with D3 present nothing is left to report.
    clean.portSymbol("PORTOUT", 'o');
    clean.port(mid2, "PORTOUT", "Q");
    EXPECT_EQ(u2->checkHierarchyPorts("DEFAULT"), 0);
}

} // namespace
} // namespace capture
