#pragma once
// The file chooser of the programs: an open or save dialog over a filter in the programs' own
// form ("Description|*.a;*.b|...||"). Only window back ends call it; the logic sees a request
// and an answer.

#include <string>
#include <string_view>

class wxWindow;

namespace platform::ui {

struct FileChoice {
    bool save = false;
    std::string title;
    std::string filter;
    std::string defaultExtension; // added to a name typed without one when its type names none (save)
    std::string proposed;         // a path or a name to start from
    bool mustExist = false;
    bool confirmOverwrite = false;
};

// The chosen path (UTF-8), or empty when the dialog was cancelled.
std::string chooseFile(wxWindow* parent, const FileChoice& choice);
// The filter as the toolkit's wildcard: pairs of description and patterns, the trailing empty
// entries dropped; "All Files (*.*)|*.*" when nothing is left.
std::string toolkitWildcard(std::string_view filter);
// The name a save chooser answers: a name typed without an extension gets that of the file type
// chosen (the `typeIndex`-th of `filter`; "Footprint Library (*.llb)|*.llb" gives ".llb"), or
// `defaultExtension` when that type names none ("*.*"); a name with an extension stays as typed.
std::string withChosenExtension(const std::string& path, std::string_view filter, int typeIndex,
                                const std::string& defaultExtension);

} // namespace platform::ui
