/*
 * Runs the outside netlist checkers through runTool and picks single facts out of the text they
 * print.
 */
#include <tsn_test/netlists.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tsn::test {

ToolResult subcircuitStructure(const std::filesystem::path& netlist) {
    return runTool({pythonProgram(), (projectDir() / "testing/python/subckt_structure.py").string(),
                    netlist.string()});
}

// Counts lines that start with "x " and end with a space and the name, so "x u1 myinv" is no use
// of "inv". The length test keeps the offset from wrapping below zero.
int usesOf(const std::string& structure, const std::string& subckt) {
    int uses = 0;
    std::istringstream lines(structure);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("x ", 0) == 0 && line.size() > subckt.size() &&
            line.compare(line.size() - subckt.size() - 1, std::string::npos, " " + subckt) == 0)
            ++uses;
    return uses;
}

ToolResult runSpiceBatch(const std::filesystem::path& circuit) {
    // Folder and file travel as $1 and $2, so the shell does not parse blanks or quotes in them.
    return runTool({"sh", "-c", "cd \"$1\" && ngspice -b -D ngbehavior=ps \"$2\"", "sh",
                    circuit.parent_path().string(), circuit.filename().string()});
}

double nodeVoltage(const std::string& output, const std::string& node) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, value;
        if (words >> name >> value && name == node && words.eof())
            return std::strtod(value.c_str(), nullptr);
    }
    return std::nan("");
}

} // namespace tsn::test
