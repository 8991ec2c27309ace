// The EDIF layout netlist: legal names from a counter of the process, property names, the
// indentation setting, and forms that always close.
#include "capture/cfg_keys.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_writers/edif_netlist.h"
#include "netlist_membership.h"
#include "writer_test_run.h"

#include <map>
#include <set>
#include <sstream>

namespace capture::writertest {
namespace {

TEST(EdifNames, PropertyNamesAndIndentUnits) {
    struct {
        const char* name;
        std::optional<std::string> property;
        bool changed;
    } properties[] = {
        {"IPIN(A)", std::nullopt, false}, {"2nd value", "nd_value", true}, {"VALUE", "VALUE", false},
        {"&X", "&X", false},              {"12", "&2", true},
    };
    for (const auto& c : properties) {
        bool changed = false;
        EXPECT_EQ(edifNetlist::propertyName(c.name, changed), c.property) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
    }
    struct {
        const char* setting;
        const char* unit;
    } units[] = {{"\" \"", " "}, {"\"  \"", "  "}, {"\"\t\"", "\t"}, {"\"ab\"", "  "}, {"  ", ""}, {"\"\"", ""},
                 {"\"open", ""}};
    for (const auto& c : units)
        EXPECT_EQ(edifNetlist::indentUnit(c.setting), c.unit) << c.setting;
}

using EdifNetlist = WriterRun;

// Every "(" of the file closed by a ")" and nothing closed twice.
bool edifFormsBalanced(const std::string& text) {
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

TEST_F(EdifNetlist, IllegalNamesTakeTheProcessCounter) {
    design.page->connect(*design.r1, 1, *design.c1, 0, "A/B");
    design.u1a->attr("COMPONENT", "74LS00");
    design.u1b->attr("COMPONENT", "74LS00");
    design.j1->attr("2nd value", "x");
    design.r1->attr("VALUE", "10\"%");
    const int first = edifNetlist::generatedNameCounter();
    EXPECT_EQ(run("EDIF", ".edf"), 0) << messages(); // warnings only: the driver reports them
    EXPECT_TRUE(netlistLog::instance().warned);
    const std::string name = "EDIF_" + std::to_string(first);
    EXPECT_NE(text.find("(net &" + name + "\n"), std::string::npos) << text;
    EXPECT_NE(messages().find("Translating illegal name A/B to " + name), std::string::npos) << messages();
    EXPECT_NE(text.find("(cell &74LS00 (cellType Generic)"), std::string::npos) << text;
    EXPECT_NE(text.find("(cellRef &74LS00))"), std::string::npos) << text;
    EXPECT_NE(text.find("(property nd_value (string \"x\"))"), std::string::npos) << text;
    EXPECT_NE(text.find("(property VALUE (string \"10%34%%37%\"))"), std::string::npos) << text;
    EXPECT_TRUE(edifFormsBalanced(text)) << text;
    // A second run goes on counting: the names of one program never repeat.
    run("EDIF", ".edf");
    EXPECT_NE(text.find("(net &EDIF_" + std::to_string(first + 1) + "\n"), std::string::npos) << text;
}

// A component name EDIF does not take ("CAP-NP") and pin numbers it does not take ("+", "-") on
// two diodes: the cell and every instance's portRefs use one generated name per text, so an
// outside reader finds every pin of every net in its cell's interface.
TEST_F(EdifNetlist, IllegalCellNamesAndPinNumbersStayOneNameThroughTheFile) {
    TSN_REQUIRE_TOOL("pcb-rnd");
    design.c1->attr("PART", "CAP-NP");
    fixture::memItem& d1 = design.addPart("D1", {"A", "K"}, {"+", "-"});
    fixture::memItem& d2 = design.addPart("D2", {"A", "K"}, {"+", "-"});
    d1.attr("PART", "DIODE");
    d2.attr("PART", "DIODE");
    design.page->connect(d1, 0, d2, 0, "DA");
    design.page->connect(d1, 1, d2, 1, "DK");
    design.page->connect(*design.c1, 0, d1, 0);
    run("EDIF", ".edf");
    ASSERT_TRUE(std::filesystem::exists(output)) << messages();
    EXPECT_EQ(text.find("(cell CAP-NP"), std::string::npos) << text;
    EXPECT_EQ(text.find("(cellRef CAP-NP"), std::string::npos) << text;

    // Every portRef names an interface pin of its instance's cell.
    std::map<std::string, std::string> cellOf; // instance -> cell
    std::map<std::string, std::set<std::string>> portsOf;
    std::string cell;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::istringstream words(l);
        std::string head, name, a, b, c, d;
        words >> head >> name;
        if (head == "(cell")
            cell = name;
        else if (head == "(port")
            portsOf[cell].insert(name.substr(0, name.find(')')));
        else if (head == "(instance" && (words >> a >> b >> c >> d))
            cellOf[name] = d.substr(0, d.find(')'));
        else if (head == "(portRef" && (words >> a >> b)) {
            const std::string instance = b.substr(0, b.find(')'));
            EXPECT_EQ(portsOf[cellOf[instance]].count(name), 1u) << name << " of " << instance << "\n" << text;
        }
    }
    // The outside reader joins the same parts on every net (pin names are the generated ones).
    flatDesign flat;
    design.flatten(flat);
    auto partsOnly = [](const netMembership& nets) {
        std::multiset<std::multiset<std::string>> out;
        for (const auto& net : nets) {
            std::multiset<std::string> parts;
            for (const std::string& pin : net)
                parts.insert(pin.substr(0, pin.find('-')));
            out.insert(parts);
        }
        return out;
    };
    EXPECT_EQ(partsOnly(importedMembership(output, "LoadFrom(Netlist, %s)", dir.path())), partsOnly(flatMembership(flat)))
        << text;
}

TEST_F(EdifNetlist, CellsListPackagePinsAndInstancesTheirProperties) {
    EXPECT_EQ(run("EDIF", ".edf"), 0) << messages();
    // The quad's cell: the gates' pins gate by gate, then the shared pins.
    EXPECT_NE(text.find("(cell &7400 (cellType Generic)\n"), std::string::npos) << text;
    const size_t cell = text.find("(cell &7400");
    const std::string body = text.substr(cell, text.find("(cell ", cell + 1) - cell);
    std::string portList;
    for (size_t at = body.find("(port "); at != std::string::npos; at = body.find("(port ", at + 1))
        portList += body.substr(at + 6, body.find(')', at) - at - 6) + " ";
    EXPECT_EQ(portList, "&1 &2 &3 &4 &5 &6 &9 &10 &8 &12 &13 &11 &14 &7 ") << text;
    EXPECT_NE(text.find("(instance U1 (viewRef PCBnetlist (cellRef &7400))\n"), std::string::npos) << text;
    EXPECT_NE(text.find("(property PKGTYPE (string \"DIP14\"))"), std::string::npos) << text;
    EXPECT_NE(text.find("(portRef &3 (instanceRef U1))"), std::string::npos) << text;
    EXPECT_NE(text.find("(design &design (cellref top (libraryRef partDefs)))\n"), std::string::npos) << text;
    EXPECT_TRUE(edifFormsBalanced(text)) << text;
}

TEST_F(EdifNetlist, IndentationFollowsTheSetting) {
    const std::string saved = cfg::edifindent.c_str();
    cfg::edifindent.set("\"  \"");
    run("EDIF", ".edf");
    EXPECT_NE(text.find("\n  (status\n    (written\n"), std::string::npos) << text;
    cfg::edifindent.set("none");
    run("EDIF", ".edf");
    EXPECT_NE(text.find("\n(status\n(written\n"), std::string::npos) << text;
    cfg::edifindent.set(saved.c_str());
}

} // namespace
} // namespace capture::writertest
