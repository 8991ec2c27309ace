// The Translators command: the views the schematic's netlist translators use, edited in the
// Translators dialog on a copy that replaces the schematic's list only on OK.
#include "capture/backannotate/back_annotation.h"
#include "capture/schematic.h"

namespace capture {

int editTranslatorViews(schematic* design) {
    if (!design)
        return 0;
    schematic* root = design->root();
    std::vector<translatorView> copy;
    copy.reserve(root->translators.size());
    for (const auto& [name, view] : root->translators)
        copy.push_back({name, view});
    mgrTranslators ask(&copy);
    if (ask.run() != dlgid::ok)
        return 0;
    std::vector<std::pair<std::string, std::string>> edited;
    edited.reserve(copy.size());
    for (auto& t : copy)
        edited.emplace_back(std::move(t.name), std::move(t.view));
    if (edited == root->translators)
        return 1;
    root->translators = std::move(edited);
    // The views decide what the netlists hold: a netlist made before is no longer current.
    root->markModified(1);
    root->markHeaderChanged();
    return 1;
}

} // namespace capture
