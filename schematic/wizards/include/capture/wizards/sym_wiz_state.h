#pragma once
// The symbol wizard's state: one record held by the wizard and handed by pointer to every
// page, which read and change it in place. Also the wizard's message texts and the writing of
// the finished symbol into its symbol library.

#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/wiz_space_pin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

// Message numbers of the symbol wizard (texts in the string table once a page is made).
namespace symwizmsg {
inline constexpr int libraryInitError = 3002;
inline constexpr int cannotOpenLibrary = 3008;
inline constexpr int duplicatePinName = 3010;
inline constexpr int duplicatePinNumber = 3011;
inline constexpr int tooManyPins = 3012;
inline constexpr int pinNumberRequired = 3013;
inline constexpr int fixDuplicateName = 3014;
inline constexpr int fixDuplicateNumber = 3015;
inline constexpr int warnDuplicateName = 3016;
inline constexpr int warnDuplicateNumber = 3017;
inline constexpr int cannotStepName = 3018;
inline constexpr int multipleSignals = 3019;
inline constexpr int cannotStepNumber = 3020;
inline constexpr int notAllMatched = 3023;
inline constexpr int noModelLibrary = 3024;
inline constexpr int noSymbolLibrary = 3025;
inline constexpr int commaInPinName = 3030;
inline constexpr int noFileName = 3224;
inline constexpr int libraryLocked = 3226;
inline constexpr int pinNameRequired = 13043;
inline constexpr int directoryMissing = 821;
inline constexpr int symbolWritten = 28467;
} // namespace symwizmsg

// The status-bar prompts of the model-library pages, each page's step.
namespace symwizprompt {
inline constexpr const char* replaceIntrinsic = "Replace existing symbols for intrinsic models?";
inline constexpr const char* createLibrary = "Create a new symbol library?";
inline constexpr const char* buildingLists = "Building subcircuit lists...";
inline constexpr const char* configuring = "Configuring libraries...";
inline constexpr const char* configured = "Libraries configured.";
inline constexpr const char* pickSymbol = "Pick an existing symbol.";
inline constexpr const char* description = "Enter symbol description.";
inline constexpr const char* chooseSubcircuits = "Choose subcircuits to create symbols for.";
inline constexpr const char* saveLibrary = "Save symbol library?";
} // namespace symwizprompt
void registerSymbolWizardStrings();

// Body shapes of the shape page.
namespace symshape {
inline constexpr int rectangular = 0;
inline constexpr int square = 1;
inline constexpr int other = 2;
} // namespace symshape

struct symWizState {
    symWizState();

    // The symbol being made (the wizard's until it is written) and its package (may be null).
    std::unique_ptr<symdef> symbol;
    std::unique_ptr<pkgdef> package;
    int shape = symshape::rectangular;
    std::string shapeName;
    // The symbol library to store into.
    std::string libraryPath;
    // The package went through the package step: it is stored with the symbol, into the
    // symbol library's companion (".plb").
    bool packageAccepted = false;
    // 1 from scratch, 0 from a model library.
    int startChoice = 1;
    // Space pins: placeholders named "<space" and a number, never written to a library.
    symWizardData spacers;
    // A view of the symbol being built: told after each change (may be empty).
    std::function<void()> redraw;

    bool isSpacePin(const pindef* p) const { return spacers.isSpacer(p) != 0; }
    // A space pin named after the pins of the symbol held now (the symbol may have been
    // replaced since the last one was made).
    std::unique_ptr<wizSpacePin> makeSpacer() {
        spacers.symbol = symbol.get();
        return spacers.makeSpacer();
    }
    void changed() const {
        if (redraw)
            redraw();
    }
};

// Writes the symbol (space pins left out) into the symbol library at the path, replacing a
// symbol of the same name; the library is made when the file does not exist. A library that
// cannot be read, is open in another program or cannot be written is left as it was: the
// error code (reported with the path), else 0.
int storeWizardSymbol(const symdef& symbol, const std::string& libraryPath, std::string* message = nullptr);
// Writes the package into the package library at the path the same way (made when missing,
// a package of the same name replaced, nothing written when it cannot be read or is locked).
int storeWizardPackage(const pkgdef& package, const std::string& libraryPath, std::string* message = nullptr);
// The same for several symbols in one write (each replacing its namesake).
int storeWizardSymbols(const std::vector<const symdef*>& symbols, const std::string& libraryPath,
                       std::string* message = nullptr);

} // namespace capture
