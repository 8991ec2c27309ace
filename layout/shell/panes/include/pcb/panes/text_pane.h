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
    // Part Attachment: what the dialog opens with (the part a text belongs to, or for a free text
    // the first part it lies over), and attaching every selected text to the part named (its
    // position kept on the board, stored from the part's origin and turn) or, for the empty
    // name, freeing them. A name that is no part shows the program's message and changes nothing.
    struct Attachment {
        bool attached = false;
        std::string refDes;
    };
    Attachment attachmentProposal();
    bool attachToPart(const std::string& refDes);
    // Runs the attachment with `ask` (the dialog: false when cancelled).
    void partAttachment(const std::function<bool(Attachment&)>& ask);
    std::vector<PaneCommand> commands() const override;
    bool commandEnabled(int id) override;
    void runCommand(int id) override;
    // The dialog the window lends the pane for Part Attachment.
    std::function<bool(Attachment&)> attachmentDialog;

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
