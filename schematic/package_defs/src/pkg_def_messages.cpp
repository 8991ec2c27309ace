/*
 * Supplies the texts of the package definition dialogs and shows them in message boxes. The
 * message table enters the shared string table once, at the first lookup, and later lookups find
 * it there. Control runs in one line: show has text look a message up by id and fill it, then
 * hands the finished string to showText, which adds the caption and the warning icon. Callers that
 * build their own string start at showText, and those that need only the wording of a cell or
 * caption stop at text.
 */
#include "capture/package_defs/pkg_def_messages.h"

#include "capture/lib_messages.h"
#include "capture/string_table.h"

#include <mutex>
#include <strings.h>

namespace capture::pkgmsg {

// It does not matter which caller comes first, since text calls this ahead of each lookup.
// Repeated calls cost only the check of the flag.
void registerPackageDefinitionStrings() {
    static std::once_flag once;
    // One thread fills the table while others wait for it, so a lookup through text cannot run
    // against a half-registered table. If the lambda throws, the flag stays unset and the next
    // call tries again.
    std::call_once(once, [] {
        // Ids are enumerators or bare numbers; a number that comes from elsewhere, as from
        // checkSymbolName in newPackage, goes straight to show. Each %s takes a fill value, so a
        // change to their count or order must be matched at the callers. Texts that end in a colon
        // or begin with a line break are worded to be joined with further text. The unused text is
        // compared as well as shown: the pins page reads it back as an empty name or as no gate.
        static const resString strings[] = {
            {none, "None"},
            {unused, "Unused"},
            {swapDuplicate, "The pin name \"%s\" is duplicated. All pins in the list of swappable pins must have "
                            "unique names"},
            {saveChanges, "Would you like to save the changes?"},
            {nameExists, "The name %s already exists in the library"},
            {unusedNotShared, "Unused pins cannot be shared. Set the pin name before assigning it as a shared pin."},
            {sharedUnique, "All pins in the list of shared pins must have unique names"},
            {unusedNotSwappable, "Unused pins cannot be swappable. Set the pin name before assigning it as a "
                                 "swappable pin."},
            {swapSameGateType, "All swappable pins must be assigned to the same gate type"},
            {countDiffers, "The footprint has a different pin count than currently assigned footprints.\nAll "
                           "assigned footprints must have identical pin counts"},
            {namesDiffer, "The footprint has a different collection of pin names than other assigned "
                          "footprints.\nAll assigned footprints must have identical pin names"},
            {orderDiffers, "The footprint has a different pin number to pin name mapping than other assigned "
                           "footprints.\nAll assigned footprints must have identical pin mapping"},
            {noFootprintSave, "Warning: The package definition has not been assigned a footprint. Parts without "
                              "footprint assignments may result in packaging and netlist errors. OK to Save "
                              "without footprint assignment?"},
            {purgeAssignments, "Unassigning this footprint will result in the purging of all gate and pin "
                               "assignments. OK to unassign the footprint?\n\nTip: To change footprints and "
                               "preserve gate and pin assignments, assign a new footprint first, then unassign "
                               "the old footprint. The new footprint must have the same number of pins as the "
                               "old footprint."},
            {partPinsExceed, "Part pins exceed the number footprint pins. Part pins must be equal to or less "
                             "than the quantity of footprint pins."},
            {partPinsEmpty, "Part has pins with missing or empty PIN values. Assigned Parts must have complete "
                            "pin definitions."},
            {partPinsNotPads, "Part has pins not found in the assigned footprint(s). Parts must have pins that "
                              "match assigned footprint(s)."},
            {componentMismatch, "COMPONENT attribute errors present. Parts constructed of different part types "
                                "must have identical COMPONENT=\"%s\" attributes present in order to package "
                                "correctly. If you continue without correcting these errors, packaging and "
                                "netlist errors may persist."},
            {incomplete, "Error: The package definition is not complete and cannot be saved. A complete package "
                         "definition requires a footprint assignment and at least one gate. Package definitions "
                         "without footprints can be saved and corrected. Package definitions without gates "
                         "cannot be saved. This package definition is missing:"},
            {incompleteCancel, "\nPress Cancel, if you want to continue editing the package definition"},
            {incompleteNote, "\n\nNote: When creating a new package definition, press Enter to accept the "
                             "package name and continue."},
            {missingFootprint, "\n  - Footprint assignment"},
            {missingGate, "\n  - Gate assignment"},
            {allLibraries, "<All Libraries>"},
            {gateColumn, "Gate"},
            {partTypeColumn, "Part Type"},
            {unusedPins, "Package definition \"%s\" has unused pins. This may result in packaging and forward "
                         "annotation errors."},
            {gateLimit, "The limit of gates is reached"},
            {pinInGate, "Pin %s already exists in gate %s"},
            {packageDefinitionTitle, "Package Definition"},
            {1011, "This entry is already in the list"},
            {13043, "Pin name is required"},
            {1029, "Nested dialog must be closed before you can do this."},
            {1042, "Missing package type"},
            {1058, "The AKO name cannot be the same as the package name"},
            {1059, "Please specify a package name"},
            {1061, "At least two pin names must be selected for a pin swap"},
            {warningsInPackage, "Warning(s) encountered in package: "},
            {1101, "Pin does not exist in all package types:"},
            {1102, "Pin does not contain assignments for all gates: "},
            {1103, "Shared pin does not contain an assignment: "},
            {1104, "Duplicate pin assignment: "},
            {1106, "Package missing pin: "},
            {1107, "Symbol missing pin: "},
            {1108, "Package missing shared pin: "},
            {1109, "Symbol missing hidden pin: "},
            {1110, "Pin is hidden on symbol but non-shared on package: "},
            {1111, "Pin is shared on package but not hidden on symbol: "},
            {1112, "No symbol has been designated for gate type: "},
        };
        addResStrings(strings);
    });
}

// strcasecmp works on C strings, so anything after an embedded null character is ignored. "dip14"
// and "DIP14" compare equal.
bool sameNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Registration comes first so that the very first lookup already finds the table. The fill values
// belong to the %s marks from left to right: for pinInGate the pin comes first and the gate
// second.
std::string text(int id, std::initializer_list<std::string> fill) {
    registerPackageDefinitionStrings();
    return messageText(id, fill);
}

// The body is passed on without a fill step, so a caller can append a pin or package name of its
// own to a looked-up text. The result tells which button answered, which matters once a caller
// passes more than one.
platform::MbResult showText(const std::string& body, platform::MbButtons buttons) {
    platform::MessageBoxRequest request;
    request.text = body;
    // This lookup also registers the table for callers whose body came from somewhere else.
    request.caption = text(packageDefinitionTitle);
    request.buttons = buttons;
    request.icon = platform::MbIcon::Warning;
    return platform::messageBox(request);
}

platform::MbResult show(int id, platform::MbButtons buttons, std::initializer_list<std::string> fill) {
    return showText(text(id, fill), buttons);
}

} // namespace capture::pkgmsg
