#pragma once
// Spacer pins of the symbol wizards: a gap between pins along a side is held in the pin order
// as a pin that is never written to a library. Spacer names are "<space0>", "<space1>", ...

#include "capture/pindef.h"

#include <memory>
#include <string>

namespace capture {

class genericLib;
class symdef;

class wizSpacePin : public pindef {
public:
    explicit wizSpacePin(const char* name);
    std::unique_ptr<pindef> clone() const override;
    // A spacer writes nothing.
    int writeLine(zfile&) const override { return 0; }
};

// The wizard's working data as far as spacers go: the working symbol, the library it came
// from and the spacer prefix.
struct symWizardData {
    symdef* symbol = nullptr;
    genericLib* library = nullptr;
    std::string spacerPrefix = "<space";

    // A new spacer named with the smallest free number (not yet a pin of the symbol).
    std::unique_ptr<wizSpacePin> makeSpacer() const;
    int isSpacer(const pindef* pin) const;
    // The symbol's pins without the spacers (copies, in order) replace its pin array.
    void stripSpacers() const;
};

} // namespace capture
