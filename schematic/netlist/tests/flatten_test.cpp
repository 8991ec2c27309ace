/*
 * Flattens small in-memory designs with flattenDesign and checks the status, the logged messages,
 * the order of the parts and the nets they end up on. A test builds a memDesign from files, pages,
 * parts and wires, passes it to the flatten helper, and reads the result from the flattenRun it
 * returns. Connections are made by wires, by labels, by ports or by global names, and much of the
 * checking is about how far each of these reaches. openCount must be back at 0 after a run, which
 * shows that the opened child schematics were released.
 */
#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "netlist_fixture.h"
#include "two_level_example.h"

#include <tsn_test/support.h>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace capture::fixture;

// Keeps the log and the flat design of one run together. It is held by pointer, so the address of
// the log given to the run stays the same when the result is returned.
struct flattenRun {
    messageLog log;
    flatDesign design;
    int status = 0;
    // The codes in the order they were logged, repeats included, so that tests can count how often
    // a message appeared.
    std::vector<int> codes() const {
        std::vector<int> c;
        for (const auto& r : log.records)
            c.push_back(r.code);
        return c;
    }
    bool logged(int code) const {
        return std::any_of(log.records.begin(), log.records.end(), [&](const logRecord& r) { return r.code == code; });
    }
    // The first record with the code, or null. The pointer leads into the log's own vector and is
    // good as long as the run is.
    const logRecord* find(int code) const {
        for (const auto& r : log.records)
            if (r.code == code)
                return &r;
        return nullptr;
    }
};

// The default kind is 3; a few cases ask for 1, under which pins are also checked for simulation.
std::unique_ptr<flattenRun> flatten(memDesign& d, int kind = 3, netlistProgress* progress = nullptr) {
    auto run = std::make_unique<flattenRun>();
    flattenOptions options;
    options.kind = kind;
    options.viewName = "SCHEMATIC";
    options.log = &run->log;
    options.progress = progress;
    run->status = flattenDesign(d.root(), options, run->design);
    // The netlistLog instance is shared by the whole process, while the log belongs to this run,
    // so it is cleared before the run is handed out.
    netlistLog::instance().clear();
    return run;
}

TEST(Flatten, TwoLevelExampleMatchesItsGoldenDump) {
    memDesign d;
    buildTwoLevelExample(d);
    auto first = flatten(d, 1);
    EXPECT_EQ(first->status, 0) << ::testing::PrintToString(first->codes());
    std::string dump = first->design.dump();
    TSN_EXPECT_GOLDEN(dump, "golden/two_level_example.txt");
    // The second run uses the same memDesign, so it would also show anything the first one had
    // left behind in the source.
    auto second = flatten(d, 1);
    EXPECT_EQ(second->design.dump(), dump) << "the same run twice gives the same dump";
    EXPECT_EQ(d.openCount, 0) << "every child is released";
}

TEST(Flatten, ChildPartsFollowTheirBlock) {
    memDesign d;
    buildTwoLevelExample(d);
    auto r = flatten(d);
    std::vector<std::string> order;
    for (const auto& p : r->design.parts.parts)
        order.push_back(p->path + p->refdes());
    // The parts of an instance stand right after their block and before the next part of the
    // parent, so R9 comes last although it is on the top page.
    EXPECT_EQ(order, (std::vector<std::string>{"J1", "X1", "X1.R1", "X1.R2", "X1.C1", "X2", "X2.R1", "X2.R2",
                                                "X2.C1", "R9"}));
    // Designators are compared with their path: X1.R1 and X2.R1 differ.
    EXPECT_FALSE(r->logged(nlcode::duplicatePart)) << "R1 in two instances is no duplicate";
}

// Each case builds a small design and names the status and the messages it must give.
struct problemCase {
    const char* what;
    int kind;
    // Fills an empty design; a function, so that each case starts from a design of its own.
    std::function<void(memDesign&)> build;
    int status;
    // Codes that must be in the log, in any order and beside others. The status is compared
    // separately, since some problems change it without leaving a message.
    std::vector<int> mustLog;
    std::vector<int> mustNotLog;
};

