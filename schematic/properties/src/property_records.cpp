/*
 * Reads the selected items and turns their attributes into records for display, without changing
 * the items. propertyItems flattens the selection into a list, collectProperties merges the
 * attributes of that list into one record per name, and commonAllowedValues finds the values that
 * suit all of its items. The remaining functions classify attributes and translate between display
 * layers and show modes, where layer 0 means not shown.
 */
#include "capture/properties/property_records.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/display_layer.h"
#include "capture/editor/sch_selection.h"
#include "capture/option_dialogs/code_tables.h"
#include "capture/scalar_array.h"
#include "capture/schitem.h"
#include "capture/target_attr.h"

#include "platform/text.h"

#include <algorithm>

namespace capture {

// Joins the selected items with the items of the entries and does not remove duplicates. An index
// counts only when there are at least two items: a lone item is returned whatever the index, which
// then stays as it was. With more items, an index past the end is set to 0 for the caller too.
std::vector<schitem*> propertyItems(const schSelection& selection, int* index) {
    std::vector<schitem*> out = selection.items;
    for (const auto& entry : selection.entries)
        if (entry->item)
            out.push_back(entry->item);
    if (index && *index >= 0 && out.size() > 1) {
        if (static_cast<size_t>(*index) >= out.size())
            *index = 0;
        out = {out[static_cast<size_t>(*index)]};
    }
    return out;
}

bool isSystemDefined(const attribute& a) {
    return (a.flags & afPredefined) != 0 || attribute::lookupKind(a.name() ? a.name() : "") != nullptr;
}

// A colon counts when it stands outside quotes and something follows it: a:b is nested, while a:
// and "a:b" are not.
bool targetPathIsNested(std::string_view path) {
    bool quoted = false;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '"')
            quoted = !quoted;
        else if (path[i] == ':' && !quoted && i + 1 < path.size())
            return true;
    }
    return false;
}

// The comparison respects case. Null means that the item has no attribute list or no attribute of
// exactly this name.
attribute* attributeNamed(const schitem& item, std::string_view name) {
    if (!item.attrs)
        return nullptr;
    for (attribute* a : *item.attrs)
        if (a->name() && name == a->name())
            return a;
    return nullptr;
}

namespace {

bool nestedTarget(const attribute& a) {
    if (!a.isTargetAttr())
        return false;
    return targetPathIsNested(static_cast<const targetAttr&>(a).targetPath());
}

int kindOf(const attribute& a) {
    // A predefined attribute carries its own kind; any other is looked up by name, and -1 stands
    // for a name without a known kind.
    if (a.flags & afPredefined)
        return a.kindId;
    const predefinedKind* row = attribute::lookupKind(a.name() ? a.name() : "");
    return row ? row->id : -1;
}

} // namespace

std::vector<propertyRecord> collectProperties(const std::vector<schitem*>& items, bool changeableOnly,
                                              bool systemDefined) {
    std::vector<propertyRecord> records;
    for (schitem* item : items) {
        if (!item || !item->attrs)
            continue;
        for (attribute* a : snapshotOf(item->attrs)) {
            if (!a->name() || !*a->name())
                continue;
            if (!systemDefined && isSystemDefined(*a))
                continue;
            // The filter works per attribute, not per property. If a property is locked on one
            // item and editable on another, the locked one is skipped and its value takes no part
            // in the comparison.
            if (changeableOnly && !(a->flags & afEditable))
                continue;
            const bool annotated = a->isTargetAttr();
            const bool nested = nestedTarget(*a);
            auto found = std::find_if(records.begin(), records.end(),
                                      [&](const propertyRecord& r) { return r.name == a->name(); });
            // The first item with the name supplies the value, kind and changeable state; later
            // ones can only turn on multipleValues. Values 10k, 10k, 22k leave 10k in the record
            // with the flag set. A property missing from some items does not set it.
            if (found == records.end()) {
                propertyRecord r;
                r.name = a->name();
                r.value = a->value();
                r.changeable = (a->flags & afEditable) != 0;
                r.kind = kindOf(*a);
                r.instanceAnnotated = annotated;
                r.nested = nested;
                records.push_back(std::move(r));
            } else if (!found->multipleValues) {
                found->multipleValues = found->value != a->value() || found->instanceAnnotated != annotated ||
                                        found->nested != nested;
            }
        }
    }
    // Sorting by name makes the order independent of the attribute order in the items, which
    // fillTab relies on when it compares old and new rows by position.
    std::stable_sort(records.begin(), records.end(),
                     [](const propertyRecord& a, const propertyRecord& b) { return a.name < b.name; });
    return records;
}

