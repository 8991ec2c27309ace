/*
 * Builds one symbol per named subcircuit from a template symbol and saves them in a library file.
 * Each symbol is a flattened copy of the template, stripped to its predefined attributes and given
 * its own name. The subcircuit's header, when the caller's lookup returns one, then rewrites the
 * TEMPLATE text and adds hidden attributes. The library is held in memory until the last symbol is
 * stored, so an earlier error returns before the save.
 */
#include "capture/part_editor/sym_from_subckt.h"

#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/lib_messages.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <strings.h>

namespace capture {

namespace {

bool sameNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// A hidden attribute of the symbol, replacing one of that name.
void setHidden(symdef& symbol, const std::string& name, const std::string& value) {
    auto* a = new attribute(name.c_str(), value.c_str());
    a->hide();
    symbol.replaceAttribute(symbol.addAttribute(a));
}

attribute* ofKind(symdef& symbol, int32_t kind) { return symbol.attributeOfKind(kind); }

} // namespace

// Returns 0 with the symbol unchanged when it has no TEMPLATE or the text holds neither @MODEL nor
// @model, else 1.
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
    // Whatever followed the model name is dropped, so applying a header again replaces the old
    // parameter list instead of adding to it.
    text = text.substr(0, cut) + "@MODEL";
    std::istringstream tokens(header);
    std::string token;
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
        const size_t eq = token.find('=');
        // Pin names are passed over, and later tokens count only as name=value without blanks:
        // "GAIN", "=10" and "GAIN=" are all ignored.
        if (part == pins || eq == std::string::npos || eq == 0 || eq + 1 == token.size())
            continue;
        const std::string name = token.substr(0, eq);
        const std::string value = token.substr(eq + 1);
        if (part == optional) {
            // "VCC=5V" after optional: becomes ipin(VCC) with the value 5V.
            setHidden(symbol, "ipin(" + name + ")", value);
        } else if (token.find('|') != std::string::npos) {
            // A bar delimits the clause built below, so a token containing one is handed back to
            // the caller instead.
            if (skipped)
                skipped->push_back(token);
        } else {
            // GAIN=10 adds " ?GAIN|GAIN=@GAIN||GAIN=10|" and a hidden attribute GAIN with the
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

int makeSymbolsFromSubcircuits(const symdef& templ, const std::vector<std::string>& names,
                               const std::function<std::optional<std::string>(const std::string&)>& headerOf,
                               const std::string& libraryPath, std::vector<std::string>* skipped) {
    symlib library;
    zpath path;
    path.constructFromString(libraryPath);
    std::error_code ec;
    // An existing library is loaded first so that saving keeps its other entries; otherwise the
    // library starts empty.
    if (std::filesystem::is_regular_file(libraryPath, ec)) {
        if (const int err = library.load(path)) {
            errorReporter::showError(err, 0, (" " + libraryPath).c_str());
            return err;
        }
    }
    for (const std::string& name : names) {
        if (checkLibraryName(name.c_str()) != 0)
            continue;
        auto symbol = std::make_unique<symdef>(name.c_str());
        symbol->assignFlattened(templ);
        // Only the predefined attributes of the template go on.
        std::vector<attribute*> own;
        // Collected first, because deleting while walking attrs would disturb the iteration.
        for (attribute* a : symbol->attrs)
            if (!(a->flags & afPredefined))
                own.push_back(a);
        for (attribute* a : own)
            symbol->deleteAttribute(a);
        if (attribute* part = ofKind(*symbol, akPART))
            part->setValue(name.c_str());
        else
            symbol->addAttribute(new attribute("PART", name.c_str()));
        attribute* model = ofKind(*symbol, akMODEL);
        if (!model)
            model = symbol->addAttribute(new attribute("MODEL", name.c_str()));
        model->setValue(name.c_str());
        model->hide();
        if (attribute* refdes = ofKind(*symbol, akREFDES))
            refdes->flags &= ~uint32_t(afNotWritten);
        else
            symbol->addAttribute(new attribute("REFDES", "X?"))->flags &= ~uint32_t(afNotWritten);
        // Runs after the pruning above, which could otherwise remove the attributes the header
        // adds.
        if (const auto header = headerOf(name))
            applyModelHeader(*symbol, *header, skipped);
        // An entry of the same name gives way to the new one, so for a name listed twice the last
        // symbol stays.
        library.deleteEntry(name.c_str());
        // The library owns the symbol from here on; only the returned pointer may be used.
        symdef* stored = static_cast<symdef*>(library.adoptDefinition(std::move(symbol)));
        stored->markModified();
        if (const int err = stored->store(nullptr, nullptr, nullptr)) {
            errorReporter::showError(err, 0, (" " + name).c_str());
            return err;
        }
    }
    if (const int err = library.saveAs(&path)) {
        errorReporter::showError(err, 0, (" " + libraryPath).c_str());
        return err;
    }
    return 0;
}

} // namespace capture
