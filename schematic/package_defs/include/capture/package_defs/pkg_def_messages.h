#pragma once
// The message numbers of the package definition dialog, its pages and the legacy package
// dialogs, with their texts registered in the string table, and the one way they show a box.

#include "platform/message_box.h"

#include <string>

namespace capture::pkgmsg {

constexpr int none = 303;                  // "None"
constexpr int unused = 696;                // "Unused"
constexpr int swapDuplicate = 715;         // "The pin name \"%s\" is duplicated. ..."
constexpr int saveChanges = 716;           // "Would you like to save the changes?"
constexpr int nameExists = 717;            // "The name %s already exists in the library"
constexpr int unusedNotShared = 720;
constexpr int sharedUnique = 721;
constexpr int unusedNotSwappable = 722;
constexpr int swapSameGateType = 723;
constexpr int countDiffers = 770;
constexpr int namesDiffer = 771;
constexpr int orderDiffers = 772;
constexpr int noFootprintSave = 773;
constexpr int purgeAssignments = 778;
constexpr int partPinsExceed = 781;
constexpr int partPinsEmpty = 782;
constexpr int partPinsNotPads = 783;
constexpr int componentMismatch = 784;
constexpr int incomplete = 787;
constexpr int incompleteCancel = 788;
constexpr int incompleteNote = 789;
constexpr int missingFootprint = 790;
constexpr int missingGate = 791;
constexpr int allLibraries = 621;          // "<All Libraries>"
constexpr int gateColumn = 690;            // "Gate"
constexpr int partTypeColumn = 689;        // "Part Type"
constexpr int unusedPins = 792;            // the unused-pins warning after a save (our number)
constexpr int gateLimit = 793;             // "The limit of gates is reached" (our number)
constexpr int pinInGate = 794;             // "Pin %s already exists in gate %s" (our number)
constexpr int warningsInPackage = 29535;   // "Warning(s) encountered in package: " (our number)
constexpr int packageDefinitionTitle = 28435; // "Package Definition"

// Names of package types, classes and AKO bases compare without regard to case.
bool sameNoCase(const std::string& a, const std::string& b);

// Registers the texts (once).
void registerPackageDefinitionStrings();
// The text of a number with each "%s" replaced, in order, by the given texts.
std::string text(int id, std::initializer_list<std::string> fill = {});
// A box with the text of a number; the answer.
platform::MbResult show(int id, platform::MbButtons buttons = platform::MbButtons::Ok,
                        std::initializer_list<std::string> fill = {});
platform::MbResult showText(const std::string& text, platform::MbButtons buttons = platform::MbButtons::Ok);

} // namespace capture::pkgmsg
