// The line-by-line change files: Cadstar, Tango and Protel, Scicards. Words are separated by
// blanks and tabs; the line reader skips empty lines and those beginning with '#' or 0x1A.
//
// Cadstar:
//   .SWA_GAT part1 part2     a gate swap; the first pair line after it acts: pin1 pin2
//   .SWA_PIN part pin1 pin2  one pin swap
//   .REN_COM                 the next line holds pairs: old new [old new ...]
// Tango and Protel:  old new [ignored ...]
// Scicards:          R1 old new; lines beginning X, S, P, N, F, D or C are unsupported records

#include "capture/backannotate/outside_translators.h"
#include "translator_text.h"

#include "capture/schematic.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace capture {
namespace {

using namespace ecotext;

constexpr const char* kBlanks = " \t";

bool startsWith(const std::string& line, const char* prefix) {
    return strncasecmp(line.c_str(), prefix, std::strlen(prefix)) == 0;
}

std::string trimmedEnd(std::string text) {
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return text;
}

// The text after a keyword prefix, without its blanks.
std::string restAfter(const std::string& line, size_t prefix) {
    const std::string rest = trimmedEnd(line.substr(prefix));
    return rest.substr(std::min(rest.size(), rest.find_first_not_of(kBlanks)));
}

// The words of every line that has any, handed with the run's result.
template <class Fn> int eachLine(schematic& target, zfile* file, Fn apply) {
    int result = 0;
    std::string line;
    while (file && readWholeLine(target, *file, line, result)) {
        const auto words = splitWords(line.c_str(), kBlanks);
        if (!words.empty())
            apply(words, result);
    }
    return result;
}

class cadstarReader {
public:
    cadstarReader(schematic& target, zfile& file) : target_(target), file_(file) {}

    int run() {
        std::string line;
        while (readWholeLine(target_, file_, line, result_)) {
            int r = 0;
            if (startsWith(line, ".swa_gat")) {
                r = gateSwapSection(restAfter(line, 8));
                if (!r)
                    r = target_.hasXref();
            } else if (startsWith(line, ".swa_pin")) {
                r = pinSwap(restAfter(line, 8));
            } else if (strcasecmp(trimmedEnd(line).c_str(), ".ren_com") == 0) {
                r = renameSection();
                if (!r)
                    r = target_.hasXref();
            }
            if (r && !result_)
                result_ = r;
        }
        return result_;
    }

private:
    // The next line when it still belongs to a section (it passes `belongs`); otherwise the file
    // goes back so that the main loop reads that line again.
    template <class Test> bool sectionLine(std::string& line, Test belongs) {
        int64_t at = 0;
        file_.tell(&at);
        bool cut = false;
        if (!readWholeLine(target_, file_, line, result_, &cut) || cut)
            return false; // a line too long was reported and ends the section
        if (belongs(line))
            return true;
        file_.seek(at, SEEK_SET);
        return false;
    }

    int gateSwapSection(const std::string& rest) {
        const auto parts = splitWords(rest.c_str(), kBlanks);
        int result = 0;
        if (parts.size() < 2) {
            reportEco(target_, ecomsg::syntaxError, filledText("Bad .SWA_GAT line: %s", {&rest}));
            result = ecomsg::syntaxError;
        }
        bool first = true;
        std::string line;
        while (sectionLine(line, [](const std::string& l) {
            return l[0] != '.' && splitWords(l.c_str(), kBlanks).size() >= 2;
        })) {
            if (!first || result)
                continue; // only the first pair of a section acts
            first = false;
            const auto pins = splitWords(line.c_str(), kBlanks);
            const int r = strcasecmp(parts[0].c_str(), parts[1].c_str()) == 0
                              ? target_.recordGateSwap(pins[0], pins[1], parts[0])
                              : target_.swapGatesBetweenParts(parts[0], pins[0], parts[1], pins[1]);
            if (r) {
                reportEco(target_, ecomsg::annotationError,
                          filledText("Swapping gates %s and %s on part %s", {&pins[0], &pins[1], &parts[0]}));
                result = ecomsg::annotationError;
            }
        }
        return result;
    }

    int pinSwap(const std::string& rest) {
        const auto words = splitWords(rest.c_str(), kBlanks);
        if (words.size() < 3) {
            reportEco(target_, ecomsg::syntaxError, filledText("Bad .SWA_PIN line: %s", {&rest}));
            return ecomsg::syntaxError;
        }
        if (target_.recordPinSwap(words[1], words[2], words[0], {}, false) != 0) {
            reportEco(target_, ecomsg::annotationError,
                      filled(ecomsg::pinsNotSwapped, {&words[1], &words[2], &words[0]}));
            return ecomsg::syntaxError;
        }
        return 0;
    }

    // The line after the header is read for its pairs and read again by the main loop.
    int renameSection() {
        int64_t at = 0;
        file_.tell(&at);
        std::string line;
        int result = 0;
        bool cut = false;
        if (!readWholeLine(target_, file_, line, result_, &cut) || cut)
            return result; // a line too long was reported once, not read again
        const auto words = splitWords(line.c_str(), kBlanks);
        for (size_t i = 0; i + 1 < words.size() && words[i][0] != '.' && words[i + 1][0] != '.'; i += 2)
            if (!result)
                result = renamePart(target_, words[i], words[i + 1]);
        file_.seek(at, SEEK_SET);
        return result;
    }

    schematic& target_;
    zfile& file_;
    int result_ = 0;
};

} // namespace

int CadstarEcoTranslator::translate(int* /*regenerateNetlist*/) {
    if (!changeFile_)
        return 0;
    return runAtOnce(target_, [&] { return cadstarReader(target_, *changeFile_).run(); });
}

int TangoEcoTranslator::translate(int* /*regenerateNetlist*/) {
    return eachLine(target_, changeFile_, [&](const std::vector<std::string>& words, int& result) {
        if (words.size() >= 2 && renamePart(target_, words[0], words[1]) != 0 && !result)
            result = ecomsg::annotationError;
    });
}

int ScicardsEcoTranslator::translate(int* /*regenerateNetlist*/) {
    return eachLine(target_, changeFile_, [&](const std::vector<std::string>& words, int& result) {
        if (strcasecmp(words[0].c_str(), "R1") == 0) {
            if (words.size() >= 3 && renamePart(target_, words[1], words[2]) != 0 && !result)
                result = ecomsg::annotationError;
        } else if (std::strchr("XSPNFDC", words[0][0])) {
            reportEco(target_, ecomsg::unsupported, words[0]);
        }
    });
}

} // namespace capture
