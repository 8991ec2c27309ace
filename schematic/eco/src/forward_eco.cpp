// Forward ECOs: the changes between two layout netlists, and a forward ECO carried into the
// layout netlist text a board was last updated from.
#include "capture/eco/forward_eco.h"
#include "capture/eco/eco_kinds.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

namespace capture {
namespace {

std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper() is undefined for negative values,
    // which a plain char above 127 may have.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string str(const char* s) {
    return s ? s : "";
}

// "NAME" or NAME at the start of s (after blanks); s moves past it.
std::string takeWord(std::string_view& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    std::string out;
    if (!s.empty() && s.front() == '"') {
        // A quoted word may hold blanks: from "NAND 2" X it returns NAND 2 and leaves the blank
        // and X. Without a closing quote the word runs to the end of the line.
        size_t end = s.find('"', 1);
        out = std::string(s.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
        s.remove_prefix(end == std::string_view::npos ? s.size() : end + 1);
        return out;
    }
    // At the end of the line the result is an empty string, which the pin loops take as their
    // stop.
    size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])))
        ++end;
    out = std::string(s.substr(0, end));
    s.remove_prefix(end);
    return out;
}

// The word must be followed by a blank or the line's end, so *NET does not match a line starting
// with *NETS.
bool startsWord(const std::string& line, const char* word) {
    size_t n = std::char_traits<char>::length(word);
    return line.compare(0, n, word) == 0 &&
           (line.size() == n || std::isspace(static_cast<unsigned char>(line[n])));
}

std::string pinRef(const std::string& pin) {
    // Without a dot find() gives npos, and the whole text is returned.
    return pin.substr(0, pin.find('.'));
}

// setFootprint() puts groups 1 and 2 back and replaces group 3, so the blank before the word and
// the choice between SYMBOL and FOOTPRINT survive.
const std::regex symbolWord(R"((^|\s)(SYMBOL|FOOTPRINT)=(\S+))");
// Group 2 keeps its quotes, so it can be written back as it stands.
const std::regex packageWord(R"((^|\s)PACKAGE=("[^"]*"|\S+))");

} // namespace

// Returns the error code so that a caller can record the reason and leave in one statement.
int ecoNetlistText::fail(const std::string& why) {
    error_ = why;
    return ecoerr::cannotApply;
}

// The lines pass through three stages: the head up to and including *COMP, the body, and from *END
// a tail copied as it stands. What is not understood is kept too, so that text() can write it
// back.
int ecoNetlistText::parse(const std::string& content) {
    *this = ecoNetlistText();
    std::istringstream in(content);
    enum { head, body, tail } where = head;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (where == head) {
            head_.push_back(line);
            if (startsWord(line, "*SYMBOL")) {
                // The first word after *SYMBOL is the number that component lines refer to, the
                // second the footprint's name.
                std::string_view rest(line);
                rest.remove_prefix(7);
                std::string number = takeWord(rest);
                footprints_[number] = upper(takeWord(rest));
            }
            if (startsWord(line, "*PACKAGE")) {
                std::string_view rest(line);
                rest.remove_prefix(8);
                // The first word is skipped; only the package name in second place is kept, for
                // packageOf() to look up.
                takeWord(rest);
                packages_.insert(upper(takeWord(rest)));
            }
            if (startsWord(line, "*COMP")) {
                // More text after *COMP on its own line marks the one-line form. The whole content
                // is then read again from its start by parseOneLine().
                if (line.find_first_not_of(" \t", 5) != std::string::npos) {
                    if (const int result = parseOneLine(content)) {
                        // The reason is moved out first, because the reset on the next line clears
                        // error_ as well.
                        std::string why = std::move(error_);
                        *this = ecoNetlistText(); // nothing half read
                        return fail(why);
                    }
                    return 0;
                }
                where = body;
            }
            continue;
        }
        if (where == tail || startsWord(line, "*END")) {
            where = tail;
            tail_.push_back(line);
            continue;
        }
        if (startsWord(line, "*NET")) {
            std::string_view rest(line);
            rest.remove_prefix(4);
            netBlock net;
            net.name = upper(takeWord(rest));
            // Whatever follows the name is stored untouched, with its leading blank, and text()
            // appends it after the quoted name.
            net.settings = std::string(rest);
            nets_.push_back(std::move(net));
        } else if (startsWord(line, "*SEG")) {
            return fail("segment nets (*SEG) are not carried by forward ECOs");
        } else if (!line.empty() && line[0] == '*') {
            attrs_.push_back(line);
        } else if (!nets_.empty()) {
            // Once a net has been opened, a line without a star lists pins for the latest net;
            // before that it is a component.
            std::string_view rest(line);
            for (std::string pin = takeWord(rest); !pin.empty(); pin = takeWord(rest))
                nets_.back().pins.push_back(upper(pin));
        } else if (line.find_first_not_of(" \t") != std::string::npos) {
            std::string_view rest(line);
            compLine c;
            c.ref = upper(takeWord(rest));
            c.compType = upper(takeWord(rest));
            // Kept word for word with its leading blank, since later changes replace single words
            // inside it and leave the others alone.
            c.rest = std::string(rest);
            std::smatch m;
            if (std::regex_search(c.rest, m, symbolWord))
                c.footprintNumber = m[3];
            comps_.push_back(std::move(c));
        }
    }
    if (where == head)
        return fail("the netlist has no *COMP section");
    return 0;
}

