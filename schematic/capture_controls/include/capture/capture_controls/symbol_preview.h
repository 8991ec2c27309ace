#pragma once
// A symbol drawn to fit inside a dialog (the `hosted` control kind "symbolPreview"): the dialog
// shows a definition, and shows it again after it changed the definition in place; the window
// the program registers for the kind (the Parts pane's preview control) draws it. The control
// does not own the definition.

#include "capture/dialogs/dialog.h"

namespace capture {

class symdef;

class CSymbolPreview : public controlModel {
public:
    static constexpr const char* kind = "symbolPreview";
    const char* windowKind() const override { return kind; }

    // Shows the definition (null: an empty preview) and tells the window to draw it again.
    void show(const symdef* definition) {
        definition_ = definition;
        notifyChanged();
    }
    const symdef* definition() const { return definition_; }

private:
    const symdef* definition_ = nullptr;
};

} // namespace capture
