/*
 * Reads the text lines of a settings section into siSettings and writes them back as key=value
 * lines. Reading is lenient: a wrong value is noted in the result and the remaining lines are
 * still read. Writing leaves out what equals a default-constructed siSettings, so the defaults are
 * part of the stored format: changing one changes what an existing section means. The changed flag
 * links the two directions: reading clears it, and writing uses it to decide whether an
 * all-default section still needs its header.
 */
#include "capture/simulation/si_settings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

bool sameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// An empty piece between commas is kept, one after the last comma is dropped: "a,,b" gives "a",
// "", "b", while "a,b," gives "a", "b". An empty value gives no pieces.
std::vector<std::string> commaPieces(const std::string& value) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        if (comma == std::string::npos) {
            if (start < value.size())
                pieces.push_back(value.substr(start));
            return pieces;
        }
        pieces.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? "," : "") + names[i];
    return out;
}

} // namespace

// Returns true when something was wrong. A setting without a line keeps the value it had, and
// signal names are added to those already held, so a second read into the same object lengthens
// the lists.
bool siSettings::readLines(const std::vector<std::string>& lines) {
    const siSettings defaults;
    bool bad = false;
    // Keys by first letter, tried in order; each matches as a prefix of the line.
    static const char* const keys[] = {"autowithout", "autowith",  "boardstack", "combinedata", "coupled",
                                       "extractsig",  "mindelay",  "mode",       "maxcond",     "maxradius",
                                       "minparlength", "opmode",   "kestrsetup", "pcbfile",     "sigselmode",
                                       "simulatesig"};
    for (const std::string& line : lines) {
        // A key begins with a lower-case letter; "kestrsetup", which the section writes, is read
        // back like the others.
        if (line.empty() || std::strchr("abcekmops", line[0]) == nullptr) {
            // An empty line is no error, but a foreign first letter is, a capital included. An
            // unknown word with a fitting first letter is skipped further down without being
            // counted as wrong.
            bad = bad || !line.empty();
            continue;
        }
        const char* key = nullptr;
        // The first hit wins, so autowithout must stand before autowith in the table: the other
        // way round "autowithout=1" would match autowith and leave "ut=1" as its value.
        for (const char* k : keys)
            if (k[0] == line[0] && strncasecmp(line.c_str(), k, std::strlen(k)) == 0) {
                key = k;
                break;
            }
        if (!key)
            continue;
        // For "opmode=1" this starts at 7, on the "1". For "maxcond = 4" it starts at 8, on the
        // "=", and the loop moves it to 10, on the "4".
        size_t at = std::strlen(key) + 1; // the character after the key is passed over
        while (at < line.size() && (line[at] == ' ' || line[at] == '='))
            ++at;
        const std::string value = at < line.size() ? line.substr(at) : std::string();
        const std::string k = key;
        auto flag = [&](int& field, int fallback) {
            if (!value.empty() && (value[0] == '0' || value[0] == '1')) {
                field = value[0] - '0';
            } else {
                field = fallback;
                bad = true;
            }
        };
        auto text = [&](std::string& field, const std::string& fallback) {
            if (value.empty()) {
                field = fallback;
                bad = true;
            } else {
                field = value;
            }
        };
        if (k == "autowith")
            flag(autowith, defaults.autowith);
        else if (k == "autowithout")
            flag(autowithout, defaults.autowithout);
        else if (k == "kestrsetup")
            flag(kestrsetup, 0);
        else if (k == "opmode")
            flag(opmode, 0);
        else if (k == "sigselmode")
            flag(sigselmode, 0);
        else if (k == "maxcond") {
            // An empty value needs no test of its own: value[0] is then the null character, no
            // digit, so n is 0 and the default is taken. A sign is turned away too.
            const long n = std::isdigit(static_cast<unsigned char>(value[0])) ? std::strtol(value.c_str(), nullptr, 10) : 0;
            if (n > 0) {
                maxcond = static_cast<int>(n);
            } else {
                maxcond = defaults.maxcond;
                bad = true;
            }
        } else if (k == "combinedata")
            combinedata = strncasecmp(value.c_str(), "yes", 3) == 0;
        else if (k == "coupled")
            coupled = strncasecmp(value.c_str(), "yes", 3) == 0;
        else if (k == "mindelay")
            text(mindelay, defaults.mindelay);
        else if (k == "mode")
            text(mode, defaults.mode);
        else if (k == "maxradius")
            text(maxradius, defaults.maxradius);
        else if (k == "minparlength")
            text(minparlength, defaults.minparlength);
        else if (k == "boardstack")
            boardstack = value;
        else if (k == "pcbfile") {
            // Unlike boardstack, an empty name counts as wrong here, though it is stored all the
            // same.
            pcbfile = value;
            bad = bad || value.empty();
        } else if (k == "extractsig" && !value.empty()) {
            hasExtractList = true;
            for (const std::string& n : commaPieces(value))
                extractSignals.push_back(n);
        } else if (k == "simulatesig" && !value.empty()) {
            for (const std::string& n : commaPieces(value))
                simulateSignals.push_back(n);
        }
    }
    changed = false;
    return bad;
}

std::vector<std::string> siSettings::sectionLines() {
    const siSettings d;
    std::vector<std::string> out;
    auto number = [&out](const char* key, int v, int def) {
        if (v != def)
            out.push_back(std::string(key) + "=" + std::to_string(v));
    };
    auto text = [&out](const char* key, const std::string& v, const std::string& def) {
        // A text that differs from its default in capitals alone is not written, so it reads back
        // in the default's spelling.
        if (!sameText(v, def.c_str()))
            out.push_back(std::string(key) + "=" + v);
    };
    number("autowith", autowith, d.autowith);
    number("autowithout", autowithout, d.autowithout);
    number("opmode", opmode, d.opmode);
    number("sigselmode", sigselmode, d.sigselmode);
    text("boardstack", boardstack, d.boardstack);
    text("pcbfile", pcbfile, d.pcbfile);
    text("mindelay", mindelay, d.mindelay);
    text("mode", mode, d.mode);
    number("maxcond", maxcond, d.maxcond);
    text("maxradius", maxradius, d.maxradius);
    text("minparlength", minparlength, d.minparlength);
    number("kestrsetup", kestrsetup, d.kestrsetup);
    if (combinedata != d.combinedata)
        out.push_back(std::string("combinedata=") + (combinedata ? "YES" : "NO"));
    if (coupled != d.coupled)
        out.push_back(std::string("coupled=") + (coupled ? "YES" : "NO"));
    // With opmode 0 the extract list stays out of the section, even when it has names.
    if (opmode && !extractSignals.empty())
        out.push_back("extractsig=" + joined(extractSignals));
    if (!simulateSignals.empty())
        out.push_back("simulatesig=" + joined(simulateSignals));
    // When the settings have gone back to their defaults, changed still brings out the header
    // alone, once; the next call returns nothing.
    if (out.empty() && !changed)
        return out;
    out.insert(out.begin(), "@kestrin");
    changed = false;
    return out;
}

} // namespace capture
