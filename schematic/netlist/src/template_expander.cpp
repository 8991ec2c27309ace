// The attribute template expander. A template references a part's attributes by name ('@', '&',
// '?', '~', '#'); values are templates themselves and are expanded in further passes until a pass
// substitutes nothing. Each pass writes at most kPassCapacity - 1 characters: nothing is ever
// written past that, and every overflow is reported (2408).

#include "capture/netlist/flat_part.h"
#include "capture/netlist/name_map_lookup.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"

#include <cctype>

namespace capture {

namespace {

constexpr size_t kPassCapacity = 4096;
// A value whose expansion keeps producing references (through escaped reference characters)
// would never end; after this many passes the expansion stops and is reported.
constexpr int kMostPasses = 256;

// The attribute names whose values are being expanded now (innermost last), and whether a
// self-reference was met during the outermost expansion.
struct templateExpansionState {
    std::vector<std::string> active;
    int depth = 0;
    bool selfReference = false;
};

// One state for the whole process, without a lock. It is shared by nested calls on different
// parts, which is how a reference loop through a parent is noticed; expansions must therefore not
// run in parallel.
templateExpansionState& expansionState() {
    static templateExpansionState state;
    return state;
}

std::string upperParameterName(const std::string& name) {
    size_t from = (!name.empty() && (name[0] == '@' || name[0] == '&')) ? 1 : 0;
    std::string out = name.substr(from);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// Makes table keys comparable: "my-amp.1" becomes "MY_AMP_1". Names that differ only in case or
// punctuation share a key.
std::string subcircuitParameterKey(const std::string& schematicName) {
    std::string key = schematicName;
    for (char& c : key)
        c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                                       : '_';
    return key;
}

// A parameter callback, when set, replaces the table completely; an empty answer from it is final.
// The table compares names exactly, and templateValue passes them in upper case.
std::optional<std::string> flatRunSettings::parameterOf(const std::string& schematic, const std::string& name) const {
    if (parameter)
        return parameter(schematic, name);
    auto table = subcircuitParameters.find(subcircuitParameterKey(schematic));
    if (table == subcircuitParameters.end())
        return std::nullopt;
    for (const auto& [paramName, value] : table->second)
        if (paramName == name)
            return value;
    return std::nullopt;
}

// Lists those parameters of the child schematic for which this part yields an attribute, as in
// "PARAMS: GAIN=10 BW=5". The result is empty if none has a value.
std::string flatPart::subcircuitParameterList() const {
    if (!run)
        return {};
    // The block's child schematic, by its base name.
    std::string child = implementation;
    // The directory goes first, so that a dot in a directory name is not taken for the start of
    // the extension: "lib.v/amp.sch" gives "amp".
    if (size_t slash = child.find_last_of("/\\"); slash != std::string::npos)
        child.erase(0, slash + 1);
    if (size_t dot = child.rfind('.'); dot != std::string::npos)
        child.erase(dot);
    auto table = run->subcircuitParameters.find(subcircuitParameterKey(child));
    if (table == run->subcircuitParameters.end())
        return {};
    std::string out;
    for (const auto& entry : table->second)
        if (std::optional<std::string> value = attribute(entry.first))
            out += " " + entry.first + "=" + *value;
    return out.empty() ? out : "PARAMS:" + out;
}

// How a parameter is written depends on the format: GAIN stays "GAIN" in run kind 6 and becomes
// "{GAIN}" in a hierarchical one. Otherwise the parent's non-empty attribute is used, then the
// default. Without a parent the result is empty and false is returned.
bool flatPart::parameterValue(std::string& result, const std::string& name, const std::string& defaultValue) const {
    std::string bare = (!name.empty() && (name[0] == '@' || name[0] == '&')) ? name.substr(1) : name;
    result.clear();
    if (runKind() == 6)
        result = bare;
    else if (hierarchicalFormat())
        result = "{" + bare + "}";
    else if (parent) {
        auto v = parent->attribute(bare);
        if (v && !v->empty())
            result = *v;
        else if (!defaultValue.empty())
            result = defaultValue;
    }
    return !result.empty();
}

// Looks for a value in the part's own attributes, then the schematic's parameters, then the
// parent. Only an own attribute is expanded as a template here, with its name on the active stack
// meanwhile.
std::optional<std::string> flatPart::templateValue(const std::string& name, size_t size, const nameMapFile* map,
                                                   int* error, int* quoteState) const {
    templateExpansionState& st = expansionState();
    *error = 0;
    // Names are compared without regard to the part that holds them, so VALUE set to "@VALUE" is
    // stopped here instead of recursing without end.
    for (const std::string& a : st.active)
        if (sameName(a, name)) {
            *error = nlcode::selfReference;
            st.selfReference = true;
            return std::nullopt;
        }
    std::optional<std::string> result;
    if (auto own = attribute(name)) {
        st.active.push_back(name);
        std::string buffer;
        *error = expandTemplate(*own, buffer, size, map, quoteState);
        st.active.pop_back();
        result = std::move(buffer);
    } else if (std::optional<std::string> pv; run && (pv = run->parameterOf(schematicName, upperParameterName(name)))) {
        std::string text;
        if (!parameterValue(text, name, *pv))
            text = *pv;
        if (size > 0 && text.size() > size - 1)
            text.resize(size - 1);
        result = std::move(text);
    } else if (parent) {
        return parent->templateValue(name, size, map, error, quoteState);
    }
    // The inner levels pass selfReference up, and only the outermost turns it into a reported
    // missing attribute. With A as "@B" and B as "@A", the message names A, where the expansion
    // began.
    if (*error == nlcode::selfReference && st.active.empty()) {
        reportAt(nlcode::missingAttribute, name);
        *error = nlcode::missingAttribute;
    }
    return result;
}

int flatPart::expandTemplate(const std::string& templ, std::string& out, size_t size, const nameMapFile* map,
                             int* quoteState) const {
    templateExpansionState& st = expansionState();
    // Only the outermost call clears the flag; a nested call that did so would hide a loop found
    // earlier. The function has a single exit, which keeps depth balanced.
    if (st.depth == 0)
        st.selfReference = false;
    ++st.depth;
    int localQuote = 0;
    // Nested values share the caller's quote state, so a value inserted between quotes is read as
    // quoted text.
    int& quote = quoteState ? *quoteState : localQuote;
    int status = 0;

    std::string input = templ;
    if (input.size() >= kPassCapacity) {
        input.resize(kPassCapacity - 1);
        reportAt(nlcode::bufferOverflow, input);
        status = nlcode::bufferOverflow;
    }

    std::string output;
    for (int pass = 0;; ++pass) {
        output.clear();
        bool substituted = false;
        bool pinReference = false;
        bool overflowReported = false;
        auto put = [&](char c) {
            if (output.size() < kPassCapacity - 1) {
                output += c;
            } else if (!overflowReported) {
                overflowReported = true;
                reportAt(nlcode::bufferOverflow, output);
                status = nlcode::bufferOverflow;
            }
        };
        // Unlike put, which fills up to the limit, this drops a text that does not fit as a whole.
        auto insert = [&](const std::string& text) {
            if (output.size() + text.size() > kPassCapacity - 2) {
                reportAt(nlcode::bufferOverflow, output);
                status = nlcode::bufferOverflow;
            } else {
                output += text;
            }
        };
        auto syntax = [&](const std::string& text) {
            reportAt(nlcode::templateSyntax, text);
            status = nlcode::templateSyntax;
        };

        size_t i = 0;
        bool cut = false;
        while (i < input.size() && !cut) {
            char c = input[i];
            if (c == '"') {
                quote ^= 1;
                put(c);
                ++i;
                continue;
            }
            // Inside quotes or a pin reference the backslash is an ordinary character. Elsewhere
            // "\@A" puts out "@A", and skipping both characters keeps this pass from reading a
            // reference there.
            if (c == '\\' && !quote && !pinReference) {
                if (i + 1 >= input.size()) {
                    reportAt(nlcode::endAfterBackslash, "EOS after \\");
                    status = nlcode::templateSyntax;
                    ++i;
                    continue;
                }
                put(input[i + 1] == 'n' ? '\n' : input[i + 1]);
                i += 2;
                continue;
            }
            // Until the next white space a '#' is now plain text, so the group size reference
            // "%#D" reaches expandPinList intact.
            if (c == '%') {
                pinReference = true;
                put(c);
                ++i;
                continue;
            }
            if (c == '^') {
                // The '!' marks the start of the hierarchical name for expandPinList. The path
                // follows only in flat formats.
                put('!');
                if (runKind() != 6 && !hierarchicalFormat())
                    insert(path);
                ++i;
                continue;
            }
            bool isReference = c == '@' || c == '&' || c == '?' || c == '~' || (c == '#' && !pinReference);
            if (!isReference) {
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                    pinReference = false;
                put(c);
                ++i;
                continue;
            }

            size_t j = i + 1;
            bool mapped = j < input.size() && input[j] == '`';
            if (mapped)
                ++j;
            std::string name;
            int n = scanAttributeName(input.c_str() + j, name);
            if (n <= 0) {
                put(c);
                ++i;
                continue;
            }
            substituted = true;
            j += static_cast<size_t>(n);

            int error = 0;
            std::optional<std::string> value = templateValue(name, 1024, map, &error, &quote);
            if (error)
                status = error;
            // A backtick after the mark sends the value through the name map. An empty outcome
            // then counts as no value.
            if (mapped && value) {
                value = map ? map->lookup(*value) : value;
                if (value && value->empty())
                    value.reset();
            }

            if (c == '@' || c == '&') {
                // A missing value is an error for '@' and silently nothing for '&'. If
                // templateValue has already set an error, no second message is added.
                if (value && !value->empty())
                    insert(*value);
                else if (c == '@' && error == 0) {
                    std::string owner = attribute("COMPONENT").value_or(
                        attribute("PART").value_or(attribute("PKGREF").value_or("")));
                    reportAt(nlcode::missingAttribute,
                             formatMessage("Part %s has no \"%s\" attribute", owner.c_str(), name.c_str()));
                    status = nlcode::missingAttribute;
                }
                i = j;
                continue;
            }

            // '?', '~' and '#': a separator, a text and the separator, with an optional else text.
            if (j >= input.size()) {
                syntax("End of string");
                i = j;
                continue;
            }
            char sep = input[j];
            if (sep == ' ' || sep == '\t') {
                syntax(formatMessage("Bad separator '%c' (0x%02x)", sep, static_cast<unsigned>(sep)));
                i = j;
                continue;
            }
            size_t close = input.find(sep, j + 1);
            if (close == std::string::npos) {
                syntax("End of string");
                i = j;
                continue;
            }
            // With '/' as separator, "?A/yes//no/" gives "yes" if A has a value and "no" if not;
            // the doubled separator opens the else text. '~' swaps the two. '#' takes no else
            // text.
            std::string thenText = input.substr(j + 1, close - j - 1);
            std::string elseText;
            size_t next = close + 1;
            if (c != '#' && next < input.size() && input[next] == sep) {
                size_t elseClose = input.find(sep, next + 1);
                if (elseClose == std::string::npos) {
                    syntax("End of string");
                    i = j;
                    continue;
                }
                elseText = input.substr(next + 1, elseClose - next - 1);
                next = elseClose + 1;
            }
            // Presence counts, not content: an attribute that is set but empty selects the first
            // text of '?', unless it came through the map.
            bool has = value.has_value();
            if (c == '?')
                insert(has ? thenText : elseText);
            else if (c == '~')
                insert(has ? elseText : thenText);
            else if (has)
                insert(thenText);
            else
                cut = true; // '#' without a value: the rest of the pass's input is dropped
            i = next;
        }

        // With size 1024, 1023 characters fit and 1024 are too long. A size of 0 leaves only the
        // pass limit.
        bool tooLong = size > 0 && output.size() >= size;
        if (tooLong) {
            reportAt(nlcode::bufferOverflow, output);
            status = nlcode::bufferOverflow;
        }
        // Done before the exits below, because out is taken from input.
        input = output;
        if (tooLong || !substituted || st.selfReference)
            break;
        if (pass + 1 >= kMostPasses) {
            reportAt(nlcode::missingAttribute, templ);
            status = nlcode::missingAttribute;
            break;
        }
    }
    out = input;
    if (size > 0 && out.size() > size - 1)
        out.resize(size - 1);
    --st.depth;
    return status;
}

} // namespace capture
