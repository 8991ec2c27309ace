/*
 * Runs a netlisted circuit through ngspice in batch mode and gives tests the results as plots
 * keyed by variable name. simulate translates the circuit and its netlist, starts the run and
 * passes the raw output to readRawFile; plotNamed then picks one analysis from the plots. The
 * other helpers set up the simulator format and make logs and alias entries comparable as text.
 */
#include "ngspice_run.h"

#include "capture/netlist_driver/netlist_driver.h"
#include "capture/simulation/batch_run.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <regex>

namespace capture::test {

namespace fs = std::filesystem;

std::string logText(const messageLog& log) {
    std::string text;
    for (const logRecord& r : log.records)
        text += std::to_string(r.code) + " " + r.text + "\n";
    return text;
}

std::vector<rawPlot> readRawFile(const std::string& text) {
    std::vector<rawPlot> plots;
    for (simrun::rawPlot& read : simrun::readRawFile(text)) {
        rawPlot& plot = plots.emplace_back();
        plot.name = std::move(read.name);
        // Stops at the shorter of the two lists, so a variable without values is left out. A
        // repeated name appears twice in order, but values keeps only its last data.
        for (size_t v = 0; v < read.variables.size() && v < read.values.size(); ++v) {
            plot.order.push_back(read.variables[v]);
            plot.values[read.variables[v]] = std::move(read.values[v]);
        }
    }
    return plots;
}

std::string nodeOfNet(const std::string& aliasText, const std::string& net) {
    std::smatch m;
    // With net OUT, a line "_ _(OUT=5)" gives "5". The pattern starts with a newline, so an entry
    // on the very first line is not matched.
    if (std::regex_search(aliasText, m, std::regex("\\n_\\s+_\\(" + net + "=([^)]+)\\)")))
        return m[1];
    ADD_FAILURE() << "the alias file names no node for " << net << ":\n" << aliasText;
    return net;
}

std::string forNgspice(std::string circuit) {
    return simrun::toBatchDialect(circuit);
}

std::vector<rawPlot> simulate(const fs::path& circuitFile, std::string& report) {
    const fs::path translated = circuitFile.parent_path() / ("ng_" + circuitFile.filename().string());
    const fs::path raw = circuitFile.parent_path() / "out.raw";
    std::string circuit = tsn::test::readFile(circuitFile);
    const fs::path netlistFile = fs::path(circuitFile).replace_extension(".net");
    // Read before the file is overwritten in place below, so the report shows the netlist as it
    // was written.
    const std::string netlist = tsn::test::tryReadFile(netlistFile).value_or("");
    tsn::test::writeFile(translated, forNgspice(circuit));
    if (fs::exists(netlistFile))
        tsn::test::writeFile(netlistFile, forNgspice(netlist));
    simrun::runRequest run;
    run.program = "ngspice";
    run.circuit = translated;
    run.log = circuitFile.parent_path() / "ngspice.log";
    run.raw = raw;
    const simrun::runOutcome result = simrun::runBatch(run);
    const fs::path& log = run.log;
    report = "exit " + std::to_string(result.exitCode) + "\n" + tsn::test::tryReadFile(log).value_or("") +
             "\n--- circuit\n" + forNgspice(circuit) + "\n--- netlist\n" + netlist;
    return readRawFile(tsn::test::tryReadFile(raw).value_or(""));
}

// The pointer refers into plots and lasts only as long as that vector stays unchanged.
const rawPlot* plotNamed(const std::vector<rawPlot>& plots, std::string_view prefix) {
    for (const rawPlot& p : plots)
        if (p.name.rfind(prefix, 0) == 0)
            return &p;
    return nullptr;
}

translatorDef simulatorFormat() {
    translatorDef def("ZUDUZI");
    def.kind = nlkind::simulator;
    def.ext = ".cir";
    return def;
}

std::string lowerCase(std::string s) {
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace capture::test
