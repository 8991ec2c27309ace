#include "document_items.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/bus_names.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/marker.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/symdef.h"

#include <cctype>
#include <strings.h>

namespace capture {

namespace {

sourceAttr sourceAttrOf(const attribute& a) {
    sourceAttr out;
    out.name = a.name() ? a.name() : "";
    out.value = a.value();
    out.shown = a.isShown();
    out.flags = static_cast<int>(a.flags);
    out.target = a.isTargetAttr();
    return out;
}

// Appends the attributes of a list; a later one of a name already there replaces its value, so
// that a pin's own attribute wins over its symbol pin's.
void appendAttributes(const attrList* list, std::vector<sourceAttr>& out, bool replaceSameName) {
    if (!list)
        return;
    for (int32_t i = 0; i < list->count(); ++i) {
        const attribute* a = list->at(i);
        if (!a || !a->name())
            continue;
        sourceAttr made = sourceAttrOf(*a);
        bool replaced = false;
        if (replaceSameName)
            for (sourceAttr& there : out)
                if (strcasecmp(there.name.c_str(), made.name.c_str()) == 0) {
                    there = made;
                    replaced = true;
                    break;
                }
        if (!replaced)
            out.push_back(std::move(made));
    }
}

// The pin kind letter of a symbol pin: its FLOAT letter 'r' or 'u', else 'n' (a pin without one
// answers 'e' from the symbol).
char pinKindLetter(const pindef* def) {
    const char letter = def ? def->getFloatMode() : 'n';
    return letter == 'r' || letter == 'u' ? letter : 'n';
}

char ercLetter(const pindef* def) {
    const char letter = def ? def->getErcType() : 0;
    return std::isalpha(static_cast<unsigned char>(letter)) ? static_cast<char>(std::tolower(letter)) : 'x';
}

} // namespace

// ---- items ----

documentItem::documentItem(schitem& item, sourceRole role, documentPage& owner)
    : item_(item), role_(role), owner_(owner) {
    if (const symdef* sym = item.getSymbol())
        type_ = sym->typeLetter;
    else if (role == sourceRole::wire)
        type_ = 'w';
    else if (role == sourceRole::bus)
        type_ = 'b';
    appendAttributes(item.attrs.get(), attrs_, false);
    // The symbol's attributes the item does not hold itself stand for it (REFDES=R? of a part
    // never numbered, a PART or VALUE never changed).
    if (const symdef* sym = item.getSymbol()) {
        std::vector<sourceAttr> inherited;
        appendAttributes(&sym->attrs, inherited, false);
        for (sourceAttr& a : inherited) {
            bool held = false;
            for (const sourceAttr& own : attrs_)
                held = held || strcasecmp(own.name.c_str(), a.name.c_str()) == 0;
            if (!held)
                attrs_.push_back(std::move(a));
        }
    }

    auto* part = dynamic_cast<epart*>(&item);
    if (!part)
        return;
    pins_.resize(static_cast<size_t>(part->pinCount()));
    for (int i = 0; i < part->pinCount(); ++i) {
        sourcePin& pin = pins_[static_cast<size_t>(i)];
        const pinInst* inst = part->pinAtConst(i);
        const pindef* def = inst ? inst->def : nullptr;
        pin.name = inst ? inst->pinName() : "";
        const char* number = inst ? inst->pinNumber() : nullptr;
        if ((!number || !*number) && def)
            number = def->getPinNumber();
        pin.number = number && *number ? number : "*";
        pin.kind = pinKindLetter(def);
        pin.erc = ercLetter(def);
        zpoint at{};
        if (part->pinPosition(i, &at) == 0) {
            pin.x = at.x;
            pin.y = at.y;
        }
        if (def) {
            attrList symbolPin;
            def->collectAttributes(symbolPin);
            appendAttributes(&symbolPin, pin.attributes, true);
        }
        if (inst)
            appendAttributes(inst->attributes(), pin.attributes, true);
    }
}

int documentItem::id() const {
    return static_cast<int>(item_.id);
}
int documentItem::x() const {
    return item_.position.x;
}
int documentItem::y() const {
    return item_.position.y;
}

int documentItem::signalsAtPin(int pin) const {
    const auto* part = dynamic_cast<const epart*>(&item_);
    return part ? part->pinWidth(pin) : 1;
}

std::string documentItem::view(const std::string& viewName) const {
    const char* v = item_.viewName(viewName.c_str());
    return v ? v : "";
}

void documentItem::junctions(std::vector<const sourceJunction*>& out) const {
    std::vector<junction*> list;
    if (const auto* part = dynamic_cast<const epart*>(&item_))
        list = part->junctionList();
    else if (const auto* c = dynamic_cast<const copper*>(&item_))
        list = c->junctionList();
    for (const junction* j : list)
        if (const documentJunction* adapted = owner_.junctionOf(j))
            out.push_back(adapted);
}

const pkgdef* documentItem::package() const {
    return item_.getPackage();
}

std::string documentItem::symbolRefdes() const {
    const auto* part = dynamic_cast<const basepart*>(&item_);
    const char* refdes = part ? part->getSymbolRefdes() : nullptr;
    return refdes ? refdes : "";
}

int documentItem::markerType() const {
    const auto* m = dynamic_cast<const marker*>(&item_);
    return m ? m->getMarkerType() : 0;
}

std::string documentItem::probeText(const std::string& pathText) const {
    auto* m = dynamic_cast<marker*>(&item_);
    if (!m)
        return pathText;
    page& pg = owner_.model();
    std::string text;
    m->makeProbeText(&pg, pg.owner ? &pg.owner->hierarchy : nullptr, text, 1);
    return text;
}

// ---- junctions ----

namespace {

// The number of signals a bus carries by its label; 0 without one.
int busWidthOf(const documentItem& item) {
    if (item.role() != sourceRole::bus)
        return 0;
    const sourceAttr* label = item.findAttribute("LABEL");
    return label && !label->value.empty() ? busMemberCount(label->value.c_str()) : 0;
}

// The one signal an end names where it meets a bus: a wire's or port's label, a part's pin name.
// Empty when the end names none, or names several.
std::string tapSignal(const documentItem& item, int pin) {
    std::string name;
    if (item.role() == sourceRole::wire || item.role() == sourceRole::port) {
        const sourceAttr* label = item.findAttribute("LABEL");
        name = label ? label->value : std::string();
    } else if (pin >= 0 && pin < static_cast<int>(item.pins().size())) {
        name = item.pins()[static_cast<size_t>(pin)].name;
    }
    if (name.empty() || busMemberCount(name.c_str()) != 1)
        return {};
    return name;
}

// Whether an end carries one signal: a wire, a port, or a part pin whose name is no bus name.
bool singleSignalEnd(const documentItem& item, int pin) {
    if (item.role() == sourceRole::wire || item.role() == sourceRole::port)
        return true;
    if (pin < 0 || pin >= static_cast<int>(item.pins().size()))
        return false;
    return busMemberCount(item.pins()[static_cast<size_t>(pin)].name.c_str()) <= 1;
}

// The member of a bus that a single-signal end taps: the member its signal names, else -1.
int tappedMember(const documentItem& bus, const documentItem& tap, int tapPin) {
    const std::string signal = tapSignal(tap, tapPin);
    const sourceAttr* label = bus.findAttribute("LABEL");
    if (signal.empty() || !label)
        return -1;
    return findBusMember(label->value.c_str(), signal.c_str());
}

} // namespace

int documentJunction::findConnection(const sourceEnd& from, sourceEnd& other) const {
    const auto* adapted = dynamic_cast<const documentItem*>(from.item);
    if (!adapted)
        return 0;
    junctionPin query{&adapted->item(), from.pin, from.member};
    junctionPin far{};
    int found = junction_.findConnection(query, far);
    // A whole pin meets a bus of one signal through member 0, and a bus member meets another bus
    // on the same junction as a whole: the member index carries over (to a bus, not a wire).
    if (found == 0 && from.member == -1 && from.pin >= 0) {
        query.member = 0;
        found = junction_.findConnection(query, far);
        if (found > 0 && far.member == 0)
            far.member = -1;
    } else if (found == 0 && from.member >= 0) {
        query.member = -1;
        found = junction_.findConnection(query, far);
        if (found > 0 && far.member == -1)
            far.member = from.member;
    }
    if (found <= 0)
        return found;
    const documentItem* item = owner_.itemOf(far.item);
    if (!item)
        return -1; // the junction names an item that is not live on the page
    // A single-signal end that meets a bus of several signals as a whole (a wire, a port or a
    // pin joined to the bus without member entries) taps the one member its label or pin name
    // names: tracing follows that member alone, so the bus never joins all its members into one
    // net. A tap that names no member of the bus answers "corrupt".
    if (from.member == -1 && far.pin < 0 && far.member == -1 && busWidthOf(*item) > 1 &&
        singleSignalEnd(*adapted, from.pin)) {
        far.member = tappedMember(*item, *adapted, from.pin);
        if (far.member < 0) {
            const sourceAttr* label = item->findAttribute("LABEL");
            netlistLog& log = netlistLog::instance();
            log.reportText(nlcode::ercError,
                           formatMessage("A wire, port or pin meets the bus %s without naming one of its signals",
                                         label ? label->value.c_str() : "")
                               .c_str(),
                           junction_.position.x, junction_.position.y, log.pageNumber);
            return -1;
        }
    } else if (from.pin < 0 && from.member >= 0 && busWidthOf(*adapted) > 1 && item->role() != sourceRole::bus &&
               singleSignalEnd(*item, far.pin)) {
        // Only the end that taps this member answers; one that names no member never does.
        if (tappedMember(*adapted, *item, far.pin) != from.member)
            return 0;
        far.member = -1;
    }
    // A plain wire carries one signal, whatever member reached it.
    if (item->role() == sourceRole::wire && far.pin < 0)
        far.member = -1;
    other.item = item;
    other.pin = far.pin;
    other.member = far.member;
    return 1;
}

// ---- the page ----

documentPage::documentPage(page& pg) : page_(pg) {
    constPageItemListIter jit(&pg.junctions);
    for (const schitem* it = jit.first(1); it; it = jit.next(1))
        if (const auto* j = dynamic_cast<const junction*>(it)) {
            junctions_.push_back(std::make_unique<documentJunction>(*j, *this));
            byJunction_.emplace(j, junctions_.back().get());
        }
    addList(pg.parts, sourceRole::part, &parts_);
    addList(pg.viewPoints, sourceRole::viewPoint, &viewPoints_);
    addList(pg.ports, sourceRole::port, &ports_);
    addList(pg.markers, sourceRole::other, &markers_);
    addList(pg.wires, sourceRole::wire, nullptr);
    addList(pg.buses, sourceRole::bus, nullptr);
}

void documentPage::addList(const pageItemList& list, sourceRole role, std::vector<const sourceItem*>* into) {
    constPageItemListIter it(&list);
    for (const schitem* item = it.first(1); item; item = it.next(1)) {
        items_.push_back(std::make_unique<documentItem>(const_cast<schitem&>(*item), role, *this));
        const documentItem* made = items_.back().get();
        byId_.emplace(item->id, made);
        if (into)
            into->push_back(made);
    }
}

// A page whose section could not be read whole (missing symbols among others), or whose read
// failed, stands for something the netlist cannot trust.
bool documentPage::invalid() const {
    return (page_.stateFlags & (pageflag::readProblems | pageflag::unread)) != 0;
}

bool documentPage::simulationOnly() const {
    return page_.isSimulationOnly() != 0;
}

int documentPage::checkElectricalRules() {
    return page_.checkElectricalRules();
}

void documentPage::allJunctions(std::vector<const sourceJunction*>& out) const {
    for (const auto& j : junctions_)
        out.push_back(j.get());
}

const documentItem* documentPage::itemOf(const schitem* item) const {
    if (!item)
        return nullptr;
    auto it = byId_.find(item->id);
    return it == byId_.end() ? nullptr : it->second;
}

const documentJunction* documentPage::junctionOf(const junction* j) const {
    auto it = byJunction_.find(j);
    return it == byJunction_.end() ? nullptr : it->second;
}

} // namespace capture