// Components as `*COMP REF "TYPE" Footprint="NAME"`, nets declared by `*NET "NAME"` and their
// pins on a second `*NET "NAME"  REF."PIN" ...` line.
int ecoNetlistText::parseOneLine(const std::string& content) {
    *this = ecoNetlistText();
    // This form may write Footprint= in any case, hence icase; the value may be quoted.
    static const std::regex footprintWord(R"((^|\s)FOOTPRINT=("[^"]*"|\S+))", std::regex::icase);
    std::istringstream in(content);
    int lineNumber = 0;
    bool ended = false;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto at = [&](const std::string& why) {
            return fail("line " + std::to_string(lineNumber) + ": " + why);
        };
        if (startsWord(line, "*END")) {
            ended = true;
            break;
        }
        std::string_view rest(line);
        if (startsWord(line, "*COMP")) {
            rest.remove_prefix(5);
            compLine c;
            c.ref = upper(takeWord(rest));
            c.compType = upper(takeWord(rest));
            c.rest = std::string(rest);
            std::smatch m;
            if (!std::regex_search(c.rest, m, footprintWord))
                return at("component " + c.ref + " without a footprint");
            std::string_view fp(m[2].first, m[2].second);
            c.footprintNumber = upper(takeWord(fp)); // a name: the form has no symbol table
            if (c.ref.empty() || c.compType.empty() || c.footprintNumber.empty())
                return at("a component line without its designator, type or footprint");
            if (findComp(c.ref))
                return at("component " + c.ref + " stands twice");
            comps_.push_back(std::move(c));
        } else if (startsWord(line, "*NET")) {
            rest.remove_prefix(4);
            const std::string name = upper(takeWord(rest));
            if (name.empty())
                return at("a net without a name");
            netBlock* net = findNet(name);
            // A net's declaration and its pin line share one block. *NET "GND" followed by *NET
            // "GND" U1."7" gives one net GND with the pin U1.7.
            if (!net) {
                nets_.push_back({name, "", {}});
                net = &nets_.back();
            }
            for (std::string pin = takeWord(rest); !pin.empty(); pin = takeWord(rest)) {
                // The quotes stand inside the word, as in U1."7", where takeWord() leaves them.
                std::erase(pin, '"');
                // The search for a dot comes first, which also keeps front() and back() from being
                // called on an empty string.
                if (pin.find('.') == std::string::npos || pin.front() == '.' || pin.back() == '.')
                    return at("pin " + pin + " of net " + name + " is not REF.PIN");
                net->pins.push_back(upper(pin));
            }
        }
    }
    // A text without *END is taken as cut short and refused, even if each line read so far was
    // valid.
    if (!ended)
        return fail("the netlist ends before *END");
    oneLineText_ = content;
    return 0;
}

