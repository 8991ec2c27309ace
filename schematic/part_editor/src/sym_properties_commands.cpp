// The properties of the selection in the part editor: Graphics Properties (or Text
// Properties) of the selected graphics, Change Text on a free text and Change Attribute on one
// of the symbol's attributes. Every accepted dialog is one step of undo.
#include "capture/part_editor/sym_commands.h"

#include "capture/attribute.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/gprim.h"
#include "capture/option_dialogs/attribute_display.h"
#include "capture/option_dialogs/text_naming.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/part_editor/sym_services.h"
#include "capture/part_editor/sym_state.h"
#include "capture/polyline.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/text.h"
#include "platform/message_box.h"

#include <algorithm>

namespace capture {

namespace {

constexpr colorref kWhite = rgbColor(255, 255, 255);

// The request of the properties dialogs over the graphics: their common values and the values
// of their distinct layers.
symPropertiesRequest propertiesOf(const std::vector<gprim*>& graphics, bool texts) {
    symPropertiesRequest r;
    r.texts = texts;
    r.fillAllowed = std::all_of(graphics.begin(), graphics.end(), [](gprim* g) { return g->isClosed(); });
    r.arrowsAllowed = std::all_of(graphics.begin(), graphics.end(),
                                  [](gprim* g) { return dynamic_cast<polyline*>(g) != nullptr; });
    r.initialMask = commonGraphicsDisplayInfo(graphics, r.initial);
    std::vector<const displayInfo*> seen;
    for (gprim* g : graphics) {
        const displayInfo* layer = g->display.layerInfo();
        if (!layer || std::find(seen.begin(), seen.end(), layer) != seen.end())
            continue;
        seen.push_back(layer);
        r.layers.push_back(*layer);
        r.layerNames += (r.layerNames.empty() ? "" : ",") + g->layerName();
    }
    return r;
}

} // namespace

int symCommands::graphicsProperties(symState& state) {
    if (!state.symbol || state.symbol->isDerived())
        return 1;
    std::vector<gprim*> graphics;
    for (const auto& g : state.selection.graphics)
        graphics.push_back(g.item);
    if (graphics.empty()) {
        errorReporter::showError(symmsg::selectGraphics);
        return symmsg::selectGraphics;
    }
    // Shapes share Graphics Properties and texts Text Properties; pictures have neither.
    const int kind = commonFillState(graphics);
    if (kind == 2) {
        errorReporter::showError(symmsg::noCommonProperties);
        return symmsg::noCommonProperties;
    }
    symPropertiesRequest request = propertiesOf(graphics, kind == 1);
    if (!partEditorServices().editDisplay || !partEditorServices().editDisplay(request))
        return 1;
    if (request.setMask != 0 || request.inheritMask != 0) {
        state.remember();
        for (gprim* g : graphics)
            g->applyDisplayInfo(request.result, request.setMask, request.inheritMask);
        state.symbol->markModified();
        updateTitle(state);
        host_.redraw();
    }
    const displayInfo& r = request.result;
    if (r.LineColor == kWhite || (r.Frame && r.FrameColor == kWhite)) {
        platform::MessageBoxRequest box;
        box.text = resText(symmsg::whiteOutline);
        box.icon = platform::MbIcon::Information;
        platform::messageBox(box);
    }
    return 0;
}

int symCommands::changeText(symState& state, text& shown) {
    if (!state.symbol)
        return 1;
    const bool derived = state.symbol->isDerived();
    state.remember();
    mgrChgT dialog(&shown, derived ? 1 : 0);
    if (dialog.run() != dlgid::ok || derived) {
        state.history.forgetLast();
        return 1;
    }
    // Texts keep the four orientations of a text; anything else reads horizontal.
    int32_t layer = 0, size = 0;
    char orientation = 'h', hJust = 'c', vJust = 'n';
    shown.getTextStyle(&layer, &orientation, &hJust, &vJust, &size);
    if (orientation != 'd' && orientation != 'h' && orientation != 'u' && orientation != 'v')
        shown.orientation = 'h';
    state.symbol->markModified();
    updateTitle(state);
    host_.redraw();
    return 0;
}

int symCommands::changeAttribute(symState& state, attribute& shown) {
    if (!state.symbol)
        return 1;
    state.remember();
    mgrChgA dialog(&shown, nullptr, nullptr);
    if (dialog.run() != dlgid::ok) {
        state.history.forgetLast();
        return 1;
    }
    // An inherited attribute that was changed is the symbol's own from now on.
    shown.flags &= ~afInherited;
    state.symbol->markModified();
    updateTitle(state);
    host_.redraw();
    return 0;
}

} // namespace capture