TEST(Flatten, ProblemsFromOneTableOfFixtures) {
    const problemCase cases[] = {
        {"a hierarchy that reaches itself", 3,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             p.block("X1", "top.sch", {});
             p.part("U1", {});
         },
         nlcode::parentReference, {nlcode::parentReference}, {}},
        {"duplicate reference designators on two pages", 3,
         [](memDesign& d) {
             memFile& f = d.addFile("top.sch");
             // Both parts sit in one instance and have the same path, so here the equal names do
             // collide, unlike R1 in two blocks.
             f.addPage().part("U1", {});
             f.addPage().part("U1", {});
         },
         nlcode::duplicatePart, {nlcode::duplicatePart}, {}},
        {"a part not annotated", 3, [](memDesign& d) { d.addFile("top.sch").addPage().part("U?", {}); },
         nlcode::notAnnotated, {nlcode::notAnnotated}, {}},
        {"a part with an empty REFDES", 3, [](memDesign& d) { d.addFile("top.sch").addPage().part("", {}).attr("REFDES", ""); },
         nlcode::noRefdes, {nlcode::noRefdes}, {}},
        {"an invalid page", 3,
         [](memDesign& d) {
             memFile& f = d.addFile("top.sch");
             f.addPage().part("U1", {});
             f.addPage().invalidPage = true;
         },
         nlcode::invalidPage, {nlcode::invalidPage}, {}},
        {"a page that cannot be read", 3,
         [](memDesign& d) {
             memFile& f = d.addFile("top.sch");
             f.addPage().part("U1", {});
             f.addPage().part("U2", {});
             // Marking the page as not loaded makes the run load it, and the result of that load
             // becomes the status of the run.
             f.loaded[1] = false;
             f.loadResults[1] = 2811;
         },
         2811, {2811}, {}},
        {"a missing child schematic", 3,
         [](memDesign& d) { d.addFile("top.sch").addPage().block("X1", "missing.sch", {"A"}); },
         nlcode::noSubschematic, {nlcode::noSubschematic}, {}},
        {"a child opened without its libraries", 3,
         [](memDesign& d) {
             d.addFile("top.sch").addPage().block("X1", "leaf.sch", {});
             d.addFile("leaf.sch").addPage().part("R1", {});
             // The child does open, merely with this result. The run goes on with a warning status
             // and the code itself is not logged.
             d.openResult = nlcode::libraryNotFound;
         },
         nlcode::warnings, {}, {nlcode::libraryNotFound}},
        {"two unjoined nets with one label", 3,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             memItem& a = p.part("U1", {"1", "2"});
             memItem& b = p.part("U2", {"1", "2"});
             // Two separate wires between the same two parts, both labelled A. Labels do not join
             // in this set-up, so one name stands for two nets.
             p.connect(a, 0, b, 0, "A");
             p.connect(a, 1, b, 1, "A");
         },
         nlcode::ercError, {nlcode::signalConflict}, {}},
        {"a user name equal to a generated one", 3,
         [](memDesign& d) {
             memFile& f = d.addFile("top.sch");
             f.setup = 2; // connect via label
             memPage& p = f.addPage();
             memItem& a = p.part("U1", {"1", "2", "3"});
             memItem& b = p.part("U2", {"1", "2", "3"});
             p.connect(a, 0, b, 0, "NN_0001");
             p.connect(a, 1, b, 1, "NN_0001");
             // The first two connections are joined by their common label into one net called
             // NN_0001, which is why no signal conflict follows. This third one is unlabelled and
             // gets a generated name, which would be NN_0001 as well.
             p.connect(a, 2, b, 2);
         },
         nlcode::nameCollision, {nlcode::nameCollision}, {nlcode::signalConflict}},
        {"an unconnected pin", 3,
         [](memDesign& d) {
             memFile& f = d.addFile("top.sch");
             // This setting turns on the check for unconnected pins; the next case has the same
             // part without it and ends with status 0.
             f.setup = 1;
             f.addPage().part("U1", {"1"});
         },
         nlcode::warnings, {nlcode::unconnectedPin}, {}},
        {"an unconnected pin without the unconnected-pins check", 3,
         [](memDesign& d) { d.addFile("top.sch").addPage().part("U1", {"1"}); }, 0, {}, {nlcode::unconnectedPin}},
        {"a floating simulated pin", 1,
         [](memDesign& d) {
             memItem& u = d.addFile("top.sch").addPage().part("U1", {"1"});
             // The template refers to pin 1, so the part is simulated and its pin, which no wire
             // reaches, is reported as floating.
             u.attr("TEMPLATE", "U1 %1");
             u.pinList[0].kind = 'x';
         },
         nlcode::ercError, {nlcode::floatingPin}, {}},
        {"a block pin without an interface port", 3,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             memItem& x = p.block("X1", "leaf.sch", {"A", "B"});
             memItem& u = p.part("U1", {"1", "2"});
             p.connect(x, 0, u, 0);
             p.connect(x, 1, u, 1);
             memPage& c = d.addFile("leaf.sch").addPage();
             // The child has a port for A but none for B, so pin B of the block leads nowhere.
             memItem& in = c.port('h', "A");
             memItem& r = c.part("R1", {"1"});
             c.connect(in, 0, r, 0);
         },
         nlcode::ercError, {nlcode::noInterfacePort}, {}},
        {"an interface port without the block's pin", 3,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             // The block's pins cover D0, D1 and D3, while the port in the child expands to D0 to
             // D3. D2 is left without a pin.
             p.block("X1", "leaf.sch", {"D[0-1]", "D3"});
             memPage& c = d.addFile("leaf.sch").addPage();
             c.port('h', "D[0-3]");
         },
         nlcode::ercError, {nlcode::noBlockPin}, {}},
        {"an unmodelled pin", 1,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             memItem& a = p.part("U1", {"1"});
             memItem& b = p.part("U2", {"1"});
             a.pinList[0].kind = 'u';
             p.connect(a, 0, b, 0);
         },
         nlcode::warnings, {nlcode::unmodeledPin}, {}},
        {"an unlabelled bus member", 3,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             memItem& a = p.part("U1", {"D[0-1]"});
             memItem& b = p.part("U2", {"D[0-1]"});
             memItem& bus = p.bus("");
             // join takes the index of a pin for a part and -1 for a wire or bus. The bus has no
             // name from which its two members could be labelled, and that shows in the status
             // alone.
             p.join(a, 0, bus, -1, 0, 0);
             p.join(bus, -1, b, 0, 0, 0);
         },
         nlcode::ercError, {}, {nlcode::ercError}},
        {"a corrupt junction", 3,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             memItem& a = p.part("U1", {"1"});
             memItem& b = p.part("U2", {"1"});
             memItem& w = p.connect(a, 0, b, 0);
             // The damaged junction is an extra one; the wire already connects both parts. It
             // still makes the status an error, without a message of that code.
             p.join(w, -1, a, 0).corrupt = true;
         },
         nlcode::ercError, {}, {nlcode::ercError}},
        {"a junction naming a pin the part lacks", 3,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             memItem& a = p.part("U1", {"1"});
             memItem& b = p.part("U2", {"1"});
             memItem& w = p.connect(a, 0, b, 0);
             // The part has a single pin, at index 0, so index 5 names none. Unlike the corrupt
             // junction, this one is logged.
             p.join(w, -1, b, 5);
         },
         nlcode::ercError, {nlcode::ercError}, {}},
        {"a pin name of bad bus syntax and a child without pages", 3,
         [](memDesign& d) {
             memPage& p = d.addFile("top.sch").addPage();
             // The range is never closed, so the text is no bus. The run accepts it and still ends
             // with status 0, as it does for a child schematic that has no pages.
             memItem& a = p.part("U1", {"D[3-"});
             memItem& b = p.part("U2", {"D[3-"});
             p.connect(a, 0, b, 0);
             p.block("X1", "empty.sch", {});
             d.addFile("empty.sch");
         },
         0, {}, {}},
    };
    for (const problemCase& c : cases) {
        memDesign d;
        c.build(d);
        auto r = flatten(d, c.kind);
        EXPECT_EQ(r->status, c.status) << c.what << " " << ::testing::PrintToString(r->codes());
        for (int code : c.mustLog)
            EXPECT_TRUE(r->logged(code)) << c.what << ": " << code << " in " << ::testing::PrintToString(r->codes());
        for (int code : c.mustNotLog)
            EXPECT_FALSE(r->logged(code)) << c.what << ": " << code;
        // Checked for the failing cases too: a run that ends with an error must still release the
        // children it opened.
        EXPECT_EQ(d.openCount, 0) << c.what;
    }
}

