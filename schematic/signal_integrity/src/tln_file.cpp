// Reading the extraction file.

#include "capture/signal_integrity/tln_file.h"

#include "capture/message_log.h"
#include "capture/numbers.h"

#include "first_index.h"
#include "text_lines.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace capture::si {

namespace fs = std::filesystem;

// Reads an extraction file line by line into nets, segments, vias, devices and couplings, and
// collects messages about lines it cannot use. The methods share one cursor, next_: nextNetSection
// consumes a header, readNetSection or skipNetSection moves on through the body, and readCouplings
// takes the coupling lines that follow. Each leaves the line it stops at for the next to judge, so
// the calls must come in that order, with finishSection after each section read. readAll runs the
// whole sequence.
bool siMessages::has(int code) const {
    for (const siMessage& m : list)
        if (m.code == code)
            return true;
    return false;
}

std::string siMessages::text() const {
    std::string out;
    for (const siMessage& m : list)
        out += std::to_string(m.code) + " " + m.text + "\n";
    return out;
}

// The list is kept, so a second call posts the same messages again.
void siMessages::postTo(messageLog& log) const {
    for (const siMessage& m : list) {
        logRecord r;
        r.code = m.code;
        r.text = m.text;
        log.add(std::move(r));
    }
}

// The counter is shared by all tlnFile objects, so indices stay unique across files. They start at
// 1 and are identifiers, not positions in nets.
int nextNetIndex() {
    static int index = 0;
    return ++index;
}

