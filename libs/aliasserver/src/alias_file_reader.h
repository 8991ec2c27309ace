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
    // What stopped the last reading, beyond its code (empty when the code says it all).
    const std::string& failureDetail() const { return failureDetail_; }

    // What the expansion of device instances may add while one file is read: table additions
    // (parts, pins, node pairs) and the characters of the names they carry. A small file of
    // nested devices could otherwise ask for millions of parts or gigabytes of path names.
    static constexpr size_t kMaxExpandedAdditions = 250000;
    static constexpr size_t kMaxExpandedNameBytes = 16u << 20;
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
    bool addPins(const Tokens& tokens, size_t pairsEnd, const std::string& part, const Prefixes& prefixes);
    ClassifiedLine classify(const std::string& text, bool columnOneTests);
    // Counts one addition with names of `bytes` characters when it is made by an expansion;
    // false (and the detail set) once the budget is spent.
    bool chargeExpansion(const Prefixes& prefixes, size_t bytes);

    AliasTables& tables_;
    std::map<std::string, std::unique_ptr<CDeviceDefinition>, NoCaseLess> definitions_;
    std::vector<DeferredLine> deferredLines_;
    std::unique_ptr<CDeviceDefinition> currentDefinition_;
    bool inDefinition_ = false;
    bool definitionsSeen_ = false;
    std::set<std::string, NoCaseLess> expanding_;
    size_t expandedAdditions_ = 0;
    size_t expandedNameBytes_ = 0;
    std::string failureDetail_;
};

} // namespace aliasserver