std::string ecoNetlistText::footprintName(const std::string& number) const {
    auto it = footprints_.find(number);
    // An unknown number is returned unchanged. The one-line form depends on this, as its
    // footprintNumber already holds a name.
    return it == footprints_.end() ? number : it->second;
}

std::string ecoNetlistText::footprintNumber(const std::string& name) const {
    for (const auto& [number, fp] : footprints_)
        if (ecoNameCompare(fp.c_str(), name.c_str()) == 0)
            return number;
    // Empty means that no footprint of this name is defined, which setFootprint() turns into an
    // error.
    return {};
}

// Nets without pins are left out, and the sets drop repeated pins, so that writeForwardChanges()
// compares only real connections.
ecoNetlist ecoNetlistText::netlist() const {
    ecoNetlist out;
    for (const auto& c : comps_)
        out.parts[c.ref] = {c.compType, footprintName(c.footprintNumber)};
    for (const auto& n : nets_)
        if (!n.pins.empty())
            out.nets[n.name].insert(n.pins.begin(), n.pins.end());
    return out;
}

// The pointer leads into comps_ and is invalid once a component is added or erased; the same holds
// for findNet() and nets_.
ecoNetlistText::compLine* ecoNetlistText::findComp(const std::string& ref) {
    for (auto& c : comps_)
        if (ecoNameCompare(c.ref.c_str(), ref.c_str()) == 0)
            return &c;
    return nullptr;
}

ecoNetlistText::netBlock* ecoNetlistText::findNet(const std::string& name) {
    for (auto& n : nets_)
        if (ecoNameCompare(n.name.c_str(), name.c_str()) == 0)
            return &n;
    return nullptr;
}

// Frees a name for a new or renamed net. An emptied net of that name is erased, while one that
// still has pins makes the call fail. Because of the erase, pointers into nets_ must be fetched
// again afterwards.
bool ecoNetlistText::takeNetName(const std::string& name) {
    // A net whose pins have all left it is gone from the design; its name is free.
    netBlock* n = findNet(name);
    if (!n)
        return true;
    if (!n->pins.empty()) {
        error_ = "net " + name + " is already on the board";
        return false;
    }
    nets_.erase(nets_.begin() + (n - nets_.data()));
    return true;
}

int ecoNetlistText::apply(const frsimECO& set) {
    if (oneLineForm())
        return fail("ECOs are carried into the sectioned netlist form, not the one-line form");
    // The set is applied completely or not at all: the first ECO that fails brings this copy back,
    // undoing those before it.
    ecoNetlistText before = *this;
    for (const auto& e : set.ecoList())
        if (applyOne(*e)) {
            char description[512];
            // The message is put together before the copy is restored, since that overwrites
            // error_; fail() then sets it again.
            std::string why =
                error_ +
                (e->describe(description, sizeof description) ? std::string(" (") + description + ")" : "");
            *this = std::move(before);
            return fail(why);
        }
    return 0;
}

