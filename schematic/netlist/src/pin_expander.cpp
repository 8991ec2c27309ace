// Pin references of expanded templates: '%' and a pin name becomes the node name of the pin's net,
// with the line's pin map (pin=node pairs) for cross-probing and alias files. The working text
// of a part's lines holds at most kPinWorkCapacity - 1 characters; a longer one is reported
// (2408) and cut, never written past.

#include "capture/netlist/flat_part.h"
#include "capture/name_stepping.h"
#include "capture/name_checks.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace capture {

namespace {

constexpr size_t kPinWorkCapacity = 2048;
// In "%A,%B" the comma ends the first name and the '%' the second reference's predecessor, so
// neither needs a space after it. The terminator is not part of the name and is read again as
// ordinary text.
constexpr std::string_view kPinTerminators = " \t\n%,)]";

// The null character needs its own test: a string_view made from a literal leaves out the
// terminating null, so find would not match it.
bool isPinTerminator(char c) { return c == '\0' || kPinTerminators.find(c) != std::string_view::npos; }

// Narrower than isNetNameChar's role outside braces: in an expression an operator such as '*' has
// to end a name. The cast keeps isalnum defined for negative char values.
bool isBraceNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// A template of more than one device line: a line feed that does not continue the line with '+'.
bool hasSeveralDeviceLines(const std::string& text) {
    // Stops one short of the end, so a line feed that closes the text does not count: "a\n" and
    // "a\n+ b" give false, "a\nb" gives true.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\n' && text[i + 1] != '+' && i + 1 < text.size())
            return true;
    return false;
}

// Returns the first match in group order, or null. Members without a net are passed over, so
// callers see an unconnected pin just as they see an unknown one. A returned member therefore has
// both ref and ref->net, which expandPinList relies on. groupOut is written only on a match, and
// both pointers point into part.groups.
const memberPin* findMemberWithNet(const flatPart& part, const std::string& name, const pinGroup** groupOut) {
    std::string want = spellOutNameSymbols(copyWithoutBrackets(name));
    for (const pinGroup& g : part.groups)
        for (const memberPin& m : g.members)
            if (m.ref && m.ref->net && sameName(m.name, want)) {
                if (groupOut)
                    *groupOut = &g;
                return &m;
            }
    return nullptr;
}

} // namespace

// Tells whether one of the net's own names equals a pin name of this part; pinNodeText then leaves
// the node name local. nameOut must come in empty, otherwise the answer is false, as it is for a
// part without a parent.
bool flatPart::pinNamedNet(const flatNet& net, std::string& nameOut) const {
    if (!parent || !nameOut.empty())
        return false;
    std::vector<const std::string*> pinNames;
    for (const pinGroup& g : groups)
        if (!hierarchicalFormat() || lacksIpin(g.name()))
            for (const memberPin& m : g.members)
                pinNames.push_back(&m.name);
    // Global names are compared before labels, so a global name wins when both match a pin.
    for (const auto* list : {&net.globalNames, &net.labels})
        for (const std::string& n : *list)
            for (const std::string* p : pinNames)
                if (sameName(n, *p)) {
                    nameOut = n;
                    return true;
                }
    return false;
}

// Appends the node name to line and returns 0 or an nlcode. The text is appended even when a name
// is illegal, but the pin map and the lists get an entry only while the result is 0, so these stay
// in step with each other.
int flatPart::pinNodeText(const std::string& pinName, const netRef* ref, std::string& line, std::string* pinMap,
                          pinLists* lists, bool recordAlways) const {
    int result = 0;
    std::string node = ref ? ref->netName() : std::string("???");
    const flatNet* net = ref ? ref->net : nullptr;
    if (net && (net->flags & netflag::pldPins) && !net->isBoundary() &&
        !(net->flags & (netflag::tiedHi | netflag::tiedLo)))
        node = "X$UPL." + node;
    node = copyWithoutBrackets(dotsToUnderscores(node));
    if (illegalNameCheck(node))
        result = nlcode::illegalNetName;

    // Three outcomes for a pin that has lacksIpin false. With localizeHiddenPins set, the part's
    // path is put in front of the node, except in run kinds 1 and 7 of a hierarchical format,
    // where the name stays as it is. Without the setting, the name goes through globalNodeName
    // unless the net is named after a pin of this part.
    bool ipin = !lacksIpin(pinName);
    if (ipin || (net && (net->flags & netflag::preferred))) {
        bool simulatorHierarchy = hierarchicalFormat() && (runKind() == 1 || runKind() == 7);
        bool localize = run && run->localizeHiddenPins;
        std::string named;
        if (!simulatorHierarchy && localize && ipin)
            node = dotsToUnderscores(path) + node;
        else if (!(net && pinNamedNet(*net, named)) && (!ipin || !localize))
            globalNodeName(node);
    }
    line += node;
    // The map takes the spelled-out pin name, the lists the name as it stands in the part. Without
    // a pin map the lists are filled only on request through recordAlways.
    if (result == 0 && pinMap) {
        std::string spelled = spellOutNameSymbols(pinName);
        if (illegalNameCheck(spelled))
            return nlcode::illegalPinName;
        *pinMap += spelled + "=" + node + " ";
        if (lists) {
            lists->pinNames.push_back(pinName);
            lists->nodeNames.push_back(node);
        }
    } else if (result == 0 && lists && recordAlways) {
        lists->pinNames.push_back(pinName);
        lists->nodeNames.push_back(node);
    }
    return result;
}