// One design holds several problems at once, so this also shows that a run goes on after each of
// them and reports the rest.
TEST(Flatten, MessagesNameWhatIsWrong) {
    memDesign d;
    memFile& f = d.addFile("top.sch");
    memPage& p = f.addPage();
    p.part("U?", {});
    p.block("X1", "top.sch", {});
    memItem& a = p.part("U1", {"1", "2"});
    memItem& b = p.part("U2", {"1", "2"});
    p.connect(a, 0, b, 0, "A");
    p.connect(a, 1, b, 1, "A");
    p.block("X2", "leaf.sch", {"D[0-1]", "D3"});
    d.addFile("leaf.sch").addPage().port('h', "D[0-3]");
    auto r = flatten(d);
    const std::vector<int> codes = r->codes();
    // find answers null when the code was not logged, so it is checked before the text is read.
    ASSERT_TRUE(r->find(nlcode::notAnnotated));
    EXPECT_EQ(r->find(nlcode::notAnnotated)->text, "Part not annotated U?");
    int selfReports = static_cast<int>(std::count(codes.begin(), codes.end(), nlcode::parentReference));
    EXPECT_EQ(selfReports, 1) << "once, at the block that closes the loop";
    EXPECT_EQ(r->find(nlcode::parentReference)->text,
              "Hierarchical view cannot reference parent schematic:  top.sch (top -> top)");
    const logRecord* conflict = r->find(nlcode::signalConflict);
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->text, "Signal name is being used for different signals:  A");
    EXPECT_EQ(conflict->command, "FIND \"top.sch\" NET WITH HASSIGNAL=A ");
    ASSERT_TRUE(r->find(nlcode::noBlockPin));
    // D0 and D1 have pins and D3 has its own, so the message names D2 as the bit that found none.
    EXPECT_EQ(r->find(nlcode::noBlockPin)->text, "Interface port D[0-3] (D2) has no corresponding pin");
    // Two nets share the name A, but the conflict is reported once and not once per net.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), nlcode::signalConflict), 1);
}