// Returns 0 when the change is made, or 1 with the reason in error_. The netlist may be half
// changed after a 1, so the caller must restore it, as apply() does.
int ecoNetlistText::applyOne(const ecoObj& e) {
    const std::string ref = str(e.ref()), net = str(e.net());
    auto needComp = [&](const std::string& r) -> compLine* {
        compLine* c = findComp(r);
        if (!c)
            error_ = "no component " + r;
        return c;
    };
    // A type's package, from a component of that type already in the netlist.
    auto packageOf = [&](const std::string& type, std::string& out) {
        // A part of the same type comes first, because its PACKAGE value can be reused as written,
        // quotes included.
        for (const auto& c : comps_) {
            std::smatch m;
            if (ecoNameCompare(c.compType.c_str(), type.c_str()) == 0 &&
                std::regex_search(c.rest, m, packageWord)) {
                out = m[2];
                return true;
            }
        }
        // No part of the type yet: a package of the same name that the netlist defines.
        if (packages_.count(upper(type))) {
            out = "\"" + type + "\"";
            return true;
        }
        error_ = "no part of type " + type + " to take its package from";
        return false;
    };
    auto setFootprint = [&](compLine& c, const std::string& fp) {
        // ECOs carry the footprint's name, but component lines carry its number. With name DIP14
        // defined as number 12, SYMBOL=3 becomes SYMBOL=12.
        const std::string number = footprintNumber(fp);
        if (number.empty()) {
            error_ = "no footprint " + fp + " in the netlist";
            return false;
        }
        c.rest =
            std::regex_replace(c.rest, symbolWord, "$1$2=" + number, std::regex_constants::format_first_only);
        c.footprintNumber = number;
        return true;
    };
    switch (e.kind()) {
    case ecokind::groupHeader:
    case ecokind::synchronized:
        return 0;
    case ecokind::delComp: {
        if (!needComp(ref))
            return 1;
        comps_.erase(std::find_if(comps_.begin(), comps_.end(),
                                  [&](const compLine& c) { return &c == findComp(ref); }));
        // The part's pins leave every net. A net emptied this way stays in nets_, but text() does
        // not write it.
        for (auto& n : nets_)
            std::erase_if(n.pins, [&](const std::string& p) {
                return ecoNameCompare(pinRef(p).c_str(), ref.c_str()) == 0;
            });
        // The closing quote is part of the search text, so deleting U1 leaves the attributes of
        // U10 alone.
        const std::string owner = "\"Comp\" \"" + ref + "\"";
        std::erase_if(attrs_,
                      [&](const std::string& a) { return upper(a).find(upper(owner)) != std::string::npos; });
        return 0;
    }
    case ecokind::addComp: {
        // The comma expression sets error_ and then returns 1; the same form is used in the cases
        // below.
        if (findComp(ref))
            return error_ = "component " + ref + " is already on the board", 1;
        // SYMBOL=0 is only there for setFootprint() to replace. If that fails the component is not
        // added, so the 0 never reaches comps_.
        compLine c{ref, str(e.compType()), "", "", " SYMBOL=0"};
        std::string package;
        if (!packageOf(c.compType, package) || !setFootprint(c, str(e.footprint())))
            return 1;
        c.rest += " PACKAGE=" + package;
        comps_.push_back(std::move(c));
        return 0;
    }
    case ecokind::footprintChange: {
        compLine* c = needComp(ref);
        return c && setFootprint(*c, str(e.footprint())) ? 0 : 1;
    }
    case ecokind::compChange: {
        compLine* c = needComp(ref);
        std::string package;
        // Everything that can fail is done before the type and package are changed.
        if (!c || !packageOf(str(e.compType()), package) || !setFootprint(*c, str(e.footprint())))
            return 1;
        c->compType = str(e.compType());
        c->rest = std::regex_replace(c->rest, packageWord, "$1PACKAGE=" + package,
                                     std::regex_constants::format_first_only);
        return 0;
    }
    case ecokind::refRename: {
        compLine* c = needComp(ref);
        if (!c)
            return 1;
        if (findComp(str(e.ref2())))
            return error_ = "component " + str(e.ref2()) + " is already on the board", 1;
        c->ref = str(e.ref2());
        for (auto& n : nets_)
            for (auto& p : n.pins)
                if (ecoNameCompare(pinRef(p).c_str(), ref.c_str()) == 0)
                    p = c->ref + p.substr(p.find('.'));
        return 0;
    }
    case ecokind::pinSwap: {
        const std::string a = ref + "." + str(e.pin()), b = str(e.ref2()) + "." + str(e.pin2());
        if (!needComp(ref) || !needComp(str(e.ref2())))
            return 1;
        // Each pin is decided once in a single pass, so a pin just turned from a into b is not
        // turned back.
        for (auto& n : nets_)
            for (auto& p : n.pins)
                p = p == a ? b : p == b ? a : p;
        return 0;
    }
    case ecokind::netRename: {
        netBlock* n = findNet(net);
        if (!n)
            return error_ = "no net " + net, 1;
        // This test must come before takeNetName(), which would find the net itself and either
        // refuse the name or erase the net.
        if (ecoNameCompare(net.c_str(), e.net2()) == 0)
            return 0;
        if (!takeNetName(str(e.net2())))
            return 1;
        // Looked up again, because takeNetName() may have erased a block and shifted the others,
        // leaving n pointing at the wrong one.
        findNet(net)->name = str(e.net2());
        return 0;
    }
    case ecokind::addNet:
        if (!takeNetName(net))
            return 1;
        // The net starts without pins and appears in text() only once a later ECO has joined a pin
        // to it.
        nets_.push_back({net, "", {}});
        return 0;
    case ecokind::addPinToNet:
    case ecokind::delPinFromNet: {
        netBlock* n = findNet(net);
        if (!n)
            return error_ = "no net " + net, 1;
        if (!needComp(ref))
            return 1;
        const std::string pin = ref + "." + str(e.pin());
        auto at = std::find(n->pins.begin(), n->pins.end(), pin);
        // Adding a pin that is already on the net counts as done, but deleting one that is not
        // there is an error.
        if (e.kind() == ecokind::addPinToNet) {
            if (at == n->pins.end())
                n->pins.push_back(pin);
            return 0;
        }
        if (at == n->pins.end())
            return error_ = "pin " + pin + " is not on net " + net, 1;
        n->pins.erase(at);
        return 0;
    }
    // Kinds without a case, such as attribute changes, end here, and one of them makes apply()
    // refuse the whole set.
    default:
        error_ = "this change is not carried into the layout netlist";
        return 1;
    }
}