// Starts with the list of the first item and strikes out what a later item lacks, ignoring case.
// The spelling and order of the first item remain: Red, blue against BLUE leaves blue. No items
// give an empty list.
std::vector<std::string> commonAllowedValues(const std::vector<schitem*>& items, const std::string& name) {
    std::vector<std::string> common;
    bool first = true;
    for (schitem* item : items) {
        stringArray values;
        item->listAllowedValues(name.c_str(), &values);
        std::vector<std::string> mine;
        for (int i = 0; i < values.count; ++i)
            if (values.str(i))
                mine.emplace_back(values.str(i));
        // The strings have been copied into mine by now, so the elements can be released.
        values.deleteElements();
        if (first) {
            common = std::move(mine);
            first = false;
            // An empty first list settles the answer, and the remaining items need not be asked.
            if (common.empty())
                break;
            continue;
        }
        std::erase_if(common, [&](const std::string& v) {
            return std::none_of(mine.begin(), mine.end(),
                                [&](const std::string& m) { return platform::compareNoCase(v, m) == 0; });
        });
    }
    return common;
}

int showModeOf(const attribute& a) {
    int32_t valueLayer = 0, nameLayer = 0;
    a.getStyle(&valueLayer, &nameLayer, nullptr, nullptr, nullptr, nullptr);
    // This name layer marks a mode of its own and must be tested first, since it is also nonzero
    // and would otherwise pass for an ordinary shown name.
    if (nameLayer == LAYER_VALUEDEF)
        return showmode::nameAndValueIfDefined;
    if (valueLayer != 0)
        return nameLayer != 0 ? showmode::nameAndValue : showmode::value;
    return nameLayer != 0 ? showmode::name : showmode::none;
}

int currentTypeOf(const attribute& a) {
    // A hidden value has layer 0, so its type comes from the default of its kind, then from the
    // special case for pin, and finally from the attribute layer.
    if (a.valueLayer != 0)
        return a.valueLayer;
    if (const predefinedKind* row = attribute::lookupKind(a.name() ? a.name() : ""))
        return row->defaultLayer;
    return platform::compareNoCase(a.name() ? a.name() : "", "pin") == 0 ? LAYER_PINNO : LAYER_ATTRIBUTES;
}

void layersForShowMode(int mode, int& nameLayer, int& valueLayer) {
    // Turning a part on keeps a layer it already has and falls back to the attribute layer from 0.
    const auto shown = [](int layer) { return layer == 0 ? int(LAYER_ATTRIBUTES) : layer; };
    switch (mode) {
    case showmode::value:
        nameLayer = 0;
        valueLayer = shown(valueLayer);
        break;
    case showmode::name:
        nameLayer = shown(nameLayer);
        valueLayer = 0;
        break;
    case showmode::nameAndValue:
        nameLayer = shown(nameLayer);
        valueLayer = shown(valueLayer);
        break;
    case showmode::nameAndValueIfDefined:
        // The value layer is left as it is, so a hidden value stays hidden in this mode.
        nameLayer = LAYER_VALUEDEF;
        break;
    case showmode::none:
        nameLayer = 0;
        valueLayer = 0;
        break;
    default:
        break;
    }
}

std::vector<layerChoice> typeChoices(int current) {
    std::vector<layerChoice> out;
    for (int i = 0; i < textLayerPairCount(); ++i) {
        const int layer = textLayerOfPair(i);
        // Layers that are not offered in general appear when they are the current one, so the list
        // can still show the type an attribute already has.
        if (textLayerAlwaysOffered(i) || layer == current)
            out.push_back({layer, textLayerCaption(layer)});
    }
    return out;
}

} // namespace capture