TEST(Flatten, LabelsJoinByTheSchematicsSetUp) {
    auto build = [](memDesign& d, int setup) {
        memFile& f = d.addFile("top.sch");
        // Bit 2 joins nets by label, here across the two pages. Bit 4 added to it keeps a label
        // within its page.
        f.setup = setup;
        memPage& p1 = f.addPage();
        memItem& a = p1.part("U1", {"1"});
        memItem& b = p1.part("U2", {"1"});
        p1.connect(a, 0, b, 0, "CLK");
        memPage& p2 = f.addPage();
        memItem& c = p2.part("U3", {"1"});
        memItem& e = p2.part("U4", {"1"});
        p2.connect(c, 0, e, 0, "CLK");
    };
    memDesign joined;
    build(joined, 2);
    auto r = flatten(joined);
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->design.nets().liveCount(), 1);

    memDesign local;
    build(local, 2 | 4);
    r = flatten(local);
    EXPECT_EQ(r->design.nets().liveCount(), 2);
    std::vector<std::string> names;
    r->design.nets().forEachLive([&](flatNet& n) { names.push_back(n.storedName()); });
    // The nets stay apart, so their common label is numbered to keep the stored names distinct.
    EXPECT_EQ(names, (std::vector<std::string>{"CLK_1", "CLK_2"}));
}

