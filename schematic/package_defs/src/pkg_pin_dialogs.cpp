// Pin Type and Pin List.

#include "capture/package_defs/pkg_pin_dialogs.h"

#include "capture/attribute.h"
#include "capture/name_checks.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

#include <cstring>

namespace capture {

mgrPinType::mgrPinType(char current) {
    const char* at = current ? std::strchr(shapes, current) : nullptr;
    checked = at ? 101 + static_cast<int>(at - shapes) : 101;
}

void mgrPinType::click(int button) {
    if (button >= 101 && button <= 112)
        checked = button;
}

mgrPlist::mgrPlist(std::vector<std::unique_ptr<pindef>>& pins, symdef& symbol, const std::string& preselect)
    : readOnly(symbol.isDerived()), pins_(pins), symbol_(symbol) {
    for (const auto& p : pins_) {
        if (!p)
            continue;
        const std::string name = p->getName() ? p->getName() : "";
        std::string net;
        if (p->hidden)
            if (const attribute* a = symbol_.findPinAttribute(name.c_str())) {
                net = a->value();
                nets_.emplace_back(name, net);
            }
        if (name.empty())
            continue;
        const char* number = p->getPinNumber();
        rows.push_back({p.get(), number ? number : "", 0, name, p->getShape(), p->hidden != 0, net, p->getErcType(),
                        p->hidden != 0});
        if (name == preselect)
            selected = static_cast<int>(rows.size() - 1);
    }
}

bool mgrPlist::ok() {
    if (readOnly)
        return false;
    for (row& r : rows) {
        if (r.name.empty()) {
            pkgmsg::show(13043);
            return false;
        }
        if (const int code = checkSignalName(r.name.c_str())) {
            pkgmsg::show(code);
            return false;
        }
        pindef& pin = *r.pin;
        const std::string old = pin.getName() ? pin.getName() : "";
        if (old != r.name) {
            if (pin.hidden)
                symbol_.setPinAttribute(old.c_str(), nullptr, true);
            pin.setName(r.name.c_str());
        }
        if (!r.number.empty() || pin.getPinNumber())
            pin.setPinNumber(r.number.c_str());
        pin.setErcType(r.erc);
        if (r.hidden) {
            symbol_.setPinAttribute(r.name.c_str(), r.net.c_str(), false);
            pin.hidden = 1;
        } else {
            pin.hidden = 0;
            // Only a pin the user made visible loses its net: a visible pin that carries one
            // (a supply drawn at zero length) keeps what the library stored.
            if (r.wasHidden)
                symbol_.setPinAttribute(r.name.c_str(), nullptr, true);
        }
        if (pin.getShape() != r.shape)
            pin.setPinType(r.shape, true);
    }
    return true;
}

void mgrPlist::cancel() {
    for (const row& r : rows)
        if (r.pin && r.pin->hidden && r.pin->getName() && r.name != r.pin->getName())
            symbol_.setPinAttribute(r.name.c_str(), nullptr, true);
    // The symbol's own pins decide: a hidden one gets its net back, any other loses it.
    for (const auto& own : symbol_.pins) {
        if (!own || !own->getName())
            continue;
        const std::string name = own->getName();
        std::string remembered;
        bool had = false;
        for (const auto& [n, net] : nets_)
            if (n == name) {
                remembered = net;
                had = true;
            }
        if (own->hidden && had)
            symbol_.setPinAttribute(name.c_str(), remembered.c_str(), false);
        else if (!own->hidden)
            symbol_.setPinAttribute(name.c_str(), nullptr, true);
    }
}

} // namespace capture
