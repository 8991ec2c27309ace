/*
 * Answers questions about a flat part, its pins and its attributes, and holds a few helpers for
 * node and attribute names. Pins sit in groups whose members refer to nets, so pin lookups go
 * through the groups to the net's stored name, and detaching removes the refs from the nets again.
 * Attribute lookups search `attrs` alone, ignoring case, and take the first match. Messages are
 * logged with the part's own position, page and location.
 */
#include "capture/netlist/flat_part.h"

#include "capture/name_checks.h"
#include "capture/bus_names.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"

#include <cctype>

namespace capture {

std::string pinGroup::name() const {
    if (groupName)
        return *groupName;
    return members.empty() ? std::string() : members.front().name;
}

const std::string* pinGroup::memberName(int i) const {
    if (i < 0 || i >= static_cast<int>(members.size()))
        return nullptr;
    // A group name stands in for the member's name only when the group has a single member. The
    // pointer refers into the group, so it must not outlive a change to it.
    if (members.size() == 1 && i == 0 && groupName)
        return &*groupName;
    return &members[static_cast<size_t>(i)].name;
}

// The pin groups and the package definition are not copied, so the copy is connected to no net.
flatPart::flatPart(const flatPart& other)
    : flags(other.flags), schematicName(other.schematicName), indexText(other.indexText), kind(other.kind),
      item(other.item), parent(other.parent), x(other.x), y(other.y), page(other.page), itemId(other.itemId),
      attrs(other.attrs), extraAttrs(other.extraAttrs), implementation(other.implementation), path(other.path),
      location(other.location), run(other.run) {}

std::optional<std::string> flatPart::attribute(const std::string& name) const {
    for (const flatAttr& a : attrs)
        if (sameName(a.name, name)) {
            // A blank value counts as none and ends the search, although hasAttribute still
            // reports the name as present.
            if (a.value && isNonBlank(*a.value))
                return a.value;
            return std::nullopt;
        }
    return std::nullopt;
}

int flatPart::setAttribute(const std::string& name, const std::string& value) {
    for (flatAttr& a : attrs)
        if (sameName(a.name, name)) {
            a.value = value;
            return 0;
        }
    // A name that is not present is not added; the 1 tells the caller so.
    return 1;
}

bool flatPart::hasAttribute(const std::string& name) const {
    for (const flatAttr& a : attrs)
        if (sameName(a.name, name))
            return true;
    return false;
}

bool flatPart::isFpgaPart(const char* implementationName) const {
    if (implementationName)
        return isXilinxLibraryName(implementationName) != 0;
    auto impl = attribute("IMPL");
    return impl && isXilinxLibraryName(impl->c_str()) != 0;
}

bool flatPart::lacksIpin(const std::string& pinName) const {
    // For pin "CLK" this looks for an attribute named "ipin(CLK)".
    std::string want = "ipin(" + pinName + ")";
    return !hasAttribute(want);
}

// `index` is the member position tried in every group. The first match ends the search, even if
// that pin has no net.
std::optional<std::string> flatPart::netNameOfPin(const std::string& name, int index) const {
    for (const pinGroup& g : groups) {
        const std::string* m = g.memberName(index);
        if (m && compareMemberNames(m->c_str(), name.c_str()) == 0) {
            const memberPin& mp = g.members[static_cast<size_t>(index)];
            if (mp.ref && mp.ref->net)
                return mp.ref->net->storedName();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int flatPart::groupSizeOfPin(const std::string& name, std::string& out) const {
    std::string want = spellOutNameSymbols(copyWithoutBrackets(name));
    for (const pinGroup& g : groups)
        for (const memberPin& m : g.members)
            if (sameName(m.name, want)) {
                // Leaves the inner loop only; the remaining groups are still searched for a
                // connected pin of that name.
                if (!m.ref || !m.ref->net)
                    break;
                // Appends to `out` instead of replacing it: a pin in a group of 8 adds "8".
                out += std::to_string(g.members.size());
                return 0;
            }
    return nlcode::noSuchPin;
}

// The second white-space-separated token of a location text, as it stands; double quotes group
// characters.
static std::string secondLocationToken(const std::string& text) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    // From `a "b c"/d e` the second token is `"b c"/d`: the blank inside the quotes does not end
    // it.
    auto token = [&] {
        std::string out;
        bool quoted = false;
        while (i < text.size() && (quoted || !std::isspace(static_cast<unsigned char>(text[i])))) {
            // The quotes stay in the copy: the instance path is a target path, whose block
            // names are quoted.
            if (text[i] == '"')
                quoted = !quoted;
            out += text[i];
            ++i;
        }
        return out;
    };
    skipBlanks();
    // The first token is read only to step past it.
    token();
    skipBlanks();
    return token();
}

std::string flatPart::locationText() const {
    std::string out = location ? secondLocationToken(*location) : std::string();
    // Without a location, page 2 and item 15 give "2;15:".
    return out + formatMessage("%d;%ld:", page, static_cast<long>(itemId));
}

std::vector<std::pair<std::string, char>> flatPart::pinList() const {
    std::vector<std::pair<std::string, char>> out;
    for (const pinGroup& g : groups)
        out.emplace_back(g.name(), g.erc);
    return out;
}

void detachGroupNets(pinGroup& group) {
    for (memberPin& m : group.members) {
        if (!m.ref || !m.ref->net)
            continue;
        auto& members = m.ref->net->members;
        std::erase(members, m.ref.get());
        // A net that loses its last ref is marked merged, so the next purge takes it out of the
        // list.
        if (members.empty())
            m.ref->net->flags |= netflag::merged;
        // Cleared last, because the steps above reach the net through this ref.
        m.ref->net = nullptr;
    }
}

void flatPart::detachNets() {
    for (pinGroup& g : groups)
        detachGroupNets(g);
}

void flatPart::reportAt(int id, const std::string& text, bool warning) const {
    netlistLog& log = netlistLog::instance();
    const char* where = location ? location->c_str() : nullptr;
    if (warning)
        log.warningText(id, text.c_str(), x, y, page, where);
    else
        log.reportText(id, text.c_str(), x, y, page, where);
}

flatPart* flatPartList::findByRefdes(const std::string& path, const std::string& refdes) const {
    for (const auto& p : parts)
        if (sameName(p->path, path) && sameName(p->refdes(), refdes))
            return p.get();
    return nullptr;
}

// Prefixes the text in place and returns true: "VCC" becomes "$G_VCC". Ground "0", names that
// already have the prefix and the four tie names stay as they are and return false.
bool globalNodeName(std::string& text) {
    if (text == "0" || startsWithNoCase(text, "$G_"))
        return false;
    for (const char* tie : {"$D_LO", "$D_HI", "$D_X", "$D_NC"})
        if (sameName(text, tie))
            return false;
    text = "$G_" + text;
    return true;
}

// Reads the leading name and returns its length: "W1=5" gives 2 and "W1". Null text or a first
// character that is no letter gives -1, and more than 99 characters gives -2; in both cases `name`
// is left empty.
int scanAttributeName(const char* text, std::string& name) {
    name.clear();
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!text || !isLetter(*text))
        return -1;
    size_t n = 0;
    while (text[n] && (isLetter(text[n]) || (text[n] >= '0' && text[n] <= '9') || text[n] == '_' || text[n] == '$'))
        ++n;
    if (n > 99)
        return -2;
    name.assign(text, n);
    return static_cast<int>(n);
}

bool isNetNameChar(char c) {
    // isalnum needs a non-negative value, and a plain char may be negative.
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || (c && std::string_view("$_*/%-+").find(c) != std::string_view::npos);
}

} // namespace capture