std::string ecoNetlistText::text() const {
    // This form is never changed by apply(), so the text read is returned as it was.
    if (oneLineForm())
        return oneLineText_;
    std::string out;
    for (const auto& l : head_)
        out += l + "\n";
    for (const auto& c : comps_)
        out += c.ref + " \"" + c.compType + "\"" + c.rest + "\n";
    for (const auto& a : attrs_)
        out += a + "\n";
    for (const auto& n : nets_) {
        // A net left without pins is not part of the design any more.
        if (n.pins.empty())
            continue;
        out += "*NET \"" + n.name + "\"" + n.settings + "\n";
        // Eight pins go on a line, and the last pin always ends its line: ten pins give lines of
        // eight and two, and eight pins give one line with no empty one after it.
        for (size_t i = 0; i < n.pins.size(); ++i)
            out += n.pins[i] + (i + 1 == n.pins.size() || i % 8 == 7 ? "\n" : " ");
    }
    for (const auto& l : tail_)
        out += l + "\n";
    return out;
}

// A single footprint or component type change in the set is enough for the switch; otherwise the
// result is empty.
std::string ecoEditorSwitches(const frsimECO& set) {
    for (const auto& e : set.ecoList())
        if (e->kind() == ecokind::footprintChange || e->kind() == ecokind::compChange)
            return "-v";
    return "";
}

