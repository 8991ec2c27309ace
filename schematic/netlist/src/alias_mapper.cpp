/*
 * Passes names to an alias file when netlisting and translates them back through the same
 * interface. Between beginSubcircuit and endSubcircuit, nodes attached to the subcircuit's pins
 * are replaced by the pin names in lines, instance nodes and node aliases alike. In the other
 * direction, the lookups answer a copied text or none, and mapExpression builds on them to rewrite
 * expressions such as V(N1,N2). Once closeAliasFile has dropped the interface, writes do nothing
 * and lookups answer none until openAliasFile creates another.
 */
#include "capture/netlist/alias_mapper.h"

#include "aliasserver/alias_interface.h"
#include "capture/netlist/netlist_status.h"

#include <algorithm>
#include <cctype>

namespace capture {

namespace {
// The first two equal nlcode::noSuchPin and nlcode::templateSyntax; the third answers an
// expression without a usable pair of parentheses.
constexpr int kNoSuchPin = 2404;
constexpr int kSyntax = 2407;
constexpr int kParenthesis = 2414;
} // namespace

aliasMapper::aliasMapper() : alias_(aliasserver::createAliasInterface()) {}

aliasMapper::~aliasMapper() { closeAliasFile(); }

bool aliasMapper::openAliasFile(const std::string& path, const char* mode) {
    closeAliasFile();
    alias_.reset(aliasserver::createAliasInterface());
    if (!alias_)
        return false;
    writing_ = mode && mode[0] == 'w';
    return alias_->openFile(path.c_str(), mode) == 0;
}

// A subcircuit that instances name but beginSubcircuit never defined gets an empty device here,
// with the pins of its first instance. This has to come before closeFile, while the interface can
// still write. A second call finds no interface and does nothing more, so the destructor may
// follow an explicit close.
void aliasMapper::closeAliasFile() {
    if (alias_ && writing_)
        for (const auto& [name, pins] : instanceSubcircuits_)
            if (std::find(definedSubcircuits_.begin(), definedSubcircuits_.end(), name) ==
                definedSubcircuits_.end()) {
                alias_->beginDevice(name, pins);
                alias_->endDevice();
            }
    writing_ = false;
    instanceSubcircuits_.clear();
    definedSubcircuits_.clear();
    pinOfNode_.clear();
    if (!alias_)
        return;
    alias_->closeFile(1);
    alias_.reset();
}

// Only nodes named differently from their pin are entered, so an empty map means that nothing
// needs renaming. A node on two pins keeps the first: pins A, B with nodes N1, N1 give N1 -> A.
// Surplus entries of the longer list are ignored.
void aliasMapper::beginSubcircuit(const std::string& name, const std::vector<std::string>& pins,
                                  const std::vector<std::string>& nodes) {
    pinOfNode_.clear();
    for (size_t i = 0; i < pins.size() && i < nodes.size(); ++i)
        if (nodes[i] != pins[i])
            pinOfNode_.emplace(nodes[i], pins[i]);
    if (alias_ && !name.empty()) {
        alias_->beginDevice(name, pins);
        definedSubcircuits_.push_back(name);
    }
}

void aliasMapper::endSubcircuit() {
    pinOfNode_.clear();
    if (alias_)
        alias_->endDevice();
}

const std::string& aliasMapper::pinOfNode(const std::string& node) const {
    auto it = pinOfNode_.find(node);
    return it == pinOfNode_.end() ? node : it->second;
}

void aliasMapper::writeLine(const std::string& text) {
    if (!alias_ || text.empty())
        return;
    if (pinOfNode_.empty()) {
        alias_->writeLine(text);
        return;
    }
    // Each node of the line's "pin=node" pairs.
    std::string line;
    // Only the text after each '=' is renamed, up to a blank, ')' or line end. With N1 -> IN, "X1
    // A=N1 B=N2" becomes "X1 A=IN B=N2". The delimiter is copied along with the next piece, so
    // spacing survives.
    for (size_t i = 0; i < text.size();) {
        const size_t equal = text.find('=', i);
        if (equal == std::string::npos) {
            line.append(text, i, std::string::npos);
            break;
        }
        line.append(text, i, equal + 1 - i);
        size_t end = text.find_first_of(" )\t\r\n", equal + 1);
        if (end == std::string::npos)
            end = text.size();
        line += pinOfNode(text.substr(equal + 1, end - equal - 1));
        i = end;
    }
    alias_->writeLine(line);
}

void aliasMapper::addDevice(const std::string& device, const std::string& subcircuit, const std::string& part,
                            const std::vector<std::string>& pins, const std::vector<std::string>& nodes) {
    if (!alias_ || part.empty())
        return;
    std::vector<std::string> written;
    for (const std::string& node : nodes)
        written.push_back(pinOfNode(node));
    alias_->addInstance(device, subcircuit, part, pins, written, std::string());
    // The first instance's pin list stands for the subcircuit; closeAliasFile uses it if no
    // definition follows.
    if (!subcircuit.empty())
        instanceSubcircuits_.try_emplace(subcircuit, pins);
}

void aliasMapper::addNodeAlias(const std::string& name, const std::string& alias) {
    if (alias_ && !name.empty() && !alias.empty())
        alias_->addNodeAlias(name, pinOfNode(alias));
}

// The interface owns the result string, so it is copied before being freed, and it is freed on
// failure too. An empty translation counts as none.
std::optional<std::string> aliasMapper::lookup(const std::string& name, int table) const {
    if (!alias_ || name.empty())
        return std::nullopt;
    aliasserver::AliasString* result = nullptr;
    if (alias_->translate(name, table, &result) != 0 || !result) {
        if (result)
            alias_->freeString(&result);
        return std::nullopt;
    }
    std::string text = *result;
    alias_->freeString(&result);
    if (text.empty())
        return std::nullopt;
    return text;
}

std::optional<std::string> aliasMapper::mapNodeName(const std::string& net) const {
    return lookup(net, aliasserver::kNodeTable);
}
std::optional<std::string> aliasMapper::mapPinName(const std::string& pin) const {
    return lookup(pin, aliasserver::kPinTable);
}
std::optional<std::string> aliasMapper::mapAliasName(const std::string& part) const {
    return lookup(part, aliasserver::kPartTable);
}

std::vector<std::string> aliasMapper::tableNames(int table) const {
    std::vector<std::string> names;
    aliasserver::AliasResultList* list = nullptr;
    if (!alias_ || alias_->listTable(table, &list) != 0 || !list)
        return names;
    // The names are copied out because freeList releases the list.
    for (const std::string* name : *list)
        if (name)
            names.push_back(*name);
    alias_->freeList(&list);
    return names;
}

std::optional<std::string> aliasMapper::nodeNumberText(const std::string& name) const {
    if (!alias_ || name.empty())
        return std::nullopt;
    aliasserver::AliasString* result = nullptr;
    if (alias_->nodeNumberText(name, &result) != 0 || !result) {
        if (result)
            alias_->freeString(&result);
        return std::nullopt;
    }
    std::string text = *result;
    alias_->freeString(&result);
    return text;
}

// A ':' marks a pin name such as "R1:2"; other names are looked up as nodes. The answer is cut to
// at most `size` characters, with no room reserved for a terminator.
std::optional<std::string> aliasMapper::mapNameToBuffer(const std::string& name, size_t size) const {
    auto alias = name.find(':') != std::string::npos ? mapPinName(name) : mapNodeName(name);
    if (!alias || alias->empty())
        return std::nullopt;
    return alias->substr(0, size);
}

// Codes 2414 and 2404 leave `out` empty, whereas 2407 still comes with a text.
int aliasMapper::mapExpression(const std::string& expression, std::string& out) const {
    out.clear();
    size_t start = expression.find_first_not_of(' ');
    std::string text = start == std::string::npos ? std::string() : expression.substr(start);
    // First '(' to last ')', so nested parentheses stay within the arguments.
    size_t open = text.find('(');
    size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return kParenthesis;
    const std::string function = text.substr(0, open);
    std::string args = text.substr(open + 1, close - open - 1);
    args.erase(0, std::min(args.find_first_not_of(' '), args.size()));

    // The function without its suffix (group delay, imaginary, magnitude, phase, real, dB): a
    // remainder of more than one letter names a device terminal, as in VB(Q1).
    std::string test = function;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // "VDB" and "VM" both reduce to "V", a plain voltage; "VB" keeps two letters and so names a
    // terminal. The size checks keep at least one letter.
    if (test.size() > 2 && lower(test.back()) == 'b' && lower(test[test.size() - 2]) == 'd')
        test.resize(test.size() - 2);
    else if (test.size() > 1 && std::string("gimpr").find(lower(test.back())) != std::string::npos)
        test.pop_back();
    bool terminal = test.size() > 1;

    std::string first = args, second;
    if (size_t comma = args.find(','); comma != std::string::npos) {
        first = args.substr(0, comma);
        second = args.substr(comma + 1);
        second.erase(0, std::min(second.find_first_not_of(' '), second.size()));
    }

    if (!function.empty() && lower(function[0]) == 'v') {
        int status = 0;
        // A terminal voltage takes one device: a second argument is left out of the text and gives
        // 2407, but an unknown device gives 2404 instead.
        if (terminal) {
            auto device = mapAliasName(first);
            if (!second.empty())
                status = kSyntax;
            if (!device)
                return kNoSuchPin;
            out = function + "(" + *device + ")";
            return status;
        }
        auto node = [&](const std::string& a) {
            return a.find(':') != std::string::npos ? mapPinName(a) : mapNodeName(a);
        };
        auto a = node(first);
        // A lone argument that is no node or pin may still be a part; it is then written without
        // the square brackets that surround nodes.
        if (!a && second.empty()) {
            if (auto device = mapAliasName(first)) {
                out = function + "(" + *device + ")";
                return 0;
            }
        }
        if (!a)
            status = kSyntax;
        if (second.empty()) {
            out = function + "([" + a.value_or("??") + "])";
            return status;
        }
        auto b = node(second);
        if (!b)
            status = kSyntax;
        out = function + "([" + a.value_or("??") + "],[" + b.value_or("??") + "])";
        return status;
    }

    // For functions not starting with V, the pin's number text moves behind the function name: if
    // "R1:2" has number text "2" and R1 maps to R_R1, I(R1:2) becomes "I2(R_R1)". A pin without
    // number text adds nothing and is no error.
    std::string number, part = first;
    if (size_t colon = first.rfind(':'); colon != std::string::npos) {
        number = nodeNumberText(first).value_or("");
        part = first.substr(0, colon);
    }
    auto device = mapAliasName(part);
    if (!device)
        return kNoSuchPin;
    out = function + number + "(" + *device + ")";
    return 0;
}

} // namespace capture