TEST(Flatten, OffPageConnectorsStayWithinOneInstance) {
    memDesign d;
    memPage& top = d.addFile("top.sch").addPage();
    top.block("X1", "leaf.sch", {});
    top.block("X2", "leaf.sch", {});
    memFile& leaf = d.addFile("leaf.sch");
    memPage& l1 = leaf.addPage();
    memItem& r1 = l1.part("R1", {"1"});
    // This port has no name and takes LINK from the label of its wire, while the one on the second
    // page is named LINK and its wire is not. Both ways have to lead to the same name.
    memItem& o1 = l1.port('o', "");
    l1.connect(r1, 0, o1, 0, "LINK");
    memPage& l2 = leaf.addPage();
    memItem& r2 = l2.part("R2", {"1"});
    memItem& o2 = l2.port('o', "LINK");
    l2.connect(r2, 0, o2, 0);
    auto r = flatten(d);
    EXPECT_EQ(r->status, 0) << ::testing::PrintToString(r->codes());
    std::vector<std::string> names;
    r->design.nets().forEachLive([&](flatNet& n) { names.push_back(n.storedName()); });
    EXPECT_EQ(names.size(), 2u) << "one net per instance, each joining its two pages";
    for (const auto& p : r->design.parts.parts) {
        if (p->refdes() == "R1" || p->refdes() == "R2") {
            // The stored name carries the instance path, X1.LINK or X2.LINK, which keeps the nets
            // of the two blocks apart although both come from the same file.
            EXPECT_EQ(p->groups[0].members[0].ref->net->storedName(), p->path + "LINK");
        }
    }
}

// The off-page connectors of a page stay members of their nets after the page is done: the net's
// attributes, gathered from every member when a writer asks, include those of a wire traced from
// the connector alone.
TEST(Flatten, OffPageConnectorMembersOutliveTheirPagesForTheNetsAttributes) {
    memDesign d;
    memFile& file = d.addFile("top.sch");
    memPage& p1 = file.addPage();
    memItem& r1 = p1.part("R1", {"1"});
    p1.connect(r1, 0, p1.port('o', "LINK"), 0);
    memPage& p2 = file.addPage();
    memItem& link = p2.port('o', "LINK");
    // A wire that touches nothing but the connector. Its attribute can reach the net only through
    // the connector, as no part's pin lies on this page.
    memItem& stub = p2.wire();
    stub.attr("NETCLASS", "POWER");
    p2.join(link, 0, stub, -1);
    auto r = flatten(d);
    ASSERT_EQ(r->status, 0) << ::testing::PrintToString(r->codes());
    int nets = 0;
    r->design.nets().forEachLive([&](flatNet& n) {
        ++nets;
        // Attributes are gathered on request, so this has to come before they are looked up.
        EXPECT_EQ(n.collectAttributes(), 0);
        // A failed ASSERT leaves just this lambda and not the test. The count of nets below shows
        // that the lambda ran, and ran once.
        ASSERT_NE(n.attribute("NETCLASS"), nullptr) << n.storedName();
        EXPECT_EQ(n.attribute("NETCLASS")->value.value_or(""), "POWER");
    });
    EXPECT_EQ(nets, 1);
}

TEST(Flatten, GlobalConnectorsJoinAcrossTheDesign) {
    memDesign d;
    buildTwoLevelExample(d);
    auto r = flatten(d);
    const flatNet* gnd = nullptr;
    // Finds the ground net through the second pin of R9, then counts the pins in the whole design
    // that lead to the same net object.
    for (const auto& p : r->design.parts.parts)
        if (p->refdes() == "R9")
            gnd = p->groups[1].members[0].ref->net;
    ASSERT_TRUE(gnd);
    EXPECT_EQ(gnd->storedName(), "GND");
    int pins = 0;
    for (const auto& p : r->design.parts.parts)
        for (const auto& g : p->groups)
            for (const auto& m : g.members)
                pins += m.ref && m.ref->net == gnd;
    // One each on J1 and R9 and one on C1 in either instance makes 4. The name GND is global, so
    // it gets no path in front and crosses the block boundary without a port.
    EXPECT_EQ(pins, 4) << "J1, R9 and the C1 of both instances";
}

