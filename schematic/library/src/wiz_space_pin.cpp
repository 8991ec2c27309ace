/*
 * Provides spacer pins for the symbol wizard: placeholder pins of type 'z' that are told from real
 * ones by a name prefix. makeSpacer picks an unused name made of the prefix, a number and ">",
 * isSpacer recognises the prefix in any letter case, and stripSpacers rebuilds the symbol's pin
 * list without them.
 */
#include "capture/wiz_space_pin.h"

#include "capture/display_layer.h"
#include "capture/symdef.h"

#include <strings.h>

namespace capture {

wizSpacePin::wizSpacePin(const char* name) : pindef(name, 'z') {
    nameText.setLayer(LAYER_OFFSET);
    nameText.display.setLayerInfo(layerInfo(LAYER_OFFSET));
}

std::unique_ptr<pindef> wizSpacePin::clone() const {
    auto copy = std::make_unique<wizSpacePin>(getName());
    copy->copyFrom(*this);
    return copy;
}

std::unique_ptr<wizSpacePin> symWizardData::makeSpacer() const {
    const int limit = symbol ? symbol->getPinCount() : 0;
    // One more name is tried than there are pins: with 2 pins the numbers 0, 1 and 2 are tried,
    // and two pins cannot take all three.
    for (int n = 0; n <= limit; ++n) {
        const std::string name = spacerPrefix + std::to_string(n) + ">";
        if (!symbol || !symbol->findPin(name.c_str()))
            return std::make_unique<wizSpacePin>(name.c_str());
    }
    return nullptr;
}

int symWizardData::isSpacer(const pindef* pin) const {
    return pin && strncasecmp(pin->getName(), spacerPrefix.c_str(), spacerPrefix.size()) == 0 ? 1 : 0;
}

void symWizardData::stripSpacers() const {
    if (!symbol)
        return;
    pindefArray kept;
    // The kept pins are cloned because the symbol still owns the originals until setPins replaces
    // them.
    for (const auto& p : symbol->pins)
        if (!isSpacer(p.get()))
            kept.push_back(p->clone());
    symbol->setPins(std::move(kept), library);
}

} // namespace capture
