#include "ngspice_run.h"

#include "capture/netlist_driver/netlist_driver.h"
#include "platform/process.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cstdlib>
#include <regex>
#include <sstream>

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
    std::istringstream in(text);
    std::string line;
    size_t variables = 0, points = 0;
    while (std::getline(in, line)) {
        if (line.rfind("Plotname:", 0) == 0) {
            plots.emplace_back();
            plots.back().name = line.substr(10);
        } else if (line.rfind("No. Variables:", 0) == 0) {
            variables = std::stoul(line.substr(14));
        } else if (line.rfind("No. Points:", 0) == 0) {
            points = std::stoul(line.substr(11));
        } else if (line.rfind("Variables:", 0) == 0 && !plots.empty()) {
            for (size_t i = 0; i < variables && std::getline(in, line); ++i) {
                std::istringstream words(line);
                std::string index, name;
                words >> index >> name;
                plots.back().order.push_back(name);
            }
        } else if (line.rfind("Values:", 0) == 0 && !plots.empty()) {
            for (size_t p = 0; p < points; ++p)
                for (size_t v = 0; v < variables; ++v) {
                    std::string word;
                    in >> word;
                    if (v == 0)
                        in >> word; // the point's index comes first
                    const size_t comma = word.find(',');
                    const double re = std::stod(word.substr(0, comma));
                    const double im = comma == std::string::npos ? 0.0 : std::stod(word.substr(comma + 1));
                    plots.back().values[plots.back().order[v]].emplace_back(re, im);
                }
        }
    }
    return plots;
}

std::string nodeOfNet(const std::string& aliasText, const std::string& net) {
    std::smatch m;
    if (std::regex_search(aliasText, m, std::regex("\\n_\\s+_\\(" + net + "=([^)]+)\\)")))
        return m[1];
    ADD_FAILURE() << "the alias file names no node for " << net << ":\n" << aliasText;
    return net;
}

std::string forNgspice(std::string circuit) {
    std::istringstream in(circuit);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.rfind(".ULVIC", 0) == 0 || line == ".lib \"nom.lib\"" || line == ".lib nom.lib")
            continue;
        if (line.rfind(".DC LIN ", 0) == 0)
            line = ".DC " + line.substr(8);
        if (line.rfind(".tran", 0) == 0) {
            line = std::regex_replace(line, std::regex("^\\.tran/OP"), ".tran");
            line = std::regex_replace(line, std::regex(" SKIPBP"), "");
            line = std::regex_replace(line, std::regex("^\\.tran 0ns "), ".tran 1us ");
        }
        line = std::regex_replace(line, std::regex("\\{1/GMIN\\}"), "1e12");
        // Translated output variables name their nodes in brackets: V([OUT]).
        line = std::regex_replace(line, std::regex("\\(\\[([^\\]]*)\\]\\)"), "($1)");
        out += line + "\n";
    }
    return out;
}

std::vector<rawPlot> simulate(const fs::path& circuitFile, std::string& report) {
    const fs::path translated = circuitFile.parent_path() / ("ng_" + circuitFile.filename().string());
    const fs::path raw = circuitFile.parent_path() / "out.raw";
    std::string circuit = tsn::test::readFile(circuitFile);
    const fs::path netlistFile = fs::path(circuitFile).replace_extension(".net");
    const std::string netlist = tsn::test::tryReadFile(netlistFile).value_or("");
    tsn::test::writeFile(translated, forNgspice(circuit));
    if (fs::exists(netlistFile))
        tsn::test::writeFile(netlistFile, forNgspice(netlist));
    setenv("SPICE_ASCIIRAWFILE", "1", 1);
    platform::ProcessOptions options;
    options.workingDirectory = circuitFile.parent_path();
    const fs::path log = circuitFile.parent_path() / "ngspice.log";
    auto result = platform::runProcess({"ngspice", "-b", "-D", "ngbehavior=ps", "-o", log.string(), "-r",
                                        raw.string(), translated.filename().string()},
                                       options);
    report = "exit " + std::to_string(result.exitCode) + "\n" + tsn::test::tryReadFile(log).value_or("") +
             "\n--- circuit\n" + forNgspice(circuit) + "\n--- netlist\n" + netlist;
    return readRawFile(tsn::test::tryReadFile(raw).value_or(""));
}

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
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace capture::test
