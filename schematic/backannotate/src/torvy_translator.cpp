// The swap file of NimbPCB, as its back-annotation report writes it:
//
//   .Section1 Flags                    first section, not used here
//   View=Physical
//   .End
//   .Section2 GateAndPinSwap           the changes follow, up to the end of the file
//   ChangeRef\t<old>\t<new>            a designator renamed
//   ChangeRef\t<ref>.<gate>\t<ref>.<gate>   two instances exchange designator and gate
//   ChangePin\t<ref>.<gate>\t"<pin>"\t"<pin>"  two pins of a gate swapped (or one step of a
//                                              rotation of three or more pins)
//
// Lines beginning with '#' or 0x1A and empty lines are skipped by the line reader; words are
// separated by blanks and tabs; keywords are case-sensitive. Lines that do not parse are skipped.

#include "capture/backannotate/eco_translator.h"
#include "translator_text.h"

#include "capture/attribute.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/zfile.h"

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace capture {

namespace {

using namespace ecotext;

// Names compare ignoring case; the pins of an exchange in either order.
std::string exchangeKey(const std::string& reference, const std::string& gate, const std::string& pin1,
                        const std::string& pin2) {
    std::string a = upper(pin1), b = upper(pin2);
    if (b < a)
        std::swap(a, b);
    return upper(reference) + '\n' + upper(gate) + '\n' + a + '\n' + b;
}

// The pin words of a "ChangePin" line: they follow the designator word; the quotes around them
// fall away.
std::vector<std::string> pinWordsOf(const char* line) {
    return splitWords(afterFirstWord(afterFirstWord(line, " \t"), " \t"), " \t\"");
}

// "<ref>.<gate>" and the pin whose number moves, ignoring case: one step of a pin rotation.
std::string moveKey(const std::string& gateWord, const std::string& fromPin) {
    return upper(gateWord) + '\n' + upper(fromPin);
}

// The steps of rotations of three or more pins of one gate among the pin lines, by `moveKey`. A
// line gives the pin that held its third word's number the fourth word's number; lines of one
// gate whose moves close a cycle of three or more pins describe a permutation, applied one way
// each. A lone line, or the two lines of an exchange, are an exchange of the two pins.
template <class Lines> std::set<std::string> rotationSteps(const Lines& lines) {
    // "<ref>.<gate>" -> (from pin -> to pin), names ignoring case.
    std::map<std::string, std::map<std::string, std::string>> gates;
    std::set<std::string> ambiguous;
    for (const auto& l : lines) {
        if (l.cut)
            continue;
        const std::vector<std::string> words = splitWords(l.text.c_str(), " \t");
        const std::vector<std::string> pins = pinWordsOf(l.text.c_str());
        if (words.size() < 2 || words[0] != "ChangePin" || pins.size() < 2)
            continue;
        const std::string gate = upper(words[1]);
        const auto [at, added] = gates[gate].emplace(upper(pins[0]), upper(pins[1]));
        if (!added && at->second != upper(pins[1]))
            ambiguous.insert(gate); // one number moved to two pins: no permutation
    }
    std::set<std::string> steps;
    for (const auto& [gate, moves] : gates) {
        if (ambiguous.count(gate))
            continue;
        for (const auto& [from, to] : moves) {
            size_t length = 1;
            std::string at = to;
            for (auto next = moves.find(at); at != from && next != moves.end() && length <= moves.size();
                 next = moves.find(at)) {
                at = next->second;
                ++length;
            }
            if (at == from && length >= 3)
                steps.insert(moveKey(gate, from));
        }
    }
    return steps;
}

bool isChangeSection(const char* line) {
    if (line[0] != '.')
        return false;
    const std::vector<std::string> words = splitWords(line, " \t");
    return words.size() >= 2 && words[0].find(".Section") != std::string::npos &&
           words[1] == "GateAndPinSwap";
}

} // namespace

int TorvyEcoTranslator::translate(int* /*regenerateNetlist*/) {
    if (!changeFile_)
        return 0;
    char line[kFileLineBuffer];
    int error = 0;
    bool inChanges = false;
    while (!inChanges && changeFile_->getLine(line, sizeof line, &error))
        inChanges = isChangeSection(line);
    if (!inChanges) {
        if (error)
            reportEco(target_, ecomsg::syntaxError,
                      std::string("the file could not be read: ") + changeFile_->pathText());
        return error ? ecomsg::syntaxError : 0;
    }

    // The lines are read first: whether a pin line is one step of a rotation shows only in the
    // lines of the same gate that follow it.
    struct changeLine {
        std::string text;
        bool cut;
    };
    std::vector<changeLine> lines;
    for (;;) {
        const uint64_t cutBefore = changeFile_->linesCut();
        if (!changeFile_->getLine(line, sizeof line, &error))
            break;
        lines.push_back(
            {changeFile_->linesCut() != cutBefore ? changeFile_->lastCutLine() : std::string(line),
             changeFile_->linesCut() != cutBefore});
    }
    const std::set<std::string> rotating = rotationSteps(lines);

    target_.beginBackAnnotation();
    int result = 0;
    std::set<std::string> pinExchanges;
    // The board names a renamed part by its new designator in the lines after the rename, while
    // the cross-reference knows it by the old one until the batch is committed.
    std::map<std::string, std::string> formerName;
    auto knownAs = [&](const std::string& reference) -> const std::string& {
        const auto former = formerName.find(upper(reference));
        return former != formerName.end() ? former->second : reference;
    };
    const std::string pkgref = attributeKindName(akPKGREF);
    for (const changeLine& l : lines) {
        // A line longer than the reader takes would be applied cut (a designator cut short):
        // it is reported and left out.
        if (l.cut) {
            reportEco(target_, ecomsg::syntaxError, "line too long, not applied: " + l.text.substr(0, 60));
            result = ecomsg::syntaxError;
            continue;
        }
        const std::vector<std::string> words = splitWords(l.text.c_str(), " \t");
        if (words.empty())
            continue;
        if (words[0] == "ChangeRef") {
            if (words.size() < 3)
                continue;
            std::string reference1 = words[1], gate1, reference2 = words[2], gate2;
            if (words[1].find('.') != std::string::npos) {
                cutAtDot(words[1], reference1, gate1);
                if (words[2].find('.') != std::string::npos)
                    cutAtDot(words[2], reference2, gate2);
            }
            if (!gate1.empty() && !gate2.empty()) {
                if (target_.swapRefdes(reference1, gate1, reference2, gate2, true, knownAs(reference1),
                                       knownAs(reference2)) != 0) {
                    reportEco(target_, ecomsg::annotationError,
                              filled(ecomsg::swappingGate, {&reference1, &gate1, &reference2, &gate2}));
                    result = ecomsg::annotationError;
                }
            } else if (gate1.empty() && gate2.empty()) {
                if (target_.backAnnotateAttribute(pkgref, words[2], words[1], {}, true) != 0) {
                    reportEco(target_, ecomsg::annotationError,
                              filled(ecomsg::renaming, {&words[1], &words[2]}));
                    if (!result)
                        result = ecomsg::annotationError;
                } else {
                    formerName[upper(words[2])] = words[1];
                }
            }
        } else if (words[0] == "ChangePin") {
            const std::vector<std::string> pins = pinWordsOf(l.text.c_str());
            if (words.size() < 2 || pins.size() < 2)
                continue;
            const std::string& pin1 = pins[1];
            const std::string& pin2 = pins[0];
            std::string reference, gate;
            cutAtDot(words[1], reference, gate);
            const bool oneWay = rotating.count(moveKey(words[1], pin2)) != 0;
            // The schematic records a pin swap as an exchange of the two pins, and the board
            // writes an exchange once from each pin: the second line is the same exchange. A
            // step of a rotation moves one number, and is applied once.
            const std::string applied =
                oneWay ? moveKey(words[1], pin2) + "\n>" : exchangeKey(reference, gate, pin1, pin2);
            if (!pinExchanges.insert(applied).second)
                continue;
            if (const int r = target_.recordPinSwap(pin1, pin2, knownAs(reference), gate, oneWay)) {
                reportEco(target_, r, {});
                reportEco(target_, ecomsg::annotationError,
                          filled(ecomsg::pinsNotSwapped, {&pin1, &pin2, &reference}));
                result = ecomsg::syntaxError;
            }
        }
    }
    if (error) {
        reportEco(target_, ecomsg::syntaxError,
                  std::string("the file could not be read to its end: ") + changeFile_->pathText());
        result = ecomsg::syntaxError;
    }
    if (const int committed = target_.commitSwapRecords()) {
        reportEco(target_, committed, {});
        if (!result)
            result = ecomsg::cannotUpdate;
    }
    return result;
}

} // namespace capture