// Works in two stages: pin references are replaced into work, then braced expressions are
// translated from work into line. A missing pin, an illegal name or an overflow returns before
// line is touched, whereas pinMap and lists are cleared at the start and may then hold entries of
// the pins already done.
int flatPart::expandPinList(const std::string& expanded, std::string& line, std::string& pinMap,
                            std::string* elementName, std::string* hierName, pinLists* lists, const netList* nets,
                            const flatPartList* parts) const {
    if (lists) {
        lists->pinNames.clear();
        lists->nodeNames.clear();
    }
    pinMap.clear();
    std::string work;
    bool overflow = false;
    // A piece goes in whole or not at all. With 2000 characters in work, 47 more fit and 48 do
    // not. After the first refusal later pieces are ignored even if short, so the text has no gap
    // in its middle and the overflow is reported once.
    auto put = [&](std::string_view text) {
        if (overflow)
            return;
        if (work.size() + text.size() > kPinWorkCapacity - 1) {
            overflow = true;
            reportAt(nlcode::bufferOverflow, work);
            return;
        }
        work += text;
    };
    std::string refdesText = refdes();
    bool severalLines = hasSeveralDeviceLines(expanded);
    size_t lastPinNameLength = 0;
    size_t i = 0;
    bool pinMapMode = false;

    // Hands the code back so that the caller can report and return in one statement.
    auto failPin = [&](int code, const std::string& what) {
        std::string text = code == nlcode::illegalNetName
                               ? formatMessage("Part %s: has illegal Zuduzi net name '%s'  ", refdesText.c_str(), what.c_str())
                               : formatMessage("Part %s: has illegal Zuduzi pin name '%s'  ", refdesText.c_str(), what.c_str());
        reportAt(code, text);
        return code;
    };

    // One turn handles one device line with its '+' continuations. An empty first word is fine,
    // since the inner loop then consumes at least one character.
    while (i < expanded.size()) {
        // The first word of a line, padded to the width of the last pin name.
        size_t wordEnd = i;
        while (wordEnd < expanded.size() && expanded[wordEnd] != '%' &&
               !std::isspace(static_cast<unsigned char>(expanded[wordEnd])))
            ++wordEnd;
        std::string word = expanded.substr(i, wordEnd - i);
        std::string written = makeSimulatorNodeName(word);
        put(written);
        // A last name of three characters gives five spaces, one of eight or more gives one. The
        // first line has no earlier pin and gets eight. The length is carried over from the line
        // before and includes the '*' of a group reference.
        put(std::string(lastPinNameLength < 8 ? 8 - lastPinNameLength : 1, ' '));
        // expandTemplate writes '!' for '^', so "X^@REFDES" of a part U1 with an empty path
        // arrives as "X!U1". The part after the '!' then becomes the hierarchical name and opens
        // the map entry, "U1(". With several such lines the last one sets elementName and
        // hierName.
        size_t bang = word.find('!');
        pinMapMode = bang != std::string::npos;
        if (pinMapMode) {
            std::string after = word.substr(bang + 1);
            pinMap += formatMessage("%4s  %4s(", written.c_str(), after.c_str());
            if (elementName)
                *elementName = written;
            if (hierName)
                *hierName = after;
        } else if (severalLines && hierName) {
            *hierName = path + refdesText;
        }
        // Lines with a '!' fill the lists along with the pin map. Other lines do so only in a
        // template of several device lines; a single line without '!' leaves the lists empty.
        bool recordAlways = !pinMapMode && severalLines;
        i = wordEnd;

        int braces = 0;
        bool bangRun = false;
        while (i < expanded.size()) {
            char c = expanded[i];
            // A line feed before '+' falls through and is copied like other text, so the
            // continuation stays in the same map entry.
            if (c == '\n' && !(i + 1 < expanded.size() && expanded[i + 1] == '+')) {
                if (pinMapMode)
                    pinMap += ")\n";
                put("\n");
                ++i;
                break;
            }
            if (c == '%') {
                // "%%" stands for one percent sign and must be tested before a name is read, since
                // '%' is also a terminator.
                if (i + 1 < expanded.size() && expanded[i + 1] == '%') {
                    put("%");
                    i += 2;
                    continue;
                }
                // "%D" asks for a pin's node, "%*D" for the nodes of its whole group and "%#D" for
                // the group's size. For "%*D" name is "*D" and bareName "D".
                size_t j = i + 1;
                bool sizeOf = j < expanded.size() && expanded[j] == '#';
                if (sizeOf)
                    ++j;
                bool whole = j < expanded.size() && expanded[j] == '*';
                size_t nameStart = j;
                if (whole)
                    ++j;
                while (j < expanded.size() && !isPinTerminator(expanded[j]))
                    ++j;
                std::string name = expanded.substr(nameStart, j - nameStart);
                std::string bareName = whole ? name.substr(1) : name;
                lastPinNameLength = name.size();
                i = j;
                if (sizeOf) {
                    std::string count;
                    if (groupSizeOfPin(bareName, count) != 0) {
                        reportAt(nlcode::noSuchPin,
                                 formatMessage("Part %s: no such pin \"%s\"", refdesText.c_str(), name.c_str()));
                        return nlcode::noSuchPin;
                    }
                    put(count);
                    continue;
                }
                // Set together with each match, so group can be dereferenced below once member is
                // known not to be null.
                const pinGroup* group = nullptr;
                const memberPin* member = findMemberWithNet(*this, whole ? name : bareName, &group);
                if (!member && whole) {
                    // '*' names the whole group by its base: the members are numbered from it.
                    char first[256];
                    if (numberedStarName(name.c_str(), 0, first, sizeof first))
                        member = findMemberWithNet(*this, first, &group);
                }
                if (!member) {
                    reportAt(nlcode::noSuchPin,
                             formatMessage("Part %s: no such pin \"%s\"", refdesText.c_str(), name.c_str()));
                    return nlcode::noSuchPin;
                }
                // Collected apart from work, so that the nodes of a group are written together or,
                // on overflow, not at all.
                std::string nodes;
                int r = 0;
                if (whole) {
                    for (size_t k = 0; k < group->members.size() && r == 0; ++k) {
                        if (k)
                            nodes += ' ';
                        r = pinNodeText(group->members[k].name, group->members[k].ref.get(), nodes,
                                        pinMapMode ? &pinMap : nullptr, lists, recordAlways);
                    }
                } else {
                    r = pinNodeText(member->name, member->ref.get(), nodes, pinMapMode ? &pinMap : nullptr, lists,
                                    recordAlways);
                }
                if (r)
                    return failPin(r, r == nlcode::illegalNetName ? member->ref->netName() : member->name);
                put(nodes);
                continue;
            }
            if (c == '{')
                ++braces;
            else if (c == '}' && braces > 0)
                --braces;
            // A '!' later in the line becomes '_', and so do the dots of the name right after it.
            // "{!A.B*2.5}" comes out as "{_A_B*2.5}": the '*' ends the run, so the decimal point
            // is kept.
            if (c == '!') {
                bangRun = true;
                put("_");
                ++i;
                continue;
            }
            if (bangRun) {
                bool keep = braces > 0 ? (isBraceNameChar(c) || c == '.') : (isNetNameChar(c) || c == '.');
                if (!keep)
                    bangRun = false;
                else if (c == '.') {
                    put("_");
                    ++i;
                    continue;
                }
            }
            put(std::string_view(&c, 1));
            ++i;
        }
        // Tested only once the line has been read to its end. An unknown pin or illegal name later
        // on the same line is thus still found, and its code is returned instead of the overflow.
        if (overflow)
            return nlcode::bufferOverflow;
    }
    if (pinMapMode)
        pinMap += ")";

    // Expressions in braces: the inside of each is rewritten from '{' to the last '}'.
    line.clear();
    size_t k = 0;
    while (k < work.size()) {
        if (work[k] != '{') {
            line += work[k++];
            continue;
        }
        // A position before k means that no '}' follows this '{'. Both position tests come before
        // the substr, which would otherwise get a wrong length. On failure line keeps the text up
        // to the brace.
        size_t close = work.rfind('}');
        std::string translated;
        if (close == std::string::npos || close < k ||
            translateExpression(work.substr(k + 1, close - k - 1), translated, nets, parts) != 0) {
            reportAt(nlcode::templateSyntax, "expression");
            return nlcode::templateSyntax;
        }
        line += '{';
        line += translated;
        line += '}';
        // Continues behind the closing brace, so translated text is not scanned again.
        k = close + 1;
    }
    return 0;
}

