#include "pcb/dialogs/design_rules.h"

#include "field_text.h"

#include "pcb/board_edit/via_assign.h"
#include "pcb/dialogs/print_plot.h"

#include "boarddb/db_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <algorithm>
#include <climits>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

enum NetColumn {
    NcName, NcColour, NcMin, NcUse, NcMax, NcRouting, NcShare, NcWeight, NcRule, NcRetry, NcShove, NcTestpoint,
    NcVia, NcGroup
};

// The permission columns: the flag bit and whether the column shows it inverted.
struct FlagColumn {
    int column;
    uint16_t bit;
    bool inverted;
};
const FlagColumn flagColumns[] = {
    {NcRouting, NetFlagDisabled, true}, {NcShare, NetFlagNoSharing, true}, {NcRetry, NetFlagNoRipUp, true},
    {NcShove, NetFlagNoShove, true},    {NcTestpoint, NetFlagTestPoint, false},
};

constexpr int widthMessage = 57545;

std::string widthText(int32_t v) {
    return trimmed(UiUnitsFromBase(v));
}

// A width typed in display units: 0 to a million display units.
bool widthOf(const std::string& text, int32_t& value) {
    if (trimmed(text).empty())
        return false;
    const int32_t v = UiUnitsToBase(text.c_str(), 0);
    DbRec h{};
    DbGet(&h);
    if (v == INT32_MAX || v < 0 || (h.displayFactor > 0 && double(v) * h.displayFactor > 1e6))
        return false;
    value = v;
    return true;
}

} // namespace

void NetTable::fill() {
    nets_.clear();
    DbRec h{};
    DbGet(&h);
    for (int net = 1; net <= h.netCount; ++net)
        nets_.push_back(net);
}

