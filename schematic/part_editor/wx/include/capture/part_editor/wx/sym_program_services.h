#pragma once
// The part editor's services in NimbCapture (`partEditorServices`): the properties and model
// dialogs of the schematic side, the model and stimulus editors started through the companion
// link, and the program's window for Push, New Schematic Window and View Messages.

namespace capture {

class CMainFrame;

void installPartEditorServices(CMainFrame& frame);
// The dialogs alone, without the program's window (a test over the headless dialog host).
void installPartEditorDialogServices();

} // namespace capture