namespace {


bool startsNoCase(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// A labelled number ("len=0.01"): the label of `skip` characters is passed over.
bool labelledValue(const std::string& word, size_t skip, double& value) {
    // Keeps the pointer below inside the word and refuses a label with nothing after it. The
    // label's own text is not checked, only its length.
    if (word.size() <= skip)
        return false;
    return parseEngValue(word.c_str() + skip, &value) == 0 && std::isfinite(value);
}

// A '*' line holding a blank is a comment, while "*CLK" without one is a section header.
bool isCommentLine(const std::string& line) {
    return !line.empty() && line[0] == '*' && line.find(' ') != std::string::npos;
}

} // namespace

tlnFile::tlnFile(const fs::path& path, const std::string& minLengthText, const fs::path& mapFolder)
    : minLength(minLengthText), path_(path) {
    bool ok = false;
    lines_ = readTextLines(path, &ok);
    // After a failed read lines_ is empty, so the reading methods simply find nothing; the caller
    // learns of it from error_.
    error_ = ok ? 0 : -1;
    // An unreadable minimum becomes 0, which every segment that is kept reaches.
    if (parseEngValue(minLength.c_str(), &minLengthValue_) != 0)
        minLengthValue_ = 0;
    bool mapRead = false;
    // Without the map file nameMap_ stays empty and mapName returns names unchanged.
    for (const std::string& line : readTextLines(mapFolder / "kestrin.pmp", &mapRead)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> w = splitWords(line);
        if (w.size() >= 2)
            nameMap_.emplace_back(w[0], w[1]);
    }
}

bool tlnFile::reachesMinimum(double length) const {
    // The minimum is read from a text with a unit ("250mils"): a length equal to it in the file's
    // own digits must count as reaching it despite the rounding of the conversion.
    return minLengthValue_ <= length * (1 + 1e-12);
}

// Takes the zero-based position in lines_ and reports it counted from 1, as an editor shows it.
void tlnFile::report(size_t line, const std::string& text) {
    messages.add(sicode::badFormat, path_.string() + ", line " + std::to_string(line + 1) + ": " + text);
}

std::string tlnFile::mapName(const std::string& name) const {
    // Searching from the back lets the last entry for a name win when the map file lists it twice.
    for (auto it = nameMap_.rbegin(); it != nameMap_.rend(); ++it)
        if (strcasecmp(it->first.c_str(), name.c_str()) == 0)
            return it->second;
    return name;
}

// Returns the index of a known net or adds a new one, so two sections with the same name feed the
// same net.
int tlnFile::netIndex(const std::string& name) {
    indexFirst(nets, netIndex_, netsIndexed_, [](const tlnNet& n) { return &n.name; });
    if (const auto it = netIndex_.find(name); it != netIndex_.end())
        return nets[it->second].index;
    nets.push_back({name, nextNetIndex()});
    return nets.back().index;
}

std::optional<std::string> tlnFile::nextNetSection() {
    while (next_ < lines_.size()) {
        const std::string& line = lines_[next_];
        if (isCommentLine(line)) {
            ++next_;
            continue;
        }
        if (!line.empty() && line[0] == '*') {
            ++next_;
            currentNet = line.substr(1);
            return currentNet;
        }
        // Anything but a header or comment stops the search without being consumed, so a coupling
        // line is still there for readCouplings.
        return std::nullopt;
    }
    return std::nullopt;
}

// Expects next_ just behind the header. netName may differ from the name in the file; it becomes
// the prefix of the node references and replaces currentNet.
void tlnFile::readNetSection(const std::string& netName) {
    currentNet = netName;
    const int index = netIndex(netName);
    auto nodeRef = [&](const std::string& node) { return netName + "^" + mapName(node); };
    for (; next_ < lines_.size(); ++next_) {
        const std::string& line = lines_[next_];
        if (line.empty())
            continue;
        if (isCommentLine(line))
            continue;
        const std::vector<std::string> w = splitWords(line);
        if (w.empty())
            continue;
        if (startsNoCase(line, "T")) {
            const bool plain = startsNoCase(line, "TLINE");
            // A TLINE has its keyword, two nodes, a length and four values, 8 words. Any other T
            // line begins with the segment's name and gives a pin after each node, which makes 10.
            const size_t need = plain ? 8 : 10;
            if (w.size() < need) {
                report(next_, "the segment line is cut short: " + line);
                continue;
            }
            tlnSegment s;
            size_t at = 1;
            if (plain) {
                s.ends[0] = {nodeRef(w[1]), "0"};
                s.ends[1] = {nodeRef(w[2]), "0"};
                at = 3;
            } else {
                s.name = w[0];
                // Pin "0" stays bare, the same mark that both ends of a TLINE get; other pins
                // receive the net prefix.
                auto pinRef = [&](const std::string& pin) { return pin == "0" ? pin : netName + "^" + pin; };
                s.ends[0] = {nodeRef(w[1]), pinRef(w[2])};
                s.ends[1] = {nodeRef(w[3]), pinRef(w[4])};
                at = 5;
            }
            double len = 0, perMetre[4] = {};
            // Four characters are passed over for a label such as "len=", two for each of the
            // per-metre values.
            bool readable = labelledValue(w[at], 4, len);
            for (int k = 0; k < 4 && readable; ++k)
                readable = labelledValue(w[at + 1 + k], 2, perMetre[k]);
            if (!readable) {
                report(next_, "a value of the segment cannot be read: " + line);
                continue;
            }
            if (len < 0 || perMetre[0] < 0 || perMetre[1] < 0 || perMetre[2] < 0 || perMetre[3] < 0) {
                report(next_, "a value of the segment is out of range (negative): " + line);
                continue;
            }
            s.length = len;
            // The values come in the order resistance, inductance, conductance, capacitance, per
            // metre. With 3e-7 H/m and a length of 0.01 the segment holds 3e-9 H.
            s.resistance = perMetre[0] * len;
            s.inductance = perMetre[1] * len;
            s.conductance = perMetre[2] * len;
            s.capacitance = perMetre[3] * len;
            s.isLong = reachesMinimum(len);
            s.net = index;
            segments.push_back(std::move(s));
        } else if (startsNoCase(line, "VIA")) {
            double c = 0;
            if (w.size() < 3 || !labelledValue(w[2], 2, c) || c < 0) {
                report(next_, "the via line is cut short or its capacitance cannot be read: " + line);
                continue;
            }
            // A value above 1e-10 is taken as picofarads and converted: 0.4 becomes 4e-13, while
            // 4e-13 is kept as it stands.
            if (c > 1e-10)
                c /= 1e12;
            vias.push_back({nodeRef(w[1]), index, c});
        } else if (startsNoCase(line, "DEVICE")) {
            // The device name follows a five-character label, so a word of five characters or
            // fewer holds no name.
            if (w.size() < 3 || w[2].size() <= 5) {
                report(next_, "the device line is cut short: " + line);
                continue;
            }
            sectionDevices.push_back({nodeRef(w[1]), mapName(w[2].substr(5)), std::string()});
        } else {
            // A header, a coupling line or something else ends the section; what is neither a
            // header nor a coupling is no line of this file.
            if (line[0] != '*' && line[0] != 'k' && line[0] != 'K')
                report(next_, "unknown element line: " + line);
            // next_ stays on the line that ended the section, because a header or coupling there
            // has yet to be read.
            return;
        }
    }
}

// Passes over coupling lines too and stops at the next header or the end of the file. Called while
// next_ is still on a header, it does not move.
void tlnFile::skipNetSection() {
    while (next_ < lines_.size() && (lines_[next_].empty() || lines_[next_][0] != '*' || isCommentLine(lines_[next_])))
        ++next_;
}

// Returns 1 when it stops before the end of the file, so that sections may follow, and 0 once the
// lines are used up.
int tlnFile::readCouplings() {
    for (; next_ < lines_.size(); ++next_) {
        const std::string& line = lines_[next_];
        if (line.empty() || (line[0] != 'k' && line[0] != 'K')) {
            // A section header after the couplings starts more sections: it stays to be read.
            // Any other line is passed over; one that is no line of this file was reported when
            // its section ended.
            if (!line.empty() && line[0] == '*' && !isCommentLine(line))
                return 1;
            ++next_;
            return 1;
        }
        const std::vector<std::string> w = splitWords(line);
        double lm = 0, cm = 0;
        if (w.size() < 5) {
            report(next_, "the coupling line is cut short: " + line);
            continue;
        }
        if (!labelledValue(w[3], 3, lm) || !labelledValue(w[4], 3, cm) || lm < 0 || cm < 0) {
            report(next_, "a value of the coupling cannot be read or is negative: " + line);
            continue;
        }
        // Segments from TLINE lines have no name and are left out of the index, so a coupling
        // cannot refer to them.
        indexFirst(segments, segmentIndex_, segmentsIndexed_,
                   [](const tlnSegment& s) { return s.name.empty() ? nullptr : &s.name; });
        auto find = [&](const std::string& name) -> std::optional<size_t> {
            if (const auto it = segmentIndex_.find(name); it != segmentIndex_.end())
                return it->second;
            return std::nullopt;
        };
        const auto a = find(w[1]), b = find(w[2]);
        // A coupling that names an unknown segment is dropped without a message.
        if (!a || !b)
            continue;
        segments[*a].coupled = segments[*b].coupled = true;
        // The mutual values are per metre and are scaled by the length of the first segment named:
        // 1e-7 H/m over 0.01 gives 1e-9 H.
        const double len = segments[*a].length;
        couplings.push_back({w[0], *a, *b, lm * len, cm * len});
    }
    return 0;
}

// Moves the section's devices to the full list. Without this call between two sections, the
// devices of both would pile up in sectionDevices.
void tlnFile::finishSection() {
    devices.insert(devices.end(), sectionDevices.begin(), sectionDevices.end());
    sectionDevices.clear();
}

// An empty rename keeps the names of the file. The loop cannot stall: when readCouplings returns 1
// it has either passed over a line or stopped at a header, which nextNetSection consumes.
void tlnFile::readAll(const std::function<std::string(const std::string&)>& rename) {
    do {
        while (auto name = nextNetSection()) {
            readNetSection(rename ? rename(*name) : *name);
            finishSection();
        }
    } while (readCouplings());
}

} // namespace capture::si