namespace {

// The via column's option of a via padstack: its name, marked when it is a test point via; " "
// for none.
std::string viaOption(int via) {
    if (via <= 0)
        return " ";
    uint8_t t[ThruRec::size] = {};
    ThruGet(via, t);
    const bool testPoint = (getField(t, ThruRec::flags) & 0x1) != 0;
    return std::string(NameStr(NameId(getField(t, ThruRec::name)))) + (testPoint ? "   (Test point)" : "   ");
}

// The via padstack an option names; 0 for " " and for a text that names none.
int viaOfOption(const std::string& text) {
    std::string name = trimmed(text);
    const std::string mark = "(Test point)";
    if (name.size() > mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
        name = trimmed(name.substr(0, name.size() - mark.size()));
    DbRec h{};
    DbGet(&h);
    for (int via = 1; via <= h.viaPadstackCount && !name.empty(); ++via) {
        uint8_t t[ThruRec::size] = {};
        ThruGet(via, t);
        if (name == NameStr(NameId(getField(t, ThruRec::name))))
            return via;
    }
    return 0;
}

// The first via padstack the net is restricted to; 0 when none.
int allowedVia(int net) {
    DbRec h{};
    DbGet(&h);
    for (int via = 1; via <= h.viaPadstackCount; ++via)
        if (viaAllowed(net, via))
            return via;
    return 0;
}

} // namespace

std::vector<std::string> NetTable::columns() const {
    return {"Net Name", "Color", "Min Width", "Use Width", "Max Width", "Allow Routing",
            "Share", "Weight", "Reconn Rule", "Allow Retry", "Allow Shove", "Testpoint", "Via", "Group"};
}

std::string NetTable::cell(int row, int column) const {
    uint8_t n[NetRec::size] = {};
    AltGet(DbKind::Net, netOf(row), n);
    switch (column) {
    case NcName:
        return NameStr(getField(n, NetRec::name));
    case NcColour:
        return std::to_string(getField(n, NetRec::colour) & 0xFFFFFF);
    case NcMin:
        return widthText(getField(n, NetRec::minWidth));
    case NcUse:
        return widthText(getField(n, NetRec::width));
    case NcMax:
        return widthText(getField(n, NetRec::maxWidth));
    case NcWeight:
        return std::to_string(getField(n, NetRec::weight));
    case NcGroup:
        return std::to_string(getField(n, NetRec::group));
    case NcVia:
        return viaOption(allowedVia(netOf(row)));
    case NcRule: {
        const uint8_t style = getField(n, NetRec::style);
        std::string shown = "???";
        for (const ReconnectRule& r : reconnectRules())
            if (style & r.rule)
                shown = r.text;
        return shown;
    }
    default:
        for (const FlagColumn& f : flagColumns)
            if (f.column == column)
                return ((getField(n, NetRec::flags) & f.bit) != 0) != f.inverted ? "Yes" : "No";
        return {};
    }
}

CellLook NetTable::look(int row, int column) const {
    CellLook l;
    if (row < 0 || row >= rowCount())
        return l;
    switch (column) {
    case NcColour: {
        uint8_t n[NetRec::size] = {};
        AltGet(DbKind::Net, netOf(row), n);
        l.kind = CellLook::Colour;
        l.colour = uint32_t(getField(n, NetRec::colour)) & 0xFFFFFF;
        return l;
    }
    case NcRule:
        l.kind = CellLook::List;
        for (const ReconnectRule& r : reconnectRules())
            l.options.push_back(r.text);
        return l;
    case NcVia: {
        l.kind = CellLook::List;
        l.options.push_back(viaOption(0));
        DbRec h{};
        DbGet(&h);
        for (int via = 1; via <= h.viaPadstackCount; ++via)
            l.options.push_back(viaOption(via));
        return l;
    }
    default:
        for (const FlagColumn& f : flagColumns)
            if (f.column == column) {
                l.kind = CellLook::Check;
                l.on = cell(row, column) == "Yes";
            }
        return l;
    }
}

bool NetTable::numericColumn(int column) const {
    return column == NcMin || column == NcUse || column == NcMax || column == NcWeight || column == NcGroup;
}

bool NetTable::edit(const std::vector<int>& rows, int column, const std::string& text) {
    if (column == NcVia) {
        // A via named makes it the net's only allowed via; " " (or a text naming none) takes the
        // restriction of the via shown away.
        const int via = viaOfOption(text);
        for (int row : rows) {
            if (row < 0 || row >= rowCount())
                continue;
            const int net = netOf(row), shown = allowedVia(net);
            if (via)
                viaAssignItemChanged(net, via, true);
            else if (shown)
                viaAssignItemChanged(net, shown, false);
        }
        modified = true;
        return true;
    }
    // What the text means, read once for every row.
    int32_t width = 0;
    int number = 0;
    bool on = false;
    uint8_t rule = 0;
    switch (column) {
    case NcMin:
    case NcUse:
    case NcMax:
        if (!widthOf(text, width)) {
            host_.information("The width is not a valid length.");
            return false;
        }
        break;
    case NcColour:
        if (!wholeNumber(text, number) || number < 0 || number > 0xFFFFFF) {
            host_.information("The colour must be a number from 0 to 16777215.");
            return false;
        }
        break;
    case NcWeight:
        if (!wholeNumber(text, number) || number < 0 || number > 100) {
            host_.information("The weight must be a whole number from 0 to 100.");
            return false;
        }
        break;
    case NcGroup:
        // An empty group is group 0.
        if (trimmed(text).empty())
            number = 0;
        else if (!wholeNumber(text, number) || number < 0 || number > 100) {
            host_.information("The net group must be a whole number from 0 to 100.");
            return false;
        }
        break;
    case NcRule: {
        const auto it = std::find_if(reconnectRules().begin(), reconnectRules().end(),
                                     [&](const ReconnectRule& r) { return trimmed(text) == r.text; });
        if (it == reconnectRules().end()) {
            host_.information("Choose one of the reconnection rules.");
            return false;
        }
        rule = it->rule;
        break;
    }
    default:
        if (!editable(0, column) || !yesNoText(text, on)) {
            host_.information("Answer Yes or No.");
            return false;
        }
        break;
    }
    bool refusedAny = false;
    for (int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        const int net = netOf(row);
        if (!AltFind(DbKind::Net, net))
            return false; // the sheet's level holds every net; one missing ends the edit
        uint8_t n[NetRec::size] = {};
        AltGet(DbKind::Net, net, n);
        const int32_t minW = getField(n, NetRec::minWidth), useW = getField(n, NetRec::width),
                      maxW = getField(n, NetRec::maxWidth);
        switch (column) {
        case NcColour:
            setField(n, NetRec::colour, int32_t(number));
            break;
        case NcMin:
            if (useW < width) {
                host_.information(dialogText(widthMessage));
                refusedAny = true;
                continue;
            }
            setField(n, NetRec::minWidth, width);
            break;
        case NcUse: {
            int32_t v = width;
            if (v < minW || (maxW != 0 && v > maxW)) {
                host_.information(dialogText(widthMessage));
                refusedAny = true;
                v = v < minW ? minW : maxW;
            }
            setField(n, NetRec::width, v);
            break;
        }
        case NcMax:
            if (width != 0 && width < useW) {
                host_.information(dialogText(widthMessage));
                refusedAny = true;
                setField(n, NetRec::maxWidth, useW);
            } else {
                setField(n, NetRec::maxWidth, width);
            }
            break;
        case NcWeight:
            setField(n, NetRec::weight, uint8_t(number));
            break;
        case NcGroup:
            setField(n, NetRec::group, uint8_t(number));
            break;
        case NcRule: {
            setField(n, NetRec::style, rule);
            if (rule == NetStyleNone)
                setField(n, NetRec::flags, uint16_t(getField(n, NetRec::flags) | NetFlagNoReconnect));
            break;
        }
        default:
            for (const FlagColumn& f : flagColumns)
                if (f.column == column) {
                    const bool bitSet = on != f.inverted;
                    const uint16_t flags = getField(n, NetRec::flags);
                    setField(n, NetRec::flags, bitSet ? uint16_t(flags | f.bit) : uint16_t(flags & ~f.bit));
                }
            break;
        }
        AltPut(DbKind::Net, net, 0, n);
        modified = true;
    }
    return !refusedAny;
}

} // namespace pcb::dialogs