// Builds a template from the part's own pins and sends it through the same two steps as a written
// one, expandTemplate and then expandPinList. In run kind 6 and in hierarchical formats only
// groups for which lacksIpin holds take part.
int flatPart::expandDefaultTemplate(std::string& result, const std::string& extra, std::string* elementName,
                                    std::string* hierName, pinLists* lists, const std::string& parameterList) const {
    bool allGroups = runKind() != 6 && !hierarchicalFormat();
    std::vector<std::string> names;
    for (const pinGroup& g : groups) {
        if (!allGroups && !lacksIpin(g.name()))
            continue;
        for (const memberPin& m : g.members) {
            if (m.name == "0")
                continue;
            // Insertion into a sorted list: the new name goes before the first one that sorts
            // after it, so equal names stay in pin order and duplicates are kept. Without sortPins
            // the comparison is by character with case ignored, which puts A10 before A2.
            auto at = std::find_if(names.begin(), names.end(), [&](const std::string& have) {
                if (run && run->sortPins)
                    return naturalCompare(have.c_str(), m.name.c_str()) > 0;
                return std::lexicographical_compare(
                    m.name.begin(), m.name.end(), have.begin(), have.end(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
                    });
            });
            names.insert(at, m.name);
        }
    }
    // Pins A and B give "X^@REFDES  %A %B". expandTemplate resolves the '^' and the attribute but
    // copies the '%' references, which are left for expandPinList.
    std::string templ = "X^@REFDES ";
    for (const std::string& n : names)
        templ += " %" + n;
    if (!extra.empty())
        templ += " " + extra;
    if ((runKind() == 6 || hierarchicalFormat()) && !parameterList.empty())
        templ += " " + parameterList;
    std::string expanded;
    int status = expandTemplate(templ, expanded, 4096, nullptr, nullptr);
    std::string pinMap;
    // Runs even when the first step failed, so result is still filled where possible; the first
    // step's code takes precedence in the return value. The pin map is dropped here, but the lists
    // are filled along with it.
    int r = expandPinList(expanded, result, pinMap, elementName, hierName, lists);
    return status ? status : r;
}

