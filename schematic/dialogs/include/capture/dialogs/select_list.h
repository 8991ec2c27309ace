#pragma once
// The list selection dialog: rows offered in sorted order, several may be chosen; OK follows
// the selection, a double click on a row chooses as OK does. The caller takes copies of the
// chosen rows; after Cancel there are none.

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

class mgrSelectList : public dlgMgr {
public:
    static constexpr int promptLabel = 1201;
    static constexpr int rowList = 401;

    // The prompt and the caption as string-table numbers; 0 leaves each empty.
    mgrSelectList(int promptId, int captionId);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    // Runs the dialog over the rows: the dialog's answer.
    int runList(dialog* owner, const std::vector<std::string>& rows);
    // The chosen rows, in the list's order (replacing an earlier collection).
    void collectSelection();
    void updateOkButton();
    const std::vector<std::string>& results() const { return results_; }

private:
    int promptId_;
    int captionId_;
    const std::vector<std::string>* source_ = nullptr;
    std::vector<std::string> results_;
};

} // namespace capture
