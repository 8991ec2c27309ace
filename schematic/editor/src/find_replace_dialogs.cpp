#include "capture/editor/find_replace.h"

#include "capture/error_reporter.h"
#include "capture/string_table.h"

namespace capture {

namespace {

const resString findStrings[] = {
    {kUndoWillBeLost, "This operation cannot be undone and undo information will be lost.\r\nContinue?"},
    {kCannotBeUndone, "This operation cannot be undone.\r\nContinue?"},
    {29073, "Brevane"}, // the questions' caption
};

} // namespace

void registerFindStrings() {
    static const bool done = (addResStrings(findStrings), true);
    (void)done;
}

} // namespace capture
