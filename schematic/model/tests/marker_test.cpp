/*
 * Checks how markers and view points turn what they touch into probe text, and how they keep their
 * labels, colours and values. No wires are drawn for this: the fixture replaces the two installed
 * walks that find the far sides and the nearest device pin with lambdas that return shared
 * variables. A test sets those variables first, then asks a marker for its text, which combines
 * the link, the marker's type and the hierarchy path. The walks are global, so they are saved
 * before each test and put back after it. The last test also writes items to a file, reads them
 * back and deletes them from the page.
 */
#include "capture/hier_path.h"
#include "capture/marker.h"
#include "capture/part.h"
#include "capture/zfile.h"

#include "item_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace capture {
namespace {

// A wire as the probe names see it: its label is its pin name, and it is no part's pin.
class labelledWire : public schitem {
public:
    explicit labelledWire(const char* label) : label_(label) {}
    // isPin may be null. An unlabelled wire answers with an empty string, not null, and the
    // returned pointer is valid as long as the wire lives.
    const char* getPinName(int, int* isPin) const override {
        if (isPin)
            *isPin = 0;
        return label_.c_str();
    }
    // The page and file overrides from here on do nothing, because the tests hand this wire to the
    // probe code directly and do not enter it in a page or a file.
    int addToPage(pageStore*, list2p*) override { return 0; }
    int removeFromPage(pageStore*, list2p*) override { return 0; }
    schitem* clone() const override { return nullptr; }
    char* readLine(zfile*, char*, int, int*) override { return nullptr; }
    int writeLine(zfile*) override { return 0; }
    int registerWithPage(pageStore*) override { return 0; }

private:
    std::string label_;
};

// The same wire with a junction list of its own.
class joinedWire : public labelledWire {
public:
    using labelledWire::labelledWire;
    // The list is empty but not null. That is enough for buildCurrentProbeName to go on, whereas
    // it answers -1 for a plain labelledWire; the far sides come from the replaced walk, not from
    // this list.
    const jnlist* getJunctionsConst() const override { return &joined_; }

private:
    jnlist joined_;
};

// These two are what the replaced walks answer. They sit outside the fixture because the lambdas
// capture nothing, and SetUp resets them so that no test sees another's links.
std::vector<probeLink> probeLinksShown;
probeLink nearestShown;

class ModelItemsMarker : public ::testing::Test, protected test::itemFixture {
protected:
    void SetUp() override {
        // The copy must be taken before the two assignments below, which write through the
        // returned reference into the installed walks themselves.
        saved_ = installedProbeLinkWalks();
        installedProbeLinkWalks().farSides = [](schitem&) { return probeLinksShown; };
        installedProbeLinkWalks().nearestDevicePin = [](const probeLink&) { return nearestShown; };
        probeLinksShown.clear();
        nearestShown = {};
        probeSymbol = test::addSymbol(symbols, "PROBE", 'e', {"1"}, {});
        viewSymbol = test::addSymbol(symbols, "VIEW", 'v', {"1"}, {});
        resistor->addAttribute(new attribute(akTEMPLATE, "R^@REFDES %1 %2 @VALUE", 13));
        // The pins are indexed 0 for d, 1 for g and 2 for s; the current rows below pick the
        // terminal by that index.
        mosfet = test::addSymbol(symbols, "NMOS", 's', {"d", "g", "s"},
                                 {{akREFDES, "M?"}, {akTEMPLATE, "M^@REFDES %d %g %s"}});
        globalPort = test::addSymbol(symbols, "GND", 'g', {"GND"}, {});
    }
    // Without this, tests that run later in the same process would get the lambdas above instead
    // of the real walks.
    void TearDown() override { installedProbeLinkWalks() = saved_; }
    part* place(symdef* sym, const char* refdes) {
        auto* p = new part(sym->getName(), sym);
        p->id = pg->newItemId();
        p->addToPage(pg, nullptr);
        p->setRefdes(refdes);
        return p;
    }
    // Reads one "part" record of a marker or view point as the page section does, and enters the
    // item in its list; the next line, or null with the error set.
    char* readMarkerRecord(page& into, zfile& in, char* line, int size, int* error) {
        unsigned long itemId = 0;
        char name[101] = {0};
        char orientation[8] = {0};
        int x = 0;
        int y = 0;
        symdef* sym = nullptr;
        // The widths 100 and 7 leave room for the closing zero in the arrays of 101 and 8. A line
        // with fewer than five fields, or with an unknown symbol, ends in -1 before an item is
        // made.
        if (std::sscanf(line, "part %lu %100s %d %d %7s", &itemId, name, &x, &y, orientation) != 5 ||
            !(sym = sch.findSymbol(name))) {
            *error = -1;
            return nullptr;
        }
        // The record says "part" for both kinds, so the type letter of the symbol decides which
        // class is built and which list takes the item.
        const bool viewPoint = itemKindForType(sym->typeLetter) == itemKind::viewPoint;
        std::unique_ptr<marker> item;
        if (viewPoint)
            item = std::make_unique<setviewpt>(name, sym, orientation, x, y, static_cast<uint32_t>(itemId));
        else
            item = std::make_unique<marker>(name, sym, orientation, x, y, static_cast<uint32_t>(itemId));
        // readLine consumes the item's own lines and returns the next one after them. The item is
        // released to the page's list if the error is still 0; otherwise the unique_ptr frees it.
        // The caller therefore has to start with error at 0.
        char* next = item->readLine(&in, line, size, error);
        if (*error == 0) {
            if (viewPoint)
                into.viewPoints.append(item.release());
            else
                into.markers.append(item.release());
        }
        return next;
    }
    marker* probe(int type) {
        auto* m = new marker("PROBE", type, probeSymbol);
        m->id = pg->newItemId();
        m->addToPage(pg, nullptr);
        return m;
    }
    // Folds the return code and the text into one string, so a table row can expect either. On a
    // nonzero code the text is dropped.
    static std::string text(marker& m, page* pg, const hierPath* path) {
        std::string out;
        const int rc = m.makeProbeText(pg, path, out, 1);
        return rc ? std::to_string(rc) : out;
    }

