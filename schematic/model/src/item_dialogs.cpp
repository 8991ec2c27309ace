/*
 * Hands out one shared set of dialogs, built on first use.
 */
#include "capture/item_dialogs.h"

namespace capture {

itemDialogs& installedItemDialogs() {
    static itemDialogs dialogs;
    return dialogs;
}

} // namespace capture