// Writes a part as one block without using its template. U1 with an empty path and pin A on net N1
// gives "_   U1(A=N1 )". An illegal pin name is reported and sets the result, but the line is
// still completed with all pins.
int flatPart::deviceBlockLine(std::string& line, bool keepNames, std::string* elementName, std::string* hierName,
                              pinLists* lists) const {
    const bool pldPart = (flags & partflag::pld) != 0;
    const bool fpgaPart = (flags & partflag::fpga) != 0;
    const std::string name = path + refdes();
    line = (pldPart ? "_UPL" : "_") + std::string("   ") + name + "(";
    if (hierName)
        *hierName = name;
    if (elementName)
        *elementName = pldPart ? "_UPL" : "_";
    int result = 0;
    for (const pinGroup& g : groups)
        for (const memberPin& m : g.members) {
            const flatNet* net = m.ref ? static_cast<const flatNet*>(m.ref->net) : nullptr;
            std::string node;
            // A net that is not null implies that m.ref is not null either, so generatedName can
            // be called without another test.
            if (fpgaPart && net && !net->isBoundary())
                node = (net->flags & netflag::noConnect) ? std::string("$D_NC") : m.ref->generatedName();
            else
                node = m.ref ? m.ref->netName() : std::string("???");
            node = copyWithoutBrackets(dotsToUnderscores(node));
            if (net && !net->isBoundary()) {
                if (fpgaPart && !pldPart && !keepNames) {
                    // Comes after dotsToUnderscores, so the dot put in here survives. Only the
                    // first slash changes: "A/B/C" becomes "X_A.B/C".
                    node = "X_" + node;
                    if (size_t slash = node.find('/'); slash != std::string::npos)
                        node[slash] = '.';
                } else if (pldPart && (net->flags & netflag::pldPins) &&
                           !(net->flags & (netflag::tiedHi | netflag::tiedLo))) {
                    // Added after the clean-up as well, which keeps the dot of the prefix.
                    node = "X$UPL." + node;
                }
            }
            if (illegalNameCheck(m.name)) {
                reportAt(nlcode::illegalPinName, formatMessage("Part %s: has illegal Zuduzi pin name '%s'  ",
                                                               refdes().c_str(), m.name.c_str()));
                result = nlcode::illegalPinName;
            }
            if (hierarchicalFormat() && net && (net->flags & netflag::preferred))
                globalNodeName(node);
            line += m.name + "=" + node + " ";
            if (lists) {
                lists->pinNames.push_back(m.name);
                lists->nodeNames.push_back(node);
            }
        }
    line += ")";
    return result;
}