    symdef* probeSymbol = nullptr;
    symdef* viewSymbol = nullptr;
    symdef* mosfet = nullptr;
    symdef* globalPort = nullptr;
    probeLinkWalks saved_;
};

TEST_F(ModelItemsMarker, ProbeTextsOfNodesPinsAndCurrents) {
    hierPath top;
    hierPath below;
    // One level down: names that depend on the path get the prefix "X1." here and none with top.
    below.pushLevel("X1");
    labelledWire out("OUT");
    labelledWire bus("D[0-3]");
    labelledWire unnamed("");
    part* r1 = place(resistor, "R1");
    part* m1 = place(mosfet, "M1");
    part* gnd = place(globalPort, "");
    marker* node = probe(mtNode);
    marker* current = probe(mtCurrent);

    struct row {
        const char* what;
        marker* m;
        probeLink link;
        const hierPath* path;
        std::string expected;
    };
    // Link pins count from 0 and shown pins from 1, so {r1, 1} becomes R1:2. A global port's name
    // gets no path prefix even below the top. For a current, the second pin of a two-terminal part
    // gives the negated current, and the transistor's pins give the current of their own terminal.
    const row rows[] = {
        {"node on a labelled wire", node, {&out, -1}, &top, "OUT"},
        {"node on a pin", node, {r1, 1}, &below, "X1.R1:2"},
        {"node on a bus", node, {&bus, -1}, &top, "{D[0:3]}"},
        {"node on a global port", node, {gnd, 0}, &below, "GND"},
        {"current into pin 1", current, {r1, 0}, &below, "I(X1.R1)"},
        {"current into pin 2", current, {r1, 1}, &top, "-I(R1)"},
        {"current into the source", current, {m1, 2}, &top, "(Is(M1)+IB(M1))"},
        {"current into the drain", current, {m1, 0}, &top, "Id(M1)"},
        {"current on a wire", current, {&out, -1}, &top, std::to_string(probeerr::currentIgnored)},
        {"node on an unlabelled wire", node, {&unnamed, -1}, &top, std::to_string(probeerr::notLabelled)},
    };
    for (const row& r : rows) {
        probeLinksShown = {r.link};
        EXPECT_EQ(text(*r.m, pg, r.path), r.expected) << r.what;
    }
    probeLinksShown.clear();
    EXPECT_EQ(text(*node, pg, &top), std::to_string(probeerr::notConnected));

    // An unlabelled wire leads to the nearest pin of a device on it.
    probeLinksShown = {{&unnamed, -1}};
    // The same wire gave notLabelled in the table, where nearestShown was empty. With a device pin
    // to fall back on, pin 0 of R1 names the node.
    nearestShown = {r1, 0};
    EXPECT_EQ(text(*node, pg, &top), "R1:1");

    // The FUNCTION attribute wraps the finished text. It stays on the marker, so this check comes
    // after those that expect the bare name.
    node->attrs->adopt(std::make_unique<attribute>("FUNCTION", "DB"));
    probeLinksShown = {{&out, -1}};
    EXPECT_EQ(text(*node, pg, &top), "DB(OUT)");
}

TEST_F(ModelItemsMarker, TheItemBasesFormOfTheProbeName) {
    hierPath top;
    labelledWire unnamed("");
    std::string out;
    EXPECT_EQ(buildCurrentProbeName(unnamed, mtNode, &top, out, 1), -1) << "an item without junctions";

    part* r1 = place(resistor, "R1");
    probeLinksShown = {{&unnamed, -1}};
    // A view point accepts a wire without a name: the result is 0 with an empty text. With no link
    // at all it gets viewpointIgnored instead.
    EXPECT_EQ(buildCurrentProbeName(*r1, mtViewPoint, &top, out, 1), 0) << "a view point on an unnamed wire";
    EXPECT_EQ(out, "");
    probeLinksShown.clear();
    EXPECT_EQ(buildCurrentProbeName(*r1, mtViewPoint, &top, out, 1), probeerr::viewpointIgnored);

    // The prefix E is treated differently by the two ways to build a name: the function for items
    // gives I(E1), and the marker's own method refuses with currentIgnored.
    symdef* source =
        test::addSymbol(symbols, "VCVS", 's', {"1", "2"}, {{akREFDES, "E?"}, {akTEMPLATE, "E^@REFDES"}});
    part* e1 = place(source, "E1");
    marker* current = probe(mtCurrent);
    probeLinksShown = {{e1, 0}};
    EXPECT_EQ(buildCurrentProbeName(*r1, mtCurrent, &top, out, 1), 0);
    EXPECT_EQ(out, "I(E1)") << "E counts as two-terminal in the item's form";
    EXPECT_EQ(text(*current, pg, &top), std::to_string(probeerr::currentIgnored)) << "and not for markers";

    joinedWire own("NET7");
    // The far side is set to a pin of R1, yet the first call answers NET7, so the wire's own label
    // is used before the links are looked at.
    probeLinksShown = {{r1, 1}};
    EXPECT_EQ(buildCurrentProbeName(own, mtNode, &top, out, 1), 0);
    EXPECT_EQ(out, "NET7") << "a labelled wire answers its own name first";
    EXPECT_EQ(buildCurrentProbeName(*r1, mtNode, &top, out, 1), 0);
    EXPECT_EQ(out, "R1:2") << "a part's pin name is no net's: the far side names it";
}

TEST_F(ModelItemsMarker, VoltagePairsColoursAndProbeVariables) {
    hierPath top;
    labelledWire a("A");
    labelledWire b("B");
    marker* plus = probe(mtVoltageDiff);
    EXPECT_EQ(plus->setMarkerNode("+"), 1);
    // Two markers form a pair when their labels agree, ignoring case, as "PAIR" and "pair" show
    // further down. Until the second one exists, the text fails with pairMissing.
    plus->setLabelText(pg, "PAIR", nullptr, nullptr);
    probeLinksShown = {{&a, -1}};
    EXPECT_EQ(text(*plus, pg, &top), std::to_string(probeerr::pairMissing));
    plus->setColorAttr(0x0000ff, "red");
    // The call fails, but PROBEVAR is written all the same: the name part stays empty and the
    // colour follows the two semicolons.
    EXPECT_EQ(plus->updateProbeVar(pg, &top), probeerr::pairMissing);
    EXPECT_EQ(test::valueOf(plus->attrs, akPROBEVAR), ";;red") << "only the colour part";

    marker* minus = probe(mtVoltageDiff);
    minus->setMarkerNode("-");
    minus->setLabelText(pg, "pair", nullptr, nullptr);
    EXPECT_EQ(plus->markerNetOf(pg), minus);
    EXPECT_EQ(minus->markerNetOf(pg), plus);
    // Both markers see the same far side here; the partner's name is built its own way.
    EXPECT_EQ(text(*minus, pg, &top), "V(A,A)");
    // Changing the shared link changes both halves of the pair at once, so the text becomes
    // V(B,B), now followed by the colour set earlier.
    probeLinksShown = {{&b, -1}};
    EXPECT_EQ(plus->updateProbeVar(pg, &top), 0);
    EXPECT_EQ(test::valueOf(plus->attrs, akPROBEVAR), "V(B,B);;red");

    marker* node = probe(mtNode);
    EXPECT_EQ(node->setMarkerNode("+"), 0) << "only voltage pairs have a NODE";
    EXPECT_EQ(node->getMarkerType(), mtNode);
    // The colour name "None" sets the numeric colour but leaves no COLOR attribute behind.
    node->setColorAttr(0x00ff00, "None");
    EXPECT_EQ(node->color, 0x00ff00u);
    EXPECT_EQ(node->attrs->findByKind(akCOLOR), nullptr);
    plus->clearColorAttr();
    EXPECT_EQ(plus->color, marker::kNoColor);
    EXPECT_EQ(plus->attrs->findByKind(akCOLOR), nullptr);
}

TEST_F(ModelItemsMarker, LabelsToolsAndProbeInformation) {
    hierPath top;
    labelledWire out("OUT");
    probeLinksShown = {{&out, -1}};
    marker* m = probe(mtNode);
    // Without a name the marker gets a generated one, and the label is flagged afAnnotated. The
    // next marker on the page gets the next number.
    attribute* first = m->setLabelText(pg, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value(), "MARKER1");
    EXPECT_TRUE(first->flags & afAnnotated);
    marker* other = probe(mtNode);
    EXPECT_EQ(other->setLabelText(pg, nullptr, nullptr, nullptr)->value(), "MARKER2") << "a fresh name";
    // Once the label is flagged afChanged, setLabelText returns null and leaves it as it was, so
    // the probe information below still says MARKER1.
    m->attrs->findByKind(akLABEL)->flags |= afChanged;
    EXPECT_EQ(m->setLabelText(pg, "NEW", nullptr, nullptr), nullptr) << "a label set on the instance stays";

    EXPECT_EQ(m->markerProbeInfo(pg, &top).label, nullptr) << "a schematic without a file yet";
    sch.filePath = "/designs/amp.sch";
    const marker::probeInformation info = m->markerProbeInfo(pg, &top);
    EXPECT_STREQ(info.label, "MARKER1");
    EXPECT_EQ(info.text, "OUT");
    m->attrs->adopt(std::make_unique<attribute>("TOOL", "scope"));
    EXPECT_EQ(m->markerProbeInfo(pg, &top).label, nullptr) << "a marker of a tool gives no probe information";
}

// The shown value: set once, the same again (in other letters) changes nothing, a value the
// symbol gives is copied before it changes; the node is always the view point's own.
TEST_F(ModelItemsMarker, AViewPointChangesOnlyItsOwnValue) {
    symdef* shown = test::addSymbol(symbols, "VIEWB", 'v', {"1"}, {{akBIASVALUE, "?V"}});
    setviewpt plain("VIEW", viewSymbol);
    EXPECT_EQ(plain.setViewValue("1.5V"), 1);
    attribute* first = plain.attrs->findByKind(akBIASVALUE);
    EXPECT_EQ(plain.setViewValue("1.5v"), 0) << "the same value in other letters";
    EXPECT_EQ(plain.attrs->findByKind(akBIASVALUE), first);
    EXPECT_EQ(plain.setViewValue(""), 1);
    EXPECT_EQ(test::valueOf(plain.attrs, akBIASVALUE), "");

    setviewpt inherited("VIEWB", shown);
    // The attribute found here still belongs to the symbol. Writing to it directly would change
    // the value for other users of the symbol, so the checks below want a different, non-inherited
    // attribute and "?V" left in place.
    attribute* fromSymbol = inherited.attrs->findByKind(akBIASVALUE);
    ASSERT_NE(fromSymbol, nullptr);
    ASSERT_TRUE(fromSymbol->flags & afInherited);
    EXPECT_EQ(inherited.setViewValue("2V"), 1);
    attribute* own = inherited.attrs->findByKind(akBIASVALUE);
    EXPECT_NE(own, fromSymbol);
    EXPECT_EQ(own->flags & afInherited, 0u);
    EXPECT_EQ(fromSymbol->value(), "?V") << "the symbol's value stays";

    // A second setNode replaces the first value. The marker operations after it answer 0 on a view
    // point.
    EXPECT_EQ(plain.setNode("OUT"), 1);
    EXPECT_EQ(plain.setNode("N2"), 1);
    EXPECT_EQ(test::valueOf(plain.attrs, akNODE), "N2");
    EXPECT_EQ(plain.setMarkerNode("X"), 0);
    EXPECT_EQ(plain.updateProbeVar(pg, 0), 0);
}

TEST_F(ModelItemsMarker, MarkersAndViewPointsRoundTripAndLeaveTwins) {
    marker* m = probe(mtCurrent);
    m->setLabelText(pg, "M1", nullptr, nullptr);
    attribute* probeVar = m->attrs->findByKind(akPROBEVAR);
    probeVar->setValue("I(R1)");
    auto* v = new setviewpt("VIEW", viewSymbol);
    v->id = pg->newItemId();
    v->addToPage(pg, nullptr);
    v->setViewValue("1.5V");
    EXPECT_EQ(test::valueOf(v->attrs, akBIASVALUE), "1.5V");
    const tsn::test::TempDir folder("capture-marker-");
    // The view point is written first and the marker second, and both go through the same reader.
    // The inner block closes the file before it is opened for reading.
    const std::string path = (folder / "page.txt").string();
    {
        zfile out(path, "w");
        ASSERT_EQ(v->writeLine(&out), 0);
        ASSERT_EQ(m->writeLine(&out), 0);
        ASSERT_EQ(out.close(), 0);
    }
    page back(&sch);
    zfile in(path, "r");
    char line[1024];
    char* next = in.getLine(line, sizeof line);
    int error = 0;
    // Each record returns the line after it, so the loop stops at the end of the file with error
    // 0, or at the first record that fails.
    while (next && error == 0)
        next = readMarkerRecord(back, in, next, sizeof line, &error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(back.markers.count(), 1);
    ASSERT_EQ(back.viewPoints.count(), 1);
    auto* mBack = static_cast<marker*>(static_cast<schitem*>(back.markers.items.head->item));
    EXPECT_EQ(mBack->getMarkerType(), mtCurrent);
    EXPECT_EQ(test::valueOf(mBack->attrs, akPROBEVAR), "I(R1)") << "the stored PROBEVAR is the one kept";
    EXPECT_EQ(test::valueOf(mBack->attrs, akLABEL), "M1");
    auto* vBack = dynamic_cast<setviewpt*>(static_cast<schitem*>(back.viewPoints.items.head->item));
    ASSERT_NE(vBack, nullptr);
    EXPECT_EQ(test::valueOf(vBack->attrs, akBIASVALUE), "") << "a shown bias value is not stored";

    // The deletions run inside a transaction, which is marked for commit after the checks.
    // deleteItem returns a twin that stands for the deleted item; it is of a class of its own for
    // markers and for view points, and refuses a new view value with 0.
    pageTransaction del(pg);
    schitem* twin = pg->deleteItem(m);
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(dynamic_cast<delMarker*>(twin), nullptr);
    EXPECT_TRUE(twin->hasFlag(itemflag::deletedTwin));
    EXPECT_EQ(pg->deletedTwinOf(m), twin) << "the same twin is found again";
    EXPECT_EQ(twin->attrs ? twin->attrs->count() : 0, 0) << "a twin carries no attributes";
    schitem* viewTwin = pg->deleteItem(v);
    ASSERT_NE(dynamic_cast<delSetViewPt*>(viewTwin), nullptr);
    EXPECT_EQ(static_cast<delSetViewPt*>(viewTwin)->setViewValue("x"), 0);
    markeriter live(&pg->markers);
    // The iterator finds no live marker once the one on the page has been deleted.
    EXPECT_EQ(live.first(1), nullptr);
    del.setCommit();
    EXPECT_EQ(m->makeDeletedTwin(nullptr), nullptr);
}

} // namespace
} // namespace capture
