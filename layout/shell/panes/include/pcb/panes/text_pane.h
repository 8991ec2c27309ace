#pragma once
// The text pane: every text of the design, one row each with its string, type, layer,
// position, sizes, angles and mirroring. Selecting rows selects the texts in the design and
// zooms the view to them; a value typed into a cell changes that field of every selected text
// in one edit level, all or nothing.

#include "pcb/panes/spreadsheet.h"

namespace pcb::panes {

class CTextPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Text", "Text options..."}; }
    CTextPane();
    void onGridSelectionChanged() override;
    // Add Text: the frame's Insert Text in the design view. Delete Text: the frame's Delete on
    // the selected texts.
    void addText();
    void deleteText();
    // Part Attachment: the program's "Part Attachment" dialog over the selected texts (attached
    // to a part, keeping their place on the board, or freed); OK installs the change.
    void partAttachment();
    std::vector<PaneCommand> commands() const override;
    bool commandEnabled(int id) override;
    void runCommand(int id) override;

    enum Col {
        Text,
        Type,
        Layer,
        X,
        Y,
        LineWidth,
        Height,
        Rotation,
        Radius,
        CharRotation,
        CharAspect,
        Mirrored,
        Count
    };

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;
};

} // namespace pcb::panes
