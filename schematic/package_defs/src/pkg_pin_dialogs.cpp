// Pin Type and Pin List.

#include "capture/package_defs/pkg_pin_dialogs.h"

#include "capture/attribute.h"
#include "capture/capture_controls/pins_grids.h"
#include "capture/name_checks.h"
#include "capture/option_dialogs/code_tables.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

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
        // Every pin's net is remembered for Cancel: a visible pin may carry one too (a supply
        // drawn at zero length); only a hidden pin's shows in the list.
        std::string net;
        if (const attribute* a = symbol_.findPinAttribute(name.c_str())) {
            nets_.emplace_back(name, a->value());
            if (p->hidden)
                net = a->value();
        }
        if (name.empty())
            continue;
        const char* number = p->getPinNumber();
        int32_t layer = 0, size = 100;
        char orientation = 'h', hJust = 'c', vJust = 'n';
        p->nameText.getTextStyle(&layer, &orientation, &hJust, &vJust, &size);
        rows.push_back({p.get(), number ? number : "", layer != 0 ? 1 : 0, name, p->getShape(), orientation,
                        hJust, vJust, size, p->hidden != 0, net, p->getErcType(), p->hidden != 0});
        if (name == preselect)
            selected = static_cast<int>(rows.size() - 1);
    }
}

namespace {

bool yes(const std::string& text) {
    return text == "1" || strcasecmp(text.c_str(), "yes") == 0 || strcasecmp(text.c_str(), "true") == 0;
}

} // namespace

void mgrPlist::fillGrid(CPinsGrid& grid) const {
    grid.initColumns();
    for (size_t i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        const int at = grid.addRow(static_cast<int>(i));
        grid.setCell(at, pinsgrid::pin, r.number);
        grid.setCell(at, pinsgrid::show, std::to_string(r.show));
        grid.setCell(at, pinsgrid::name, r.name);
        grid.setCell(at, pinsgrid::type, gridCaption(codeTable::pinShape, r.shape));
        grid.setCell(at, pinsgrid::orientation, gridCaption(codeTable::orientation, r.orientation));
        grid.setCell(at, pinsgrid::hJust, gridCaption(codeTable::hJust, r.hJust));
        grid.setCell(at, pinsgrid::vJust, gridCaption(codeTable::vJust, r.vJust));
        grid.setCell(at, pinsgrid::size, std::to_string(r.size));
        grid.setCell(at, pinsgrid::net, r.net);
        grid.setCell(at, pinsgrid::ercType, gridCaption(codeTable::erc, r.erc));
        // Hidden through the grid's own rule, so the Net cell opens exactly for hidden pins.
        grid.select({});
        grid.itemChanged(at, pinsgrid::hidden, r.hidden ? "Yes" : "No", "");
    }
    if (!rows.empty())
        grid.select({selected});
}

void mgrPlist::takeGrid(const CPinsGrid& grid) {
    for (int at = 0; at < grid.rowCount(); ++at) {
        const int index = grid.rowData(at);
        if (index < 0 || static_cast<size_t>(index) >= rows.size())
            continue;
        row& r = rows[static_cast<size_t>(index)];
        r.number = grid.cellText(at, pinsgrid::pin);
        r.show = std::atoi(grid.cellText(at, pinsgrid::show).c_str());
        r.name = grid.cellText(at, pinsgrid::name);
        r.shape = mgrUtils::letterOfGridCaption(codeTable::pinShape, grid.cellText(at, pinsgrid::type));
        r.orientation =
            mgrUtils::letterOfGridCaption(codeTable::orientation, grid.cellText(at, pinsgrid::orientation));
        r.hJust = mgrUtils::letterOfGridCaption(codeTable::hJust, grid.cellText(at, pinsgrid::hJust));
        r.vJust = mgrUtils::letterOfGridCaption(codeTable::vJust, grid.cellText(at, pinsgrid::vJust));
        const int size = std::atoi(grid.cellText(at, pinsgrid::size).c_str());
        r.size = size >= 1 && size <= 100 ? size : 100;
        r.hidden = yes(grid.cellText(at, pinsgrid::hidden));
        r.net = grid.cellText(at, pinsgrid::net);
        r.erc = mgrUtils::letterOfGridCaption(codeTable::erc, grid.cellText(at, pinsgrid::ercType));
    }
}

