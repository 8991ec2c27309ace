#pragma once
// Net naming after flattening: every live net gets its output name once, so that all writers of a
// run agree on it. PLD nets are numbered first in the order of their pin lists, then every other
// net takes its own name or a generated one, and a user name that collides with a generated one
// is reported (2485). Also the small net writers that several netlisters share.

#include "capture/netlist/flat_net.h"
#include "capture/netlist/text_key_map.h"

#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace capture {

class netlistProgress;

// A set of names for uniqueness checks, ignoring case. Hashed, so that a design of many thousand
// reference designators or nets stays linear; the names live in an arena of the set, which they
// never leave, rather than in an allocation each.
class netlistNameSet {
public:
    netlistNameSet();
    // With add, stores the name and answers 1 when it was new, 0 when present; without, answers
    // 1 when the name is absent.
    int checkUnique(const std::string& name, int add);

private:
    textKeyMap<bool> names_; // in lower case
    std::string key_;        // the name being looked up, in lower case
};

// The three name sets of a run: A the names taken from the design, B the generated names, C the
// names already reported as colliding.
struct netNameSets {
    netlistNameSet taken;
    netlistNameSet generated;
    netlistNameSet reported;
};

// The generated-name counter of the process; the netlist driver resets it at the start of a run.
long& generatedNameCounter();

// Formats a name template (a printf format holding one integer conversion, such as "NN_%04ld")
// with a number. A template that is not of that form (from a hand-edited settings file) never
// reaches printf: the number is appended to its text instead.
std::string formatNameTemplate(const std::string& templ, long number);

// Names every live net; 0, 2431 on cancel, 2485 on a collision.
int assignNetNames(netList& nets, const std::string& nameTemplate, const std::string& pldTemplate,
                   netNameSets& sets, netlistProgress* progress = nullptr);
// Sorts the PLD nets by their pin lists and names them; 0.
int numberPldNets(netList& nets, const std::string& pldTemplate);

// "part:pin" entries joined by ",", then the POLARITY attribute.
std::string pinListText(const flatNet& net);
// The signature lines of the sorted PLD nets.
void writePldSignatures(const netList& nets, std::string& out);
// One "+ name" line per PLD boundary net.
void writeDeviceNodes(const netList& nets, std::string& out, bool rawNames);
// One tie-off resistor line for a floating simulation net; the counter advances.
void writeTieOffResistor(const flatNet& net, std::string& out, int& counter, const std::string& largeResistor);
// The header, the attributes and the pin entries of a net. An entry format that does not end with
// a line feed packs the entries into lines of at most 79 characters.
void writePinEntries(const flatNet& net, std::string& out, const char* headerFormat, const char* entryFormat,
                     const char* attributeFormat, const char* headerValue);

// "X_" and the text with '.' turned into '_' and then the first '/' into '.'; with keepNames a copy.
std::string fpgaNodeName(const std::string& text, bool keepNames);

class aliasMapper;
// The node alias lines of a net: every name of the net (but "0" and names of the signal-integrity
// interface, "$$P...") with the net's node name.
void writeAliases(const flatNet& net, aliasMapper& aliases, bool keepNames, bool globalize);

} // namespace capture
