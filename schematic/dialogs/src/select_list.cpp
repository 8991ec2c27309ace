#include "capture/dialogs/select_list.h"

#include "capture/string_table.h"

namespace capture {

namespace {

const dialogTemplate selectListTemplate{
    "DLGSELECTLIST",
    "Generic Select Dialog",
    180,
    150,
    // The prompt has two lines: the callers' prompts are a sentence longer than the list is wide.
    {{mgrSelectList::promptLabel, controlKind::label, "To set see mgrSelectList::mgrSelectList", 7, 7, 166,
      18},
     {mgrSelectList::rowList, controlKind::listBox, "", 7, 28, 166, 92, true, true},
     {dlgid::ok, controlKind::defaultButton, "OK", 66, 128, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 123, 128, 50, 14}}};

} // namespace

mgrSelectList::mgrSelectList(int promptId, int captionId) : promptId_(promptId), captionId_(captionId) {}

const dialogTemplate& mgrSelectList::getTemplate() const {
    return selectListTemplate;
}

int mgrSelectList::onInitDialog() {
    setTitle(captionId_ ? resText(captionId_) : "");
    setItemText(promptLabel, promptId_ ? resText(promptId_) : "");
    listReset(rowList);
    if (source_)
        for (const std::string& row : *source_)
            listAdd(rowList, row);
    source_ = nullptr;
    updateOkButton();
    return 1;
}

int mgrSelectList::onCommand(int id, int code) {
    if (id == rowList) {
        if (code == 2) {
            collectSelection();
            result = dlgid::ok;
            endDialog();
            return 1;
        }
        updateOkButton();
        return 0;
    }
    if (id == dlgid::ok)
        collectSelection();
    if (id == dlgid::ok || id == dlgid::cancel) {
        result = id;
        endDialog();
        return 1;
    }
    return 0;
}

int mgrSelectList::runList(dialog* owner, const std::vector<std::string>& rows) {
    source_ = &rows;
    return runOver(owner);
}

void mgrSelectList::collectSelection() {
    results_.clear();
    for (int index : listSelectedItems(rowList))
        results_.push_back(listText(rowList, index));
}

void mgrSelectList::updateOkButton() {
    enableItem(dlgid::ok, !listSelectedItems(rowList).empty());
}

} // namespace capture