int writeForwardChanges(const ecoNetlist& before, const ecoNetlist& after, frsimECOWriter& w) {
    // The writer may already hold ECOs, so the result counts only those added from here on.
    const size_t start = w.ecoList().size();
    for (const auto& [ref, p] : before.parts) {
        auto it = after.parts.find(ref);
        if (it == after.parts.end()) {
            w.deleteComponent(ref.c_str());
        } else if (upper(it->second.compType) != upper(p.compType)) {
            // A type change also carries the new footprint, so a part with both changed gives one
            // ECO, not two.
            w.changeComponent(ref.c_str(), it->second.compType.c_str(), it->second.footprint.c_str());
        } else if (upper(it->second.footprint) != upper(p.footprint)) {
            w.changeFootprint(ref.c_str(), it->second.footprint.c_str(), it->second.compType.c_str());
        }
    }
    // Parts are matched by designator alone, so a renamed part comes out as a deletion and an
    // addition. Additions are written before any pin ECO, since applyOne() needs the part to exist
    // when a pin joins a net.
    for (const auto& [ref, p] : after.parts)
        if (!before.parts.count(ref))
            w.addComponent(p.compType.c_str(), p.footprint.c_str(), ref.c_str());

    // Nets: the same name, else the unmatched net sharing the most pins is the same net renamed.
    std::map<std::string, std::string> oldNameOf; // after-net -> before-net
    std::set<std::string> pairedBefore;
    // Equal names are paired first, so a net that kept its name cannot be taken as the old form of
    // another.
    for (const auto& [name, pins] : after.nets)
        if (before.nets.count(name)) {
            oldNameOf[name] = name;
            pairedBefore.insert(name);
        }
    for (const auto& [name, pins] : after.nets) {
        if (oldNameOf.count(name))
            continue;
        size_t best = 0;
        std::string bestName;
        for (const auto& [oldName, oldPins] : before.nets) {
            if (pairedBefore.count(oldName))
                continue;
            size_t common = 0;
            for (const auto& p : pins)
                common += oldPins.count(p);
            // On a tie the first old net in name order wins. Old N1 with U1.1 and U2.3 shares two
            // pins with new CLK of U1.1, U2.3 and U3.5, so N1 is renamed to CLK and U3.5 is added.
            // With no shared pin, best stays 0 and the net counts as new.
            if (common > best)
                best = common, bestName = oldName;
        }
        if (best) {
            oldNameOf[name] = bestName;
            // Each old net can be the source of one rename only; another new net sharing its pins
            // must look elsewhere.
            pairedBefore.insert(bestName);
        }
    }
    auto joined = [](const std::set<std::string>& pins) {
        std::string s;
        for (const auto& p : pins)
            s += (s.empty() ? "" : ",") + p;
        return s;
    };
    auto splitPin = [](const std::string& p) { return std::pair{pinRef(p), p.substr(p.find('.') + 1)}; };
    const std::set<std::string> none;
    // Pins leave their nets first (under the old names), then nets are renamed and added, and
    // pins join them.
    for (const auto& [oldName, oldPins] : before.nets) {
        // An old net with no successor is compared with the empty set, so all its pins leave it;
        // no ECO is written for the net itself.
        const std::set<std::string>* now = &none;
        for (const auto& [name, old] : oldNameOf)
            if (old == oldName)
                now = &after.nets.at(name);
        // Pins of a deleted part are skipped, because the component's deletion already takes them
        // off their nets.
        for (const auto& p : oldPins)
            if (!now->count(p) && after.parts.count(pinRef(p)) && before.parts.count(pinRef(p))) {
                auto [r, pin] = splitPin(p);
                w.deletePinFromNet(oldName.c_str(), joined(oldPins).c_str(), r.c_str(), pin.c_str());
            }
    }
    for (const auto& [name, pins] : after.nets) {
        auto old = oldNameOf.find(name);
        // A new net has no earlier pins, so each of its pins is written as joining it. A renamed
        // net is compared with its old pins, so only the additional ones are.
        const std::set<std::string>& was = old == oldNameOf.end() ? none : before.nets.at(old->second);
        if (old == oldNameOf.end())
            w.addNet(name.c_str());
        else if (old->second != name)
            w.addNetRename(old->second.c_str(), joined(was).c_str(), name.c_str());
        for (const auto& p : pins)
            if (!was.count(p)) {
                auto [r, pin] = splitPin(p);
                w.addPinToNet(name.c_str(), joined(pins).c_str(), r.c_str(), pin.c_str());
            }
    }
    return static_cast<int>(w.ecoList().size() - start);
}

} // namespace capture