bool mgrPlist::ok() {
    if (readOnly)
        return false;
    // Every row is checked before any is applied, so a refusal leaves the part as it was.
    // Two rows of one name would make one pin of two, the net of one written over the other's.
    for (size_t i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        if (r.name.empty()) {
            pkgmsg::show(13043);
            return false;
        }
        if (const int code = checkSignalName(r.name.c_str())) {
            pkgmsg::show(code);
            return false;
        }
        for (size_t j = 0; j < i; ++j)
            if (strcasecmp(r.name.c_str(), rows[j].name.c_str()) == 0) {
                pkgmsg::showText("Duplicate pin name " + r.name);
                return false;
            }
    }
    // The nets of renamed pins are read, and their old names cleared, before any new name is
    // written: two pins that swap names, or a chain of renames, each keep their own net.
    // A visible pin that carries a net (a supply) takes it along to its new name.
    std::vector<std::optional<std::string>> carried(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const pindef& pin = *rows[i].pin;
        const std::string old = pin.getName() ? pin.getName() : "";
        if (old == rows[i].name)
            continue;
        if (!pin.hidden)
            if (const attribute* a = symbol_.findPinAttribute(old.c_str()))
                carried[i] = a->value();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const pindef& pin = *rows[i].pin;
        const std::string old = pin.getName() ? pin.getName() : "";
        if (old != rows[i].name && (pin.hidden || carried[i]))
            symbol_.setPinAttribute(old.c_str(), nullptr, true);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        row& r = rows[i];
        pindef& pin = *r.pin;
        const std::string old = pin.getName() ? pin.getName() : "";
        if (old != r.name) {
            if (carried[i] && !r.hidden)
                symbol_.setPinAttribute(r.name.c_str(), carried[i]->c_str(), false);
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
        const zpoint at = pin.nameText.origin;
        pin.nameText.setTextStyle(r.show ? (pin.nameText.layer ? pin.nameText.layer : 2) : 0, at.x, at.y,
                                  r.orientation, r.hJust, r.vJust, r.size, r.name.c_str());
    }
    return true;
}

bool mgrPlist::properties(CPinsGrid& grid, int at, const std::function<bool(const symdef&, attrList&)>& edit) {
    const int index = at >= 0 && at < grid.rowCount() ? grid.rowData(at) : -1;
    if (readOnly || !edit || index < 0 || static_cast<size_t>(index) >= rows.size() || !rows[static_cast<size_t>(index)].pin)
        return false;
    row& r = rows[static_cast<size_t>(index)];
    pindef& pin = *r.pin;
    // The table edits a copy of the pin, its number and type as the row shows them.
    const std::unique_ptr<pindef> copy = pin.clone();
    const std::string number = grid.cellText(at, pinsgrid::pin);
    const char* had = copy->getPinNumber();
    if (!had || (!number.empty() && number != had))
        copy->setPinNumber(number.c_str());
    if (copy->attrs.findByKind(akERC))
        copy->setErcType(mgrUtils::letterOfGridCaption(codeTable::erc, grid.cellText(at, pinsgrid::ercType)));
    if (!edit(symbol_, copy->attrs))
        return false;
    pin.attrs.deleteAllExcept(0);
    for (attribute* a : copy->attrs)
        pin.attrs.append(a);
    copy->attrs.forgetAll();
    const char* now = pin.getPinNumber();
    r.number = now ? now : "";
    r.erc = pin.getErcType();
    grid.setCell(at, pinsgrid::pin, r.number);
    grid.setCell(at, pinsgrid::ercType, gridCaption(codeTable::erc, r.erc));
    return true;
}

void mgrPlist::cancel() {
    for (const row& r : rows)
        if (r.pin && r.pin->hidden && r.pin->getName() && r.name != r.pin->getName())
            symbol_.setPinAttribute(r.name.c_str(), nullptr, true);
    // The symbol's own pins get back the nets they had when the list opened; a pin that had
    // none loses what OK may have given it.
    for (const auto& own : symbol_.pins) {
        if (!own || !own->getName())
            continue;
        const std::string name = own->getName();
        const std::string* remembered = nullptr;
        for (const auto& [n, net] : nets_)
            if (n == name)
                remembered = &net;
        if (remembered)
            symbol_.setPinAttribute(name.c_str(), remembered->c_str(), false);
        else
            symbol_.setPinAttribute(name.c_str(), nullptr, true);
    }
}

} // namespace capture
