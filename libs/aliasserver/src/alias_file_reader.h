#pragma once
// Reads an alias file into the tables in two phases: the first takes every line in order and
// stores device definitions and hierarchical instance lines; the second expands each stored
// instance line, so an instance may stand before its device's definition.

#include "alias_line.h"
#include "alias_tables.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace aliasserver {

struct CDeviceDefinition {
    std::string name;
    std::vector<std::string> pins;
    std::vector<std::string> body; // logical lines between start and end, unchanged
};

class AliasFileReader {
public:
    explicit AliasFileReader(AliasTables& tables) : tables_(tables) {}

    // 0, or the code of the first failure, with the physical line at which the failing
    // logical line began in failedLine.
    int32_t readFile(std::FILE* file, int& failedLine);

    bool inDefinition() const { return inDefinition_; }
    // A device definition start was read at some time; the joined-node report waits for it.
    bool definitionsSeen() const { return definitionsSeen_; }

private:
    struct Prefixes {
        std::string alias;
        std::string part;
        std::string cn;
    };
    struct DeferredLine {
        std::string text;
        int lineNumber = 0;
    };

    int32_t readLines(std::FILE* file, int& failedLine);
    int32_t expandDeferredLines(int& failedLine);
    int32_t processLine(const ClassifiedLine& line, const std::string& text, const Prefixes& prefixes,
                        int lineNumber, bool defer);
    int32_t processInstanceLine(const std::string& text, const Prefixes& prefixes);
    int32_t expandDevice(const std::string& alias, const std::string& part, const std::string& cn,
                         const CDeviceDefinition& definition);
    void addPins(const Tokens& tokens, size_t pairsEnd, const std::string& part, const Prefixes& prefixes);
    ClassifiedLine classify(const std::string& text, bool columnOneTests);

    AliasTables& tables_;
    std::map<std::string, std::unique_ptr<CDeviceDefinition>, NoCaseLess> definitions_;
    std::vector<DeferredLine> deferredLines_;
    std::unique_ptr<CDeviceDefinition> currentDefinition_;
    bool inDefinition_ = false;
    bool definitionsSeen_ = false;
    std::set<std::string, NoCaseLess> expanding_;
};

} // namespace aliasserver
