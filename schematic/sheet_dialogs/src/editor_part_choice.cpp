/*
 * Maps the title of a part request to the dialog that answers it, runs that dialog and hands back
 * the chosen part name.
 */
#include "capture/sheet_dialogs/editor_part_choice.h"

#include "capture/liblist.h"
#include "capture/panes/part_choosers.h"
#include "capture/sheet_dialogs/place_part.h"

namespace capture {

// There are three outcomes: no value means the title is not handled here, an empty string comes
// from a dialog not ended with ok, and other text is the part name.
std::optional<std::string> chooseEditorPart(const std::string& title, const std::vector<std::string>& names,
                                            const std::string& proposed) {
    if (title == "Place Part") {
        CPlacePartDlg dialog(placePartMode::place);
        return dialog.run() == dlgid::ok ? dialog.partName : std::string();
    }
    if (title == "Mark Advanced...") {
        // Markers come from the marker libraries, which are never among the configured ones.
        curlibs current;
        for (const libraryRef& library : currentSymbolLibraries())
            current.append(library);
        libraryBrowseRequest request;
        // A proposed name wins; without one the first of names is used, and with both empty the
        // request starts blank.
        request.partName = !proposed.empty() || names.empty() ? proposed : names.front();
        request.libraries = &current;
        mgrGetp dialog(request, title.c_str(), 'e');
        return dialog.run() == dlgid::ok ? request.partName : std::string();
    }
    return std::nullopt;
}

} // namespace capture
