/*
 * Registers the netlister's message texts through addResStrings, so that a code such as
 * nlcode::noSuchPin has a text to go with it. One static array pairs the codes with the texts and
 * is handed over in a single call on first use; later calls add nothing. Texts with %s or %d are
 * formats, and their arguments must come in the order written here.
 */
#include "capture/netlist/netlist_status.h"
#include "capture/string_table.h"

namespace capture {

// Can be called repeatedly, also from several threads, because the language runs the initializer
// of a local static once and makes other callers wait for it.
void registerNetlistStrings() {
    static const bool registered = [] {
        // Static, so the array outlasts the lambda and pointers into it stay valid. The pin
        // expander spells out the illegalNetName and illegalPinName formats itself, so new wording
        // here does not change the text it passes to reportAt.
        static const resString texts[] = {
            {nlcode::brokenConnector, "ERC:"},
            {nlcode::ercError, "ERC:"},
            {nlcode::noSuchPin, "No such pin"},
            {nlcode::templateSyntax, "Netlist syntax error"},
            {nlcode::bufferOverflow, "Buffer overflow"},
            {nlcode::missingAttribute, "Missing attribute"},
            {nlcode::notAnnotated, "Part not annotated"},
            {nlcode::duplicatePart, "Duplicate part name"},
            {nlcode::improperName, "Improper label or pin name: "},
            {2414, "Missing parenthesis(es)"},
            {nlcode::sharedBusPin, "Shared pins cannot be bus pins! "},
            {nlcode::gateMismatch, "Gate implied by pin() attribute, and gate specified don't match"},
            {nlcode::noPartAttribute, "No PART or COMPONENT attribute "},
            {nlcode::readWarnings, "Warnings occurred during read in of page "},
            {nlcode::aborted, "Netlisting aborted."},
            {nlcode::warnings, "ERC Warning:"},
            {nlcode::netAttributeConflict, "Net: %s Attribute %s=%s conflicts with %s=%s"},
            {nlcode::selfReference, "Attribute refers to itself"},
            {nlcode::parentReference, "Hierarchical view cannot reference parent schematic: "},
            {nlcode::hiAndLo, "Net %s has both HI and LO attached."},
            {nlcode::noInterfacePort, "No corresponding I/F port in subschematic for pin "},
            {nlcode::noRefdes, "Part does not have a REFDES attribute"},
            {nlcode::nameCollision,
             "Signal name %s conflicts with the netlister's automatic assigning of signal names"},
            {nlcode::noBlockPin, "Interface port %s has no corresponding pin"},
            {nlcode::signalConflict, "Signal name is being used for different signals: "},
            {nlcode::unmodeledPin, "Warning:  Part %s pin %s is unmodeled"},
            {nlcode::floatingPin, "Floating pin: %s pin %s"},
            {nlcode::portWithoutPin, "Port has no pin"},
            {nlcode::endAfterBackslash, "EOS after \\"},
            {nlcode::pinNotFound, "Pin not found"},
            {nlcode::noSubschematic, "Cannot find subschematic"},
            {nlcode::simulationOnlyPart, "Simulation only part will not be packaged"},
            {nlcode::unconnectedPin, "Pin %s:%s is unconnected"},
            {nlcode::illegalNetName, "Part %s: has illegal Zuduzi net name '%s'  "},
            {nlcode::illegalPinName, "Part %s: has illegal Zuduzi pin name '%s'  "},
            {nlcode::blankSchematicName, "Blank schematic name"},
            {nlcode::invalidPage, "Page %d is invalid - Check for missing symbols."},
            {nlcode::noCrossReference, "No XRF file found"},
        };
        // If this throws, registered stays uninitialised and the next call tries again with the
        // whole array.
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

} // namespace capture