TEST(Flatten, AConnectorReachedByTwoWiresJoinsBoth) {
    memDesign d;
    memPage& p = d.addFile("top.sch").addPage();
    memItem& a = p.part("U1", {"1"});
    memItem& b = p.part("U2", {"1"});
    memItem& gnd = p.port('g', "GND");
    p.connect(a, 0, gnd, 0);
    // The port has a single pin, and this second wire ends on it as well. Both wires must come out
    // as one net, with U2 on GND just like U1.
    p.connect(b, 0, gnd, 0);
    auto r = flatten(d);
    EXPECT_EQ(r->design.nets().liveCount(), 1);
    EXPECT_EQ(r->design.parts.parts[1]->groups[0].members[0].ref->net->storedName(), "GND");
}

TEST(Flatten, CancelEndsTheRunAndUnloadsItsPages) {
    memDesign d;
    memFile& f = d.addFile("top.sch");
    for (int i = 0; i < 3; ++i)
        f.addPage().part("U" + std::to_string(i + 1), {});
    // The pages start unloaded, so the run has to load them and is bound to unload them again,
    // however early it is cancelled.
    std::fill(f.loaded.begin(), f.loaded.end(), false);
    // The step counts stop the run at different points, from before its first step to well into
    // the pages. The same design is reused, so each run also relies on the one before having
    // unloaded its pages.
    for (int steps : {0, 1, 3, 5, 8, 12}) {
        cancelAfterSteps cancel(steps);
        auto r = flatten(d, 3, &cancel);
        EXPECT_EQ(r->status, nlcode::aborted) << steps;
        EXPECT_TRUE(std::none_of(f.loaded.begin(), f.loaded.end(), [](bool b) { return b; })) << steps;
    }
    headlessProgress never;
    // Without a cancel the same design flattens normally, so the cancelled runs have left nothing
    // in it that disturbs a later one.
    EXPECT_EQ(flatten(d, 3, &never)->status, 0);
}

TEST(Flatten, AGroundNetOfManyPinsIsTracedWithoutDeepRecursion) {
    // A chain of 60 000 parts: every pin on one net, reached one wire after another.
    memDesign d;
    memPage& p = d.addFile("top.sch").addPage();
    // The pointer is kept while more parts are added, so it relies on the page leaving its items
    // where they are.
    memItem* previous = &p.part("U0", {"G"});
    for (int i = 1; i < 60000; ++i) {
        memItem& next = p.part("U" + std::to_string(i), {"G"});
        // The loop makes 59 999 wires, each leading from one part to the next. A trace that called
        // itself for each wire would go about as deep as the chain is long and could exhaust the
        // stack.
        p.connect(*previous, 0, next, 0);
        previous = &next;
    }
    auto r = flatten(d);
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->design.nets().liveCount(), 1);
}

TEST(Flatten, OpenChildNamesBlankAndMissingFiles) {
    memDesign d;
    d.addFile("top.sch").addPage();
    flatPart block;
    // Starts as null and must still be null after both failures, so a caller is not left with a
    // child it would have to release.
    sourceSchematic* child = nullptr;
    // A block without an implementation has its own code, apart from the one for a name that
    // matches no file.
    EXPECT_EQ(openChildSchematic(block, d.root(), &child), nlcode::blankSchematicName);
    block.implementation = "gone.sch";
    EXPECT_EQ(openChildSchematic(block, d.root(), &child), nlcode::noSubschematic);
    EXPECT_EQ(child, nullptr);
}

} // namespace
} // namespace capture
