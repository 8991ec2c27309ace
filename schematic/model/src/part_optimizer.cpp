/*
 * Reads and writes an optimizer part's parameters, which live in its attributes under a stem plus
 * a number: parameter 2 is spread over name2, curval2, tol2 and so on. collectOptimizerParams
 * turns those attributes into a list and applyOptimizerParams writes a list back, packed from
 * number 1. Parts whose symbol has another type letter are refused by both, and editProperties
 * sends them to the plain attribute editor. Changes are passed up as modified marks on the page
 * and its schematic.
 */
#include "capture/attr_list.h"
#include "capture/item_dialogs.h"
#include "capture/opt_param.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/symdef.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

namespace {

// The optimizer part keeps at most this many parameters in its numbered attributes.
constexpr int kMaxOptimizerParams = 8;

std::string numbered(const char* stem, int n) {
    return stem + std::to_string(n);
}

bool isOptimizerPart(const symdef* symbol) {
    return symbol && symbol->typeLetter == 'r';
}

} // namespace

// One flag for the whole program, returned by reference so that callers both read and set it.
bool& optimizerPartSeen() {
    static bool seen = false;
    return seen;
}

// The first empty name ends the list: with name1 and name3 filled but name2 empty, only parameter
// 1 is returned. On a refusal the list passed in keeps its old content.
int part::collectOptimizerParams(optParamList& params) const {
    if (!isOptimizerPart(symbol))
        return 1;
    params.deleteAll();
    auto valueOf = [this](const char* stem, int n) {
        // A missing attribute reads the same as an empty one.
        const char* v = attrs ? attrs->valueOfName(numbered(stem, n).c_str()) : nullptr;
        return std::string(v ? v : "");
    };
    for (int n = 1; n <= kMaxOptimizerParams; ++n) {
        std::string name = valueOf("name", n);
        if (name.empty())
            break;
        // Enabled means that the enable attribute holds some text; its wording is not looked at.
        params.params.push_back({name, n, !valueOf("enable", n).empty(), valueOf("curval", n),
                                 valueOf("initval", n), valueOf("loval", n), valueOf("hival", n),
                                 valueOf("tol", n)});
    }
    return 0;
}

// Numbers come from the position in the list, so removing an entry moves the later ones down by
// one.
int part::applyOptimizerParams(const optParamList& params) {
    if (!isOptimizerPart(symbol))
        return 1;
    int changed = 0;
    auto set = [&](const char* stem, int n, const std::string& value) {
        // With |= the setter runs for every attribute, even after one has reported a change; a
        // short-circuiting || would stop writing there.
        changed |= setParamValue(numbered(stem, n).c_str(), value.c_str());
    };
    int n = 1;
    for (const optParam& p : params.params) {
        set("name", n, p.name);
        set("curval", n, p.current);
        set("initval", n, p.initial);
        set("enable", n, p.enabled ? "Y" : "");
        set("loval", n, p.low);
        set("hival", n, p.high);
        set("tol", n, p.tolerance);
        ++n;
    }
    // setParamValue leaves alone an attribute that is missing or already holds the value.
    for (; n <= kMaxOptimizerParams; ++n) {
        // The emptied name is what ends the list at the next read; without it a removed parameter
        // would come back. After three parameters, numbers 4 to 8 are reset.
        for (const char* stem : {"name", "curval", "initval", "loval", "hival", "tol"})
            set(stem, n, "");
        set("enable", n, "Y");
    }
    if (changed && pg) {
        pg->markModified(0);
        if (schematic* sch = pg->owner) {
            sch->markModified(0);
            sch->stateBits |= stateHeaderChanged;
            sch->optimizerDirty = 1;
        }
    }
    return 0;
}

void part::markOptimizerChanged(schematic* sch) const {
    // The bit goes on the root schematic, whichever schematic of the hierarchy is passed.
    if (isOptimizerPart(symbol) && sch)
        sch->root()->stateBits |= stateOptimizerChanged;
}

// Returns 1 only for an accepted dialog that changed something; cancelling or having no dialog
// installed gives 0.
int part::editProperties(schematic* sch, pageStore* pgArg, int, int) {
    if (!isOptimizerPart(symbol))
        return editAttributes(sch, pgArg, 0);
    const itemDialogs& dialogs = installedItemDialogs();
    if (!dialogs.editOptimizerParams)
        return 0;
    // The dialog replaces attributes, so the ones on screen are kept as copies to erase them.
    std::vector<std::unique_ptr<attribute>> shown;
    if (attrs)
        for (attribute* a : *attrs)
            shown.emplace_back(a->cloneAttribute());
    bool changed = false;
    if (dialogs.editOptimizerParams(this, sch ? sch->root() : nullptr, pgArg, changed) != kDialogOk ||
        !changed)
        return 0;
    for (const auto& a : shown) {
        drawAttributeNow(a.get());
        invalidateAttributeBox(a.get(), nullptr);
    }
    if (pgArg)
        pgArg->markModified(0);
    if (sch)
        sch->markModified(0);
    if (attrs)
        for (attribute* a : *attrs)
            drawAttribute(a, nullptr);
    return 1;
}

} // namespace capture
