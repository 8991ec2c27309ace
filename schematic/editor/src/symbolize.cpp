// Symbolize: the design in the window becomes a block symbol in a library.
#include "capture/attribute.h"
#include "capture/bus_names.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/display_layer.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/symbolize_layout.h"
#include "capture/error_reporter.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zrect.h"
#include "symbol_store.h"

#include "platform/paths.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

namespace capture {

namespace {

constexpr const char* kChooseLibraryTitle = "Choose Library for Schematic Symbol";
constexpr int kCollectionErrors = 2938;
constexpr int kTemplateTooLong = 2620;
// Most characters the TEMPLATE text may reach, its fixed start and the closing " @model" included.
constexpr size_t kTemplateLimit = 1023;

const resString symbolizeStrings[] = {
    {kCollectionErrors, "Errors occurred while symbolizing, symbolization is not done."},
    {kTemplateTooLong,
     "Cannot write all the pin names to the TEMPLATE attribute directly: try @ and complete manually"},
};

void registerSymbolizeStrings() {
    static const bool once = (addResStrings(symbolizeStrings), true);
    (void)once;
}

// Sorting is the default: a missing key or any value other than "no", in upper or lower case,
// leaves it on.
bool sortPinsSetting() {
    char buffer[256] = {};
    const char* value = cfgRegistry::global().readKey("SUBCKT SETTING", "SortPin", buffer, sizeof buffer, 0);
    return !value || strcasecmp(value, "no") != 0;
}

// The interface ports (name and direction letter) and the global signals of every page.
int collectInterface(schematic& sch, std::vector<symbolizePort>& ports, std::vector<std::string>& globals) {
    return sch.visitAllPages([&](page& pg) {
        std::vector<std::unique_ptr<schitem>> copies;
        const int rc = pg.collectInterfaceNets(&globals, &copies, nullptr, 0);
        for (const auto& port : copies) {
            const char* name = port->getPinName(0, nullptr);
            if (!name || !*name)
                continue;
            const bool listed = std::any_of(ports.begin(), ports.end(), [&](const symbolizePort& p) {
                return strcasecmp(p.name.c_str(), name) == 0;
            });
            // Port names are compared without case across all pages visited, and the first one
            // found decides the direction: an input "CLK" on one page hides an output "clk" met
            // later.
            if (listed)
                continue;
            const symdef* sym = port->getSymbol();
            const pindef* first = sym ? sym->pinDefAt(0) : nullptr;
            // The direction letter comes from the port symbol's first pin, so a port without a
            // symbol or without pins is left out. The strings outlive `copies`, which is freed at
            // the end of each page.
            if (first)
                ports.push_back({name, first->getErcType()});
        }
        return rc;
    });
}

// Gives the symbol one attribute of the kind: an existing one gets the new value, otherwise one is
// added. This way it does not matter whether addTypeAttributes has already supplied it.
void setKind(symdef& sym, int32_t kind, const std::string& value) {
    if (attribute* a = sym.attrs.findByKind(kind, 0)) {
        a->setValue(value.c_str());
        return;
    }
    auto* a = new attribute(kind, value.c_str(), LAYER_ATTRIBUTES);
    sym.addAttribute(a);
}

} // namespace

// Everything that can be cancelled or refused comes first: saving the design, the name, the
// library and the part editor check. Then the interface is collected, laid out and stored. The
// result is 0 on every path, so a caller cannot tell a cancelled run from a finished one; the user
// learns it from the error shown or from the prompt.
int schCommands::symbolize(schAct& act) {
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    if (!sch)
        return 0;
    registerSymbolizeStrings();
    // The symbol's view names the design's file, so the design needs a path. It is tested again
    // after the save, because a save that returns 0 is not taken as proof that there is one.
    if (sch->root()->filePath.empty() && (save(s) != 0 || sch->root()->filePath.empty()))
        return 0;
    sch->getMessageLog()->records.clear();
    std::string name;
    if (!askSymbolName(s.host(), name))
        return 0;
    zpath library;
    if (!chooseSymbolLibrary(s.host(), kChooseLibraryTitle, *sch, library))
        return 0;
    if (libraryInPartEditor(s.host(), library))
        return 0;
    std::vector<symbolizePort> ports;
    std::vector<std::string> globals;
    if (collectInterface(*sch, ports, globals) != 0) {
        errorReporter::showError(kCollectionErrors);
        return 0;
    }
    symbolizeInput in;
    in.name = name;
    in.ports = ports;
    in.globals = globals;
    in.grid = cfg::schgridsize.value;
    in.sortPins = sortPinsSetting();
    const std::string design = sch->root()->filePath;
    const auto designFolder = platform::toNativePath(design).parent_path();
    const auto libraryFolder = platform::toNativePath(library.fullPath()).parent_path();
    // When design and library share a folder, the view is the bare file name: /work/amp.sch with a
    // library in /work gives "amp.sch", which holds no folder to go stale if both move together.
    // Otherwise the whole path is kept. The folders are compared without case.
    in.view = strcasecmp(designFolder.string().c_str(), libraryFolder.string().c_str()) == 0
                  ? platform::toNativePath(design).filename().string()
                  : design;
    bool templateFits = true;
    std::unique_ptr<symdef> symbol = layoutSymbolizedSymbol(in, &templateFits);
    libraryRef stored;
    if (storeSymbolInLibrary(std::move(symbol), library, stored) != 0)
        return 0;
    // A shortened TEMPLATE does not stop the command: the symbol is already stored, and the
    // message tells the user to complete the attribute by hand.
    if (!templateFits)
        errorReporter::showError(kTemplateTooLong);
    s.host().setPrompt("Symbol " + name + " stored in " +
                       platform::toNativePath(library.fullPath()).string());
    return 0;
}

// ---- the layout ----

int appendTemplatePins(std::string& text, size_t limit, const std::string& name, bool sorted, bool& fits) {
    std::vector<std::string> signals;
    const int count = busMemberCount(name.c_str());
    // A name that is not a bus still takes one turn and stands for itself; a bus gives one signal
    // per member.
    for (int i = 0; i < std::max(count, 1); ++i) {
        char member[256] = {};
        std::string signal =
            count > 1 && busMemberName(name.c_str(), i, member, sizeof member) ? member : name;
        // Drops the brackets of a trailing index, so "D[3]" is written as "D3".
        if (!signal.empty() && signal.back() == ']') {
            const size_t open = signal.rfind('[');
            if (open != std::string::npos)
                signal = signal.substr(0, open) + signal.substr(open + 1, signal.size() - open - 2);
        }
        signals.push_back(signal);
    }
    // The comparison goes character by character, not by number, so "D10" comes before "D2".
    // Unsorted members keep the bus order.
    if (sorted)
        std::stable_sort(signals.begin(), signals.end(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
    for (const std::string& signal : signals) {
        // Three characters are reserved for two written, " %": with 1000 in the text and a limit
        // of 1023 a 20-character name still fits and leaves 1022. Once `fits` is false it stays
        // so, and later shorter names are refused too; the list is cut at one point instead of
        // having gaps.
        if (!fits || text.size() + signal.size() + 3 > limit) {
            fits = false;
            return 1;
        }
        text += " %" + signal;
    }
    return 0;
}

namespace {

void insertName(std::vector<std::string>& list, const std::string& name, bool sorted) {
    if (!sorted) {
        list.push_back(name);
        return;
    }
    // Inserts before the first greater name, so names equal without case keep their order of
    // arrival.
    auto at = std::find_if(list.begin(), list.end(), [&](const std::string& other) {
        return strcasecmp(other.c_str(), name.c_str()) > 0;
    });
    list.insert(at, name);
}

// Length of the longest name in [from, to), or 0 for an empty range; a `to` beyond the list is cut
// to its end.
int32_t longest(const std::vector<std::string>& names, size_t from, size_t to) {
    size_t most = 0;
    for (size_t i = from; i < to && i < names.size(); ++i)
        most = std::max(most, names[i].size());
    return static_cast<int32_t>(most);
}

void numberPin(pindef& pin, int number, const zpoint& at, char hJust) {
    pin.setPinNumber(std::to_string(number).c_str());
    if (attribute* a = pin.attrs.findByKind(akPIN)) {
        a->origin = at;
        a->hJust = hJust;
    }
}

} // namespace

// Works in two passes. The first counts pins and name lengths per side to fix the body width; the
// second creates the pins, which need that width for the right edge. Height, global pins and
// attributes follow. The input is not checked against any library, and `templateFits` may be null.
std::unique_ptr<symdef> layoutSymbolizedSymbol(const symbolizeInput& in, bool* templateFits) {
    const int32_t G = in.grid > 0 ? in.grid : 10;
    const int32_t Lp = pindef("default", 'n').length();
    auto sym = std::make_unique<symdef>(in.name.c_str());
    sym->setType('p');

    // Body width and pin sides.
    int32_t W = 5 * G;
    const int32_t H0 = 3 * G;
    // Number of globals on the top edge, the rest going to the bottom: 2 globals give 2 and 0, 4
    // give 3 and 1, 5 give 3 and 2.
    const int32_t n = static_cast<int32_t>((in.globals.size() + 2) / 2);
    if (n > 2)
        W = (n + 1) * G;
    int32_t L = 0, R = 0, B = 0, maxL = 0, maxR = 0;
    for (const symbolizePort& p : in.ports) {
        const int32_t len = static_cast<int32_t>(p.name.size());
        if (p.kind == 'i') {
            ++L;
            maxL = std::max(maxL, len);
        } else if (p.kind == 'o') {
            ++R;
            maxR = std::max(maxR, len);
        } else {
            ++B;
        }
    }
    // A dry run of the placing done further down: a pin goes right only when the right side has
    // fewer. Both must use the same rule, or maxL and maxR would describe the wrong sides and the
    // width could be too small.
    if (B > 0)
        for (const symbolizePort& p : in.ports) {
            if (p.kind == 'i' || p.kind == 'o')
                continue;
            const int32_t len = static_cast<int32_t>(p.name.size());
            if (R < L) {
                ++R;
                maxR = std::max(maxR, len);
            } else {
                ++L;
                maxL = std::max(maxL, len);
            }
        }
    // Room for the longest left and right names side by side at 8 units a character, 8 more, and a
    // pin length at each end: names of 5 and 3 need 72 + 2 * Lp.
    const int32_t J = 2 * Lp + 8 * (maxL + maxR) + 8;
    if (J > W)
        W = J;
    // Rounded up to the grid because the right pins sit at x = W: with a grid of 10, 93 becomes
    // 100.
    if (W % G != 0)
        W = (W / G + 1) * G;

    // Interface pins: inputs left, outputs right, bidirectional ones to the emptier side.
    int32_t left = 0, right = 0;
    std::vector<pindef*> interfacePins;
    std::vector<pindef*> bidirectional;
    for (const symbolizePort& p : in.ports) {
        auto pin = std::make_unique<pindef>(p.name.c_str(), 'n');
        pin->setErcType(p.kind);
        if (p.kind == 'i')
            pin->pos = {0, G * ++left};
        else if (p.kind == 'o')
            pin->pos = {W, G * ++right};
        pindef* kept = sym->appendPinDef(std::move(pin));
        interfacePins.push_back(kept);
        // These have no position yet: they wait until all inputs and outputs have taken their
        // rows, whatever the order of the ports.
        if (p.kind != 'i' && p.kind != 'o')
            bidirectional.push_back(kept);
    }
    for (pindef* pin : bidirectional) {
        if (left > right)
            pin->pos = {W, G * ++right};
        else
            pin->pos = {0, G * ++left};
    }
    // One row per pin on the fuller side and one spare below: 3 left and 2 right on a grid of 10
    // give 40.
    int32_t Hb = interfacePins.empty() ? H0 - 2 * Lp : (std::max(left, right) + 1) * G;
    int leftNumber = 0;
    // Left pins take 1 to `left` and right pins go on from there. Within a side the numbers follow
    // the order of the ports, not the height, so a bidirectional port listed first is numbered
    // before an input drawn above it.
    int rightNumber = left;
    std::vector<std::string> templateNames;
    for (pindef* pin : interfacePins) {
        const zpoint at = pin->pos;
        const int32_t size = pin->nameText.size;
        // The side is read back from the position: left pins were put at x = 0 and right ones at
        // W, which is never 0.
        if (at.x == 0) {
            pin->orientation = 'h';
            pin->nameText.setTextStyle(LAYER_PINNAME, 12, at.y + 2, 'h', 'l', pin->nameText.vJust, size,
                                       nullptr);
            numberPin(*pin, ++leftNumber, {3, at.y - 2}, 'r');
        } else {
            pin->orientation = 'u';
            pin->nameText.setTextStyle(LAYER_PINNAME, W - 12, at.y + 2, 'h', 'r', pin->nameText.vJust, size,
                                       nullptr);
            numberPin(*pin, ++rightNumber, {W - 7, at.y - 2}, 'r');
        }
        insertName(templateNames, pin->getName(), in.sortPins);
    }

    // Global pins on the top and bottom edges.
    const auto count = static_cast<size_t>(n);
    const int32_t Ttop = longest(in.globals, 0, count);
    const int32_t Tbottom = longest(in.globals, count, in.globals.size());
    // Top and bottom names run vertically towards each other, so the body must be tall enough for
    // the longest of both at 8 units a character.
    Hb = std::max(Hb, (Ttop + Tbottom) * 8 + 8);
    sym->addGraphic(std::make_unique<zrect>(Lp, 0, W - Lp, Hb, LAYER_SYMBOLS));
    sym->width = W - Lp + G;
    sym->height = Hb;
    sym->origin = {0, in.ports.empty() ? 0 : G};
    std::vector<std::string> globalNames;
    int32_t x = 2 * G;
    int32_t xBottom = 2 * G;
    for (size_t k = 0; k < in.globals.size(); ++k) {
        const std::string& g = in.globals[k];
        auto pin = std::make_unique<pindef>(g.c_str(), 'n');
        pin->implicit = true;
        const int32_t len = static_cast<int32_t>(g.size());
        // Globals are numbered after all interface pins: with 5 ports the first global is pin 6.
        const int number = static_cast<int>(in.ports.size() + k + 1);
        const int32_t size = pin->nameText.size;
        if (k < count) {
            pin->pos = {x, -Lp};
            pin->orientation = 'd';
            pin->nameText.setTextStyle(LAYER_PINNAME, x, -Lp + 5 * len, 'd', 'c', pin->nameText.vJust, size,
                                       nullptr);
            numberPin(*pin, number, {x + 2, -Lp + 8}, 'l');
            x += G;
        } else {
            pin->pos = {xBottom, Lp + Hb};
            pin->orientation = 'v';
            pin->nameText.setTextStyle(LAYER_PINNAME, xBottom + 3, Lp + Hb - 5 * len, 'v', 'c',
                                       pin->nameText.vJust, size, nullptr);
            numberPin(*pin, number, {xBottom + 2, Lp + Hb - 2}, 'l');
            xBottom += G;
        }
        sym->appendPinDef(std::move(pin));
        sym->setPinAttribute(g.c_str(), g.c_str(), false);
        insertName(globalNames, g, in.sortPins);
    }

    // TEMPLATE, REFDES, MODEL and the view back to the design.
    std::string templ = "X^@refdes";
    bool fits = true;
    // Interface names go in before the globals, each group ordered by itself. The return value can
    // be ignored, since `fits` carries a refusal on to the remaining names.
    for (const auto* list : {&templateNames, &globalNames})
        for (const std::string& pinName : *list)
            appendTemplatePins(templ, kTemplateLimit, pinName, in.sortPins, fits);
    // " @model" is 7 characters and may fill the text exactly to the limit.
    if (templ.size() + 7 <= kTemplateLimit)
        templ += " @model";
    else
        fits = false;
    if (templateFits)
        *templateFits = fits;
    sym->addTypeAttributes();
    if (attribute* refdes = sym->attrs.findByKind(akREFDES, 0))
        refdes->setValue("HS?");
    setKind(*sym, akTEMPLATE, templ);
    setKind(*sym, akMODEL, in.name);
    sym->setDefaultView(in.view.c_str());
    return sym;
}

} // namespace capture
