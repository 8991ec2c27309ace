#pragma once
// The ECO preview's model: the prepared changes in three lists (deletions, additions, changes),
// all selected at first; the user deselects what should not be applied, then applies, discards
// all or cancels, and may write the list to a file first. The window shows this model.
#include "capture/eco/eco_file.h"

#include <string>
#include <vector>

namespace capture {

class ecoPreviewList {
public:
    enum group { deletions = 0, additions = 1, changes = 2 };
    enum answer { apply = 1, discardAll = 2, cancelled = 3 };

    // Rows of every ECO of the reader's list; markers and ECOs without a description are not
    // shown.
    explicit ecoPreviewList(frsimECOReader& reader);

    // The shown rows' texts of a group, in list order.
    std::vector<std::string> texts(group g) const;
    int shownCount(group g) const;
    void select(group g, int entry, bool on);
    bool selected(group g, int entry) const;
    void selectAll(bool on);
    // Whether Print can act (there is at least one row, shown or not).
    bool canPrint() const { return !rows_.empty(); }

    // Ends with a button: Apply (1), Discard All (505, everything deselected) or Cancel (2);
    // any other id cancels.
    answer finish(int buttonId);
    // The ECOs of shown rows left unselected.
    std::vector<ecoObj*> unselectedObjects() const;
    // The descriptions of the shown rows, wrapped at 80 columns: 805 when the file cannot be
    // created, 1 when nothing was written, else 0.
    int writeListing(const std::string& path) const;

private:
    struct row {
        ecoObj* eco;
        std::string text;
        bool shown;
        group g;
        bool selected;
    };
    row* entry(group g, int index);
    const row* entry(group g, int index) const;
    std::vector<row> rows_;
};

} // namespace capture
