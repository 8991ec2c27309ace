// The analysis commands of a circuit in the forms the batch simulator runs.
#include "batch_analyses.h"

#include "pin_currents.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <strings.h>

namespace capture::simrun {

namespace {

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string joined(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i)
        text += (text.empty() ? "" : " ") + words[i];
    return text;
}

bool equalsNoCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// One command: its first line and the "+" lines that continue it.
struct command {
    std::vector<std::string> lines;
    // The command's words, continuation marks dropped.
    std::vector<std::string> words() const {
        std::string text;
        for (const std::string& l : lines) {
            std::string t = trimmed(l);
            if (!t.empty() && t[0] == '+')
                t.erase(0, 1);
            text += " " + t;
        }
        return wordsOf(text);
    }
};

// A DC sweep the batch simulator runs: by a source or the temperature, linear, start, end and
// step; the sweep word LIN dropped. Empty when it has no such form (octave, decade, a value
// list, a model or global parameter).
std::string linearSweep(std::vector<std::string> w) {
    if (!w.empty() && equalsNoCase(w[0], "LIN"))
        w.erase(w.begin());
    if (w.size() != 4)
        return {};
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0][0])));
    if (!equalsNoCase(w[0], "TEMP") && first != 'V' && first != 'I')
        return {};
    for (size_t i = 1; i < 4; ++i)
        if (equalsNoCase(w[i], "LIST"))
            return {};
    return joined(w, 0);
}

// The DC command as one line of the batch simulator: the primary sweep, then the nested one.
std::string dcCommand(const command& c) {
    std::vector<std::string> w = c.words();
    w.erase(w.begin()); // .DC
    std::vector<std::string> primary, nested;
    // Every sweep is a variable and three values, after an optional sweep word.
    auto take = [&w](std::vector<std::string>& into) {
        size_t n = (!w.empty() &&
                    (equalsNoCase(w[0], "LIN") || equalsNoCase(w[0], "OCT") || equalsNoCase(w[0], "DEC")))
                       ? 5
                       : 4;
        n = std::min(n, w.size());
        into.assign(w.begin(), w.begin() + static_cast<long>(n));
        w.erase(w.begin(), w.begin() + static_cast<long>(n));
    };
    take(primary);
    take(nested);
    const std::string first = linearSweep(primary);
    if (first.empty() || !w.empty())
        return {};
    if (nested.empty())
        return ".DC " + first;
    const std::string second = linearSweep(nested);
    return second.empty() ? std::string() : ".DC " + first + " " + second;
}

bool isKeyword(const std::string& word, const char* keyword) {
    return equalsNoCase(word, keyword);
}

} // namespace

std::string batchAnalyses(std::string_view circuit, std::vector<std::string>* notRun) {
    std::istringstream in{std::string(circuit)};
    std::vector<command> commands;
    for (std::string line; std::getline(in, line);) {
        const std::string t = trimmed(line);
        if (!t.empty() && t[0] == '+' && !commands.empty() && !commands.back().lines.empty() &&
            trimmed(commands.back().lines.front()).starts_with('.'))
            commands.back().lines.push_back(line);
        else
            commands.push_back({{line}});
    }
    std::string out, acSweep;
    auto leaveOut = [&](const command& c, const std::string& what) {
        for (const std::string& l : c.lines)
            out += "* " + l + "\n";
        if (notRun)
            notRun->push_back(what);
    };
    for (const command& c : commands) {
        const std::vector<std::string> w = c.words();
        const std::string keyword = w.empty() ? std::string() : w[0];
        if (isKeyword(keyword, ".ac")) {
            acSweep = joined(w, 1);
        } else if (isKeyword(keyword, ".noise")) {
            // The noise analysis sweeps the frequencies of the AC sweep.
            if (acSweep.empty() || w.size() < 3) {
                leaveOut(c, ".noise");
                continue;
            }
            out += ".noise " + w[1] + " " + w[2] + " " + acSweep + (w.size() > 3 ? " " + joined(w, 3) : "") +
                   "\n";
            continue;
        } else if (isKeyword(keyword, ".DC")) {
            const std::string dc = dcCommand(c);
            if (dc.empty())
                leaveOut(c, ".DC (a sweep by octave, decade, value list or parameter)");
            else
                out += dc + "\n";
            continue;
        } else if (isKeyword(keyword, ".TEMP") && w.size() > 2) {
            // The batch simulator runs at one temperature: the first of the list.
            out += ".TEMP " + w[1] + "\n";
            if (notRun)
                notRun->push_back(".TEMP " + joined(w, 2));
            continue;
        } else {
            bool other = false;
            for (const char* k : {".STEP", ".MC", ".WCASE", ".SAVEBIAS", ".LOADBIAS"})
                other = other || isKeyword(keyword, k);
            if (other) {
                leaveOut(c, keyword);
                continue;
            }
        }
        for (const std::string& l : c.lines)
            out += l + "\n";
    }
    return out;
}

std::string notRunWarning(const std::vector<std::string>& notRun, const std::string& program) {
    if (notRun.empty())
        return {};
    std::string list;
    for (const std::string& n : notRun)
        list += (list.empty() ? "" : ", ") + n;
    return "The simulator \"" + program +
           "\" has no form of these analyses, which the run left out: " + list + ".";
}

} // namespace capture::simrun
