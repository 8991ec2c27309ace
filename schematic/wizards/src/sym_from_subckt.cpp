/*
 * Builds the symbol of a subcircuit from a template symbol and, when there is one, the text of the
 * subcircuit's header. makeSubcircuitSymbol copies the template, sets the attributes that carry
 * the new name and then passes the copy to applyModelHeader, which rewrites the TEMPLATE text and
 * turns name=value tokens into hidden attributes. keepTemplateAttributes stands apart from that
 * path and strips a template of attributes in place.
 */
#include "capture/wizards/sym_from_subckt.h"

#include "capture/attribute.h"
#include "capture/symdef.h"

#include <sstream>
#include <strings.h>

namespace capture {

namespace {

bool sameNoCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// A hidden attribute of the symbol, replacing one of that name.
void setHidden(symdef& symbol, const std::string& name, const std::string& value) {
    auto* a = new attribute(name.c_str(), value.c_str());
    a->hide();
    symbol.replaceAttribute(symbol.addAttribute(a));
}

attribute* ofKind(symdef& symbol, int32_t kind) {
    return symbol.attributeOfKind(kind);
}

} // namespace

// Returns 0 and leaves the symbol unchanged when it has no TEMPLATE or the text holds no model
// marker; otherwise returns 1.
int applyModelHeader(symdef& symbol, const std::string& header, std::vector<std::string>* skipped) {
    attribute* templ = ofKind(symbol, akTEMPLATE);
    if (!templ)
        return 0;
    std::string text = templ->value();
    size_t cut = text.find("@MODEL");
    if (cut == std::string::npos)
        cut = text.find("@model");
    if (cut == std::string::npos)
        return 0;
    // Whatever followed the marker is dropped, so the parameters below are built up afresh.
    text = text.substr(0, cut) + "@MODEL";
    std::istringstream tokens(header);
    std::string token;
    // Tokens count as pins until a keyword switches the part, and pin tokens are passed over.
    enum { pins, optional, params } part = pins;
    while (tokens >> token) {
        if (sameNoCase(token, "optional:")) {
            part = optional;
            continue;
        }
        if (sameNoCase(token, "params:")) {
            part = params;
            text += " PARAMS:";
            continue;
        }
        if (part == params && sameNoCase(token, "text:"))
            break;
        // Both sides of the first equals sign must hold text: "R=" and "=5" are ignored.
        const size_t eq = token.find('=');
        if (part == pins || eq == std::string::npos || eq == 0 || eq + 1 == token.size())
            continue;
        const std::string name = token.substr(0, eq);
        const std::string value = token.substr(eq + 1);
        if (part == optional) {
            setHidden(symbol, "ipin(" + name + ")", value);
        } else if (token.find('|') != std::string::npos) {
            // The bar delimits the clauses written below, so a token containing one cannot be put
            // into them; it is handed back if the caller passed a list.
            if (skipped)
                skipped->push_back(token);
        } else {
            // R=10 appends " ?R|R=@R||R=10|" and gives the symbol a hidden attribute R with the
            // value 10.
            text += " ?" + name + "|" + name + "=@" + name + "||" + name + "=" + value + "|";
            setHidden(symbol, name, value);
        }
    }
    // The symbol's attributes may have been replaced: look the TEMPLATE up again.
    if (attribute* t = ofKind(symbol, akTEMPLATE))
        t->setValue(text.c_str());
    return 1;
}

// Removes the attributes that are neither predefined nor named "ipin(...". They are collected
// first so that the list is not walked while entries are being deleted from it.
void keepTemplateAttributes(symdef& templ) {
    std::vector<attribute*> own;
    for (attribute* a : templ.attrs)
        if (!(a->flags & afPredefined) && strncasecmp(a->name(), "ipin(", 5) != 0)
            own.push_back(a);
    for (attribute* a : own)
        templ.deleteAttribute(a);
}

std::unique_ptr<symdef> makeSubcircuitSymbol(const symdef& templ, const std::string& name,
                                             const std::string* header, std::vector<std::string>* skipped) {
    auto symbol = std::make_unique<symdef>(name.c_str());
    symbol->assignFlattened(templ);
    if (attribute* part = ofKind(*symbol, akPART))
        part->setValue(name.c_str());
    else
        symbol->addAttribute(new attribute("PART", name.c_str()));
    attribute* model = ofKind(*symbol, akMODEL);
    if (!model)
        model = symbol->addAttribute(new attribute("MODEL", name.c_str()));
    model->setValue(name.c_str());
    model->hide();
    // The designator is the instance's own: written with it, never taken from the symbol.
    if (attribute* refdes = ofKind(*symbol, akREFDES))
        refdes->flags &= ~uint32_t(afNotWritten);
    else
        symbol->addAttribute(new attribute("REFDES", "X?"))->flags &= ~uint32_t(afNotWritten);
    // The result is ignored: a template without a model marker still yields a symbol, with its
    // TEMPLATE as copied.
    if (header)
        applyModelHeader(*symbol, *header, skipped);
    return symbol;
}

} // namespace capture
