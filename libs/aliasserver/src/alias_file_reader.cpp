/*
 * Turns the lines of an alias file into part, pin and node entries of the tables. Lines outside a
 * device definition are applied as they are read, while hierarchical instance lines wait until the
 * whole file is in. Expanding an instance replays the stored body of its device through the same
 * processLine as a top-level line, with the instance's names as prefixes, and nested instances
 * recurse from there. The steps share inDefinition_ and the tables' context and current CN, so the
 * order in which these are set and reset matters.
 */
#include "alias_file_reader.h"

#include "aliasserver/result_codes.h"
#include "line_reader.h"

namespace aliasserver {

namespace {

// Far deeper than any design hierarchy; keeps a crafted chain of definitions from
// exhausting the stack.
constexpr size_t kMaxExpansionDepth = 1000;

// Global nodes keep their name at any depth, so that all instances meet at the same node: with
// prefix "X1.", "N1" becomes "X1.N1" but "0" stays "0".
std::string prefixed(const std::string& prefix, const std::string& node) {
    return isGlobalName(node) ? node : prefix + node;
}

} // namespace

// Classifying has a side effect: a "CN value" line changes tables_.currentCN, also when it comes
// from a stored body.
ClassifiedLine AliasFileReader::classify(const std::string& text, bool columnOneTests) {
    return classifyLine(text, LineContext{columnOneTests, inDefinition_}, tables_.currentCN);
}

bool AliasFileReader::chargeExpansion(const Prefixes& prefixes, size_t bytes) {
    if (prefixes.part.empty() && prefixes.alias.empty())
        return true; // a line of the file itself: the file's size bounds these
    // The counters grow before the test and do not shrink during a reading: the 250000th addition
    // still passes, the 250001st fails, and so does each one after it.
    ++expandedAdditions_;
    expandedNameBytes_ += bytes;
    if (expandedAdditions_ <= kMaxExpandedAdditions && expandedNameBytes_ <= kMaxExpandedNameBytes)
        return true;
    // The shift turns bytes back into megabytes: 16u << 20 is 16777216, printed as 16.
    failureDetail_ = "device expansion exceeds its limit of " + std::to_string(kMaxExpandedAdditions) +
                     " additions or " + std::to_string(kMaxExpandedNameBytes >> 20) + " MB of names";
    return false;
}

int32_t AliasFileReader::readFile(std::FILE* file, int& failedLine) {
    failedLine = 0;
    // Budget and detail belong to one reading, so the next file starts with the full budget.
    failureDetail_.clear();
    expandedAdditions_ = 0;
    expandedNameBytes_ = 0;
    inDefinition_ = false;
    currentDefinition_.reset();
    tables_.context = {};
    if (const int32_t rc = readLines(file, failedLine))
        return rc;
    // The definitions must stay in place during this call, since the expansion walks their bodies
    // by reference.
    if (const int32_t rc = expandDeferredLines(failedLine))
        return rc;
    definitions_.clear();
    deferredLines_.clear();
    return kNoError;
}

int32_t AliasFileReader::readLines(std::FILE* file, int& failedLine) {
    LineReader reader(file);
    std::string text;
    int32_t rc = reader.readLogicalLine(text);
    while (rc == kNoError) {
        failedLine = reader.lineNumber();
        const ClassifiedLine line = classify(text, true);
        if (line.kind == LineKind::Invalid)
            return kInvalidLine;
        // Body lines are kept as raw text, a nested definition start included: while a definition
        // is open, classify reports nothing beyond its end line and an instance_of in column one.
        if (inDefinition_) {
            if (line.kind == LineKind::DefinitionEnd) {
                // try_emplace leaves an existing entry and the pointer alone, so the first
                // definition of a name wins and the reset below frees the later one.
                definitions_.try_emplace(currentDefinition_->name, std::move(currentDefinition_));
                currentDefinition_.reset();
                inDefinition_ = false;
            } else {
                currentDefinition_->body.push_back(text);
            }
        } else if (line.kind == LineKind::DefinitionStart) {
            if (line.tokens.size() < 2)
                return kInvalidLine;
            currentDefinition_ = std::make_unique<CDeviceDefinition>();
            currentDefinition_->name = line.tokens[1];
            currentDefinition_->pins.assign(line.tokens.begin() + 2, line.tokens.end());
            inDefinition_ = true;
            definitionsSeen_ = true;
        } else if (line.kind != LineKind::Ignored) {
            if ((rc = processLine(line, text, Prefixes{}, reader.lineNumber(), true)))
                return rc;
        }
        rc = reader.readLogicalLine(text);
        // A blank line within the file goes on through the loop. Empty text ends it only with the
        // reader at its end, so a last line that holds text is still handled.
        if (rc == kNoError && text.empty() && reader.atEnd())
            break;
    }
    if (rc != kNoError) {
        failedLine = reader.lineNumber();
        return rc;
    }
    // A definition still open at the end of the file is dropped, and later lines are read
    // as top-level lines again.
    currentDefinition_.reset();
    inDefinition_ = false;
    failedLine = 0;
    return kNoError;
}

int32_t AliasFileReader::expandDeferredLines(int& failedLine) {
    for (const DeferredLine& line : deferredLines_) {
        expanding_.clear();
        if (const int32_t rc = processInstanceLine(line.text, Prefixes{})) {
            failedLine = line.lineNumber;
            return rc;
        }
    }
    return kNoError;
}

bool AliasFileReader::addPins(const Tokens& tokens, size_t pairsEnd, const std::string& part,
                              const Prefixes& prefixes) {
    // Tokens 0 and 1 are alias and part, so the first node stands at 3 with its pin just before
    // it: "R1 U1 1 A 2 B" gives pin 1 to A at index 3 and pin 2 to B at index 5.
    for (size_t node = 3; node < pairsEnd; node += 2) {
        const std::string nodeName = prefixed(prefixes.alias, tokens[node]);
        if (!chargeExpansion(prefixes, part.size() + tokens[node - 1].size() + nodeName.size()))
            return false;
        tables_.addPinEntry(part, tokens[node - 1], nodeName);
    }
    return true;
}

int32_t AliasFileReader::processLine(const ClassifiedLine& line, const std::string& text,
                                     const Prefixes& prefixes, int lineNumber, bool defer) {
    const Tokens& tokens = line.tokens;
    switch (line.kind) {
    case LineKind::NodeAlias: {
        if (tokens.size() < 4)
            return kInvalidLine;
        // The two names take different prefixes. Inside an instance with alias X1 and part U1, "_
        // _ N M" pairs U1.N with X1.M.
        const std::string name = prefixed(prefixes.part, tokens[2]);
        const std::string alias = prefixed(prefixes.alias, tokens[3]);
        if (!chargeExpansion(prefixes, name.size() + alias.size()))
            return kOutOfMemory;
        tables_.addNodePair(name, alias);
        return kNoError;
    }
    case LineKind::Part: {
        if (tokens.size() < 2)
            return kInvalidLine;
        const std::string part = prefixes.part + tokens[1];
        size_t pairsEnd = tokens.size();
        std::string cn;
        // In "R1 U1 1 A CN v" the last two tokens are no pin pair: cn becomes "v" and pairsEnd
        // drops from 6 to 4.
        if (tokens.size() > 2 && equalsNoCase(tokens[tokens.size() - 2], "CN")) {
            cn = prefixes.cn + tokens.back();
            pairsEnd -= 2;
        }
        // An alias of "_" stands for none: addPartEntry is not called, yet the pins below are
        // added.
        if (tokens[0] != "_") {
            const std::string alias = prefixes.alias + tokens[0];
            if (!chargeExpansion(prefixes, part.size() + alias.size() + cn.size()))
                return kOutOfMemory;
            if (const int32_t rc = tables_.addPartEntry(part, alias, cn))
                return rc;
        }
        return addPins(tokens, pairsEnd, part, prefixes) ? kNoError : kOutOfMemory;
    }
    case LineKind::Instance:
        // During an expansion every definition has been read, so a nested instance is expanded at
        // once.
        if (defer) {
            deferredLines_.push_back({text, lineNumber});
            return kNoError;
        }
        return processInstanceLine(text, prefixes);
    default:
        return kNoError;
    }
}

int32_t AliasFileReader::processInstanceLine(const std::string& text, const Prefixes& prefixes) {
    // The text is cut again because the first phase may have known the line by an instance_of in
    // column one alone, which gives a kind without tokens.
    const ClassifiedLine line = classify(text, false);
    const Tokens& tokens = line.tokens;
    // alias, part, instance_of and the device at the least
    if (line.kind != LineKind::Instance || tokens.size() < 4)
        return kInvalidLine;
    const size_t n = tokens.size();
    const std::string& device = tokens[n - 1];
    // Positions count from the end: "X1 U1 1 A CN v instance_of D" has n = 8, so CN is at 4, its
    // value at 5, and the pairs end at 4. Without CN they end at n - 2, just before instance_of.
    const bool hasCn = n >= 5 && equalsNoCase(tokens[n - 4], "CN");
    const size_t pairsEnd = hasCn ? n - 4 : n - 2;

    auto found = definitions_.find(device);
    if (found == definitions_.end())
        return kInstanceWithoutDefinition;
    // expanding_ holds the devices on the path from the top-level line down to here. Meeting one
    // of them again would never end; the size test bounds the recursion for a long chain of
    // different devices.
    if (expanding_.count(device) != 0 || expanding_.size() >= kMaxExpansionDepth)
        return kRecursiveDefinition;
    expanding_.insert(device);

    const std::string alias = prefixes.alias + tokens[0];
    const std::string part = prefixes.part + tokens[1];
    const std::string cn = hasCn ? prefixes.cn + tokens[n - 3] : std::string();
    int32_t rc = chargeExpansion(prefixes, part.size() + alias.size() + cn.size())
                     ? tables_.addPartEntry(part, alias, cn)
                     : kOutOfMemory;
    if (rc == kNoError)
        rc = addPins(tokens, pairsEnd, part, prefixes) ? expandDevice(alias, part, cn, *found->second)
                                                       : kOutOfMemory;
    // Removed on success and failure alike, so that a sibling instance may use the same device.
    expanding_.erase(device);
    return rc;
}

int32_t AliasFileReader::expandDevice(const std::string& alias, const std::string& part,
                                      const std::string& cn, const CDeviceDefinition& definition) {
    const ExpansionContext enclosing = tables_.context;
    const ExpansionContext own{part, alias, definition.pins};
    // For alias X1, part U1 and CN c1, the body line "R1 R5 1 N CN v" yields alias X1.R1, part
    // U1.R5 and CN c1:v, with pin 1 on node X1.N.
    const Prefixes prefixes{alias + ".", part + ".", cn.empty() ? std::string() : cn + ":"};
    int32_t rc = kNoError;
    for (const std::string& text : definition.body) {
        // Set anew before each line, so that each starts from this instance's context. The
        // enclosing one comes back after the loop, also when a line fails.
        tables_.context = own;
        const ClassifiedLine line = classify(text, false);
        if (line.kind == LineKind::Ignored)
            continue;
        if ((rc = processLine(line, text, prefixes, 0, false)))
            break;
    }
    tables_.context = enclosing;
    return rc;
}

} // namespace aliasserver
