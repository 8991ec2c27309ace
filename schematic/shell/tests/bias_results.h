#pragma once
// A bias-point results file as a simulator writes it beside the design (".1op"): a header of
// 12 bytes, the title, then one record per node ('n', the name's length and the name, the
// volts as a double).
#include <string>
#include <utility>
#include <vector>

namespace capture::test {

inline std::string biasResultsFile(const std::vector<std::pair<std::string, double>>& nodes) {
    std::string results(12, '\0');
    results += static_cast<char>(5);
    results += "title";
    for (const auto& [name, volts] : nodes) {
        results += 'n';
        results += static_cast<char>(name.size());
        results += name;
        results.append(reinterpret_cast<const char*>(&volts), sizeof volts);
    }
    return results;
}

} // namespace capture::test
