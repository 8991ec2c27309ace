#include "capture/primitive_strings.h"

#include "capture/gprim.h"
#include "capture/target_attr.h"

#include <capture/string_table.h>

namespace capture {

void registerPrimitiveStrings() {
    static const bool registered = [] {
        static const resString texts[] = {
            {errInvalidArc, "Invalid arc data"},
            {errInvalidLine, "Invalid line data"},
            {errInvalidCircle, "Invalid circle data"},
            {errInvalidRectangle, "Invalid rectangle data"},
            {errInvalidFormat, "Invalid format"},
            {errInvalidAttribute, "Internal error: Invalid attribute"},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

} // namespace capture
