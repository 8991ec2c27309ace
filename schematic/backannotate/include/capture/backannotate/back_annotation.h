#pragma once
// Back annotation of an open schematic from a change file: the schematic is saved first (with
// the user's consent when it holds unsaved changes), the change file is opened, the translator
// of its format runs between opening and closing the cross-reference, and the loaded pages show
// the changed designators and pins. The schematic's new state is the user's to save.

#include "capture/eco/eco_dialogs.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class schematic;
class frsimECOReader;
class translatorDef;

// What back annotation asks of the program that shows the schematic.
class backAnnotationHost {
public:
    virtual ~backAnnotationHost() = default;
    // Saves the schematic to its file: 0, or the save's code (the run then stops, unchanged).
    virtual int saveSchematic(schematic& root) = 0;
    // Saves the open schematics below the root that hold unsaved changes, after asking once
    // (29109): 0, 2624 when declined, or a save's code (the run then stops, unchanged).
    virtual int saveHierarchy(schematic& /*root*/) { return 0; }
    // Clears the selections of the windows on the schematic before anything changes.
    virtual void clearSelections(schematic& /*root*/) {}
    // The windows on the schematic show what changed.
    virtual void refreshViews(schematic& /*root*/) {}
};

// Applies a change file of a layout netlist format to the schematic (its root is annotated):
// 0, the translation's code (2001-2005, 2623), 805 when the change file cannot be opened (its
// path in the log), 2636 without a schematic, 2669 when the save before was declined, 2007
// while another back annotation runs, or the save's code. Nothing is done for an empty format
// name or file path (0). `reader`: the layout program's backward ECO file read already (its
// note shown by the preview); `regenerateNetlist`, when given, is set when the translator asks
// for the layout netlist to be written again.
int applyBackAnnotation(schematic* design, const std::string& formatName, const std::string& changeFile,
                        backAnnotationHost& host, frsimECOReader* reader = nullptr,
                        int* regenerateNetlist = nullptr);

// The Back Annotate command: the translator key null takes the configured layout format
// (LAYOUTFORMAT). Without a change file the Back Annotate dialog asks for the file and its
// format (2007 when it is cancelled: nothing done). `changeFileUsed`, when given, is set to the
// change file the run read (the one given, or the one chosen in the dialog).
int backAnnotate(schematic* design, const char* changeFile, const char* translatorKey, int flag,
                 backAnnotationHost& host, frsimECOReader* reader = nullptr, int* regenerateNetlist = nullptr,
                 std::string* changeFileUsed = nullptr);

// The formats the Back Annotate dialog offers, with their change files' extensions: the
// program gives its configured layout translators; empty restores the formats read here.
void setBackAnnotateFormats(std::vector<backAnnotateRequest::translator> formats);
const std::vector<backAnnotateRequest::translator>& backAnnotateFormats();
// The same from the program's configured translators: those of the layout family, each with its
// change file's extension (the dialog lists the ones that have one). A name the table holds twice
// (a built-in format the settings keep as well) is offered once, as the table's first record of
// it, the one a run finds by that name.
void setBackAnnotateFormats(const std::vector<std::unique_ptr<translatorDef>>& configured);

// The ECO preview dialog for every backward ECO run (a program with a user installs it; without
// it a run applies every change).
void useEcoPreviewDialog();

// The Translators command: the Translators dialog edits a copy of the root schematic's
// translator views; OK stores the copy (the schematic marked changed when it differs). 1 after
// OK, 0 after Cancel or without a schematic.
int editTranslatorViews(schematic* design);

// Raised while a back annotation is applied.
bool backAnnotationRunning();

} // namespace capture