// The state machine over an expression: V(name) and I(name) references are rewritten.
int flatPart::translateExpression(const std::string& expression, std::string& out, const netList* nets,
                                  const flatPartList* parts) const {
    out.clear();
    // States: 0 copies plain text, 1 follows a V or I, 2 awaits a name after '(' or ',', 3 follows
    // a leading quote, 4 is inside a name, 5 copies up to ')', 6 is inside double quotes.
    // "V(N1)+2" goes 0, 1, 2, 4 and back to 0 at ')', where emit has replaced N1.
    int state = 0;
    bool voltage = false;
    std::string name;
    auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '#' || c == '$' || c == '[' || c == ']' || c == '_';
    };
    // Replaces the collected name. A leading quote is removed and means that the name is looked up
    // without this part's path. If nothing is found, or no list was passed, the name goes out as
    // written, without the path.
    auto emit = [&]() {
        std::string node = name;
        bool top = !node.empty() && node[0] == '\'';
        if (top)
            node.erase(0, 1);
        std::string prefix = top ? std::string() : path;
        if (voltage) {
            const flatNet* found = nullptr;
            if (nets) {
                // The name under this part's path is tried first, so a local net hides one of the
                // same name without the path.
                for (const std::string& candidate : {prefix + node, node}) {
                    // forEachLive goes on after a hit, so the test of found is what keeps the
                    // first match.
                    nets->forEachLive([&](const flatNet& n) {
                        if (!found && (n.hasGlobalName(candidate) || n.hasLabel(candidate)))
                            found = &n;
                    });
                    if (found)
                        break;
                }
            }
            if (found)
                node = found->storedName();
        } else if (parts) {
            // A current refers to a part, not a net. Its name becomes the first word of that
            // part's TEMPLATE, expanded with the part's path and refdes.
            const flatPart* p = parts->findByRefdes(prefix, node);
            if (!p)
                p = parts->findByRefdes("", node);
            if (p) {
                std::string first = p->attribute("TEMPLATE").value_or("");
                first = first.substr(0, first.find_first_of(" \t"));
                char buffer[1024];
                std::string pathPrefix = "_" + p->path;
                expandRefdesTemplate(pathPrefix.c_str(), first.c_str(), p->refdes().c_str(), buffer, sizeof buffer);
                node = buffer;
            }
        }
        out += dotsToUnderscores(node);
        name.clear();
    };
    // Runs one step past the end, where c is '\0', so that each state decides about the end
    // itself: fine in 0 and 1, an error inside a reference or a quoted string.
    for (size_t i = 0;; ++i) {
        char c = i < expression.size() ? expression[i] : '\0';
        bool end = c == '\0';
        bool vi = c == 'V' || c == 'v' || c == 'I' || c == 'i';
        switch (state) {
        case 0:
            if (end)
                return 0;
            out += c;
            if (vi) {
                voltage = c == 'V' || c == 'v';
                state = 1;
            } else if (c == '"')
                state = 6;
            break;
        case 1:
            if (end)
                return 0;
            out += c;
            state = c == '(' ? 2 : 0;
            break;
        case 2:
            if (end || c == ',')
                return -1;
            if (c == '\'') {
                name = "'";
                state = 3;
            } else if (nameChar(c) || vi) {
                name = std::string(1, c);
                state = 4;
            } else {
                out += c;
                state = c == '(' ? 5 : c == ')' ? 0 : 2;
            }
            break;
        case 3:
        case 4:
            if (end)
                return -1;
            if (c == '\'' && state == 3) {
                name += c;
                state = 4;
            } else if (nameChar(c) || vi) {
                name += c;
                state = 4;
            } else {
                emit();
                out += c;
                // A comma leads to another name, so both names of "V(A,B)" are replaced.
                state = c == ',' ? 2 : c == ')' ? 0 : 5;
            }
            break;
        case 5:
            if (end)
                return -1;
            out += c;
            if (c == ')')
                state = 0;
            break;
        case 6:
            if (end)
                return -1;
            out += c;
            if (c == '"')
                state = 0;
            break;
        }
    }
}

} // namespace capture
