// A page and the simulator: default stimuli of its interface ports, bias-point values on its
// wires and part pins through the map of simulator names, and the search for a net by its
// simulator name.

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/bias_point_cache.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/page.h"
#include "capture/page_simulation.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/sim_name_map.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace capture {
namespace {

// A map of simulator names given by the test.
class fixedNameMap : public simNameMap {
public:
    explicit fixedNameMap(std::map<std::string, std::string> names) : names_(std::move(names)) {}
    std::optional<std::string> mapName(const std::string& name) const override {
        const auto it = names_.find(name);
        return it == names_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<std::string> mapExpression(const std::string& expression) const override {
        return mapName(expression);
    }

private:
    std::map<std::string, std::string> names_;
};

class PageSimulation : public ::testing::Test, protected test::sectionFixture {
protected:
    PageSimulation() {
        symdef* in = test::addSymbol(symbols, "IPORT", 'h', {"P"}, {});
        in->pinDefAt(0)->setErcType('i');
        symdef* out = test::addSymbol(symbols, "OPORT", 'h', {"P"}, {});
        out->pinDefAt(0)->setErcType('o');
        sch.nextItemId = 100;
    }
    ~PageSimulation() override { installSimNameMapLoader(nullptr); }
    void useNames(std::map<std::string, std::string> names) {
        installSimNameMapLoader([names](const schematic&) { return std::make_unique<fixedNameMap>(names); });
        sch.nameMap(true);
    }
    std::string stimulusText(page& into, std::vector<std::string>& defined, std::vector<std::string>* run,
                             int* result) {
        const std::string path = freshPath();
        {
            zfile out(path, "w");
            *result = writeStimulusLine(into, &out, &defined, nullptr, nullptr, run);
            EXPECT_EQ(out.close(), 0);
        }
        // A file nothing was written to may not have been created.
        return tsn::test::tryReadFile(path).value_or("");
    }
    static std::string stimulusOf(schitem* item) {
        const char* v = item->attrs ? item->attrs->valueOfKind(akSTIMULUS) : nullptr;
        return v ? v : "";
    }
};

const char* const kPorts = "*page 1 0 0 0 iB\n@ports\n"
                           "port 1 IPORT 0 0 h\na 0 sr 14 0 0 0 hln 100 LABEL=DIN\n"
                           "port 2 OPORT 0 50 h\na 0 sr 14 0 0 0 hln 100 LABEL=DOUT\n"
                           "port 3 IPORT 0 100 h\na 0 sr 14 0 0 0 hln 100 LABEL=EN\n";

TEST_F(PageSimulation, InterfaceInputsGetStimuliOnceAcrossPages) {
    readPage first = loadText(kPorts);
    readPage second = loadText("*page 2 0 0 0 iB\n@ports\nport 4 IPORT 0 0 h\na 0 sr 14 0 0 0 hln 100 LABEL=EN\n"
                               "port 5 IPORT 0 50 h\n",
                               2);
    ASSERT_EQ(first.rc, 0) << logText();
    ASSERT_EQ(second.rc, 0) << logText();
    std::vector<std::string> defined{"din"};
    std::vector<std::string> run;
    int result = -9;
    // Walked from the last port: EN is written, DIN is defined already (no line, but it gets
    // its STIMULUS), DOUT is an output.
    EXPECT_EQ(stimulusText(*first.pg, defined, &run, &result), ".STIMULUS EN STIM (1, 1)\n+   +0s Z\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stimulusOf(first.pg->findItemById(1)), "DIN");
    EXPECT_EQ(stimulusOf(first.pg->findItemById(2)), "");
    EXPECT_EQ(stimulusOf(first.pg->findItemById(3)), "EN");
    // The second page's EN was handled on the first page; its unlabeled port is reported.
    EXPECT_EQ(stimulusText(*second.pg, defined, &run, &result), "");
    EXPECT_EQ(result, kUnlabeledStimulusPort);
    EXPECT_EQ(writeStimulusLine(*first.pg, nullptr, &defined, nullptr, nullptr, nullptr), -1);
}

const char* const kWires = "*page 1 0 0 0 iB\n@parts\n"
                           "part 1 R 0 0 h\na 0 ap 9 0 0 0 hln 100 REFDES=R1\n"
                           "@conn\n"
                           "w 10\na 0 sr 0:3 0 0 0 hln 100 LABEL=N1\ns 10 0 100 0 11\ns 100 0 100 50 12\n"
                           "w 20\na 0 sr 0:3 0 0 0 hln 100 LABEL=GNDW\ns 0 100 100 100 21\n"
                           "@junction\nj 10 0\n+ p 1 2\n+ w 10\n";

TEST_F(PageSimulation, BiasValuesGoToWiresAndPins) {
    readPage back = loadText(kWires);
    ASSERT_EQ(back.rc, 0) << logText();
    // The pin stands on node n_1, whose voltage is no current: the pin shows the current into
    // it, which the bias point names after the device and the pin's number.
    useNames({{"N1", "n_1"}, {"GNDW", "0"}, {"R1:1", "n_1"}, {"I(R1:1)", "I1(R_R1)"}});
    biasPointCache results("", 4);
    results.insert({"n_1", {{0, "V", "V", "2.500V"}}});
    results.insert({"I1(R_R1)", {{1, "I", "I", "1.000mA"}}});
    ASSERT_EQ(back.pg->applyBiasValues(results), 0);
    auto simValues = [](schitem* item) {
        std::string out;
        for (const attribute* a : *item->attrs)
            if (a->showsSimResult())
                out += a->str() + "=" + a->value() + " ";
        return out;
    };
    EXPECT_EQ(simValues(back.pg->findItemById(10)), "V=2.500V ");
    EXPECT_EQ(simValues(back.pg->findItemById(20)), "V=0V ") << "ground shows 0V without a result";
    auto* r1 = dynamic_cast<epart*>(back.pg->findItemById(1));
    ASSERT_NE(r1, nullptr);
    const pinInst* pin = r1->pinAtConst(0);
    ASSERT_TRUE(pin && pin->attributes());
    std::string pinText;
    for (const attribute* a : *pin->attributes())
        if (a->showsSimResult())
            pinText += a->str() + "=" + a->value();
    EXPECT_EQ(pinText, "I=1.000mA");
}

// A view point on a wire shows the node's voltage and names the node, whether or not its symbol
// gave it a NODE attribute.
TEST_F(PageSimulation, AViewPointShowsItsNodeAndVoltage) {
    test::addSymbol(symbols, "VIEWPT", 'v', {"1"}, {});
    readPage back = loadText("*page 1 0 0 0 iB\n@parts\npart 3 VIEWPT 10 0 h\n"
                             "@conn\nw 10\na 0 sr 0:3 0 0 0 hln 100 LABEL=N1\ns 10 0 100 0 11\n"
                             "@junction\nj 10 0\n+ p 3 1\n+ w 10\n");
    ASSERT_EQ(back.rc, 0) << logText();
    useNames({{"N1", "n_1"}});
    biasPointCache results("", 4);
    results.insert({"n_1", {{0, "V", "V", "2.500V"}}});
    ASSERT_EQ(back.pg->applyViewPointValues(&results), 0);
    schitem* v = back.pg->findItemById(3);
    ASSERT_TRUE(v && v->attrs);
    const char* node = v->attrs->valueOfKind(akNODE);
    const char* value = v->attrs->valueOfKind(akBIASVALUE);
    EXPECT_STREQ(node ? node : "(none)", "n_1");
    EXPECT_STREQ(value ? value : "(none)", "2.500V");
}

TEST_F(PageSimulation, ANetIsFoundByItsSimulatorName) {
    readPage back = loadText(kWires);
    ASSERT_EQ(back.rc, 0) << logText();
    useNames({{"N1", "n_1"}, {"GNDW", "0"}, {"R1:2", "N_1"}});
    std::vector<pageHit> hits;
    EXPECT_EQ(back.pg->findNet("N_1", &hits, nullptr, 1), 3) << "two segments and one pin";
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].item->id, 1u);
    EXPECT_EQ(hits[2].pin, 1);
    for (pageHit& h : hits)
        --h.design->refCount;

    schitem* cursor = nullptr;
    std::vector<pageHit> next;
    EXPECT_EQ(back.pg->findNet("n_1", &next, &cursor, 0), 2);
    EXPECT_EQ(cursor, back.pg->findItemById(10));
    EXPECT_EQ(back.pg->findNet("n_1", &next, &cursor, 0), 1);
    EXPECT_EQ(cursor, back.pg->findItemById(1));
    EXPECT_EQ(back.pg->findNet("n_1", &next, &cursor, 0), 0) << "nothing follows; the cursor stays";
    EXPECT_EQ(cursor, back.pg->findItemById(1));
    for (pageHit& h : next)
        --h.design->refCount;
    installSimNameMapLoader(nullptr);
    sch.nameMap(true);
    EXPECT_EQ(back.pg->findNet("n_1", nullptr, nullptr, 1), 0) << "without a map nothing is named";
}

} // namespace
} // namespace capture
