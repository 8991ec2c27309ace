#pragma once
// The backward ECO translator: the layout program's backward ECO file (records of
// schematic/eco) previewed, applied where the schematic can take a change, everything else
// listed for manual work in the results report beside the schematic (".blg"), and how far it got
// remembered in the schematic's board-link revision record, so that no change is offered twice.
#include "capture/backannotate/eco_translator.h"
#include "capture/eco/eco_file.h"
#include "capture/eco/eco_preview.h"

#include <functional>
#include <vector>

namespace capture {

enum class ecoPreviewAnswer { cancelled, apply, discardAll };

// The preview over the prepared changes: the answer, and the changes the user deselected.
using ecoPreviewFn =
    std::function<ecoPreviewAnswer(frsimECOReader& reader, std::vector<ecoObj*>& unselected)>;
// Sets the preview every run uses (the window installs one); null restores the run without a
// user, which applies every change.
void setEcoPreview(ecoPreviewFn preview);

// A preview over the list model: the user (a window, or a test) works on the lists and answers
// with the id of the button that ended it (1 Apply, 505 Discard All, 2 Cancel).
ecoPreviewFn previewWithList(std::function<int(ecoPreviewList&)> user);

class WendaroEcoTranslator : public namedEcoTranslator {
public:
    // reader: one already filled from the change file, or null to read the change file here.
    WendaroEcoTranslator(schematic& target, zfile* changeFile, std::string formatName,
                         frsimECOReader* reader = nullptr);
    int translate(int* regenerateNetlist) override;

    // The handler of one change: 0, or the number that makes it a manual change.
    int carryOut(ecoObj& e, frsimECO& set);

private:
    frsimECOReader* reader_;
};

} // namespace capture
