// The EDIF layout netlist: legal names from a counter of the process, property names, the
// indentation setting, and forms that always close.
#include "capture/cfg_keys.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_writers/edif_netlist.h"
#include "writer_test_run.h"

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
