// Writes the footprint library templates the build ships: make_library_template OUT.imp OUT.met
#include "pcb/footprints/library_template.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/file_names.h"
#include "boarddb/lang.h"

#include <cstdio>

// Starts the board database, then writes both templates through it. A wrong argument count exits
// with 2, a failed start or write with 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_library_template TEMPLATE.imp TEMPLATE.met\n");
        return 2;
    }
    ParseArgs("-b");
    char catalogue[1024] = {};
    // A layout.ctl that is not found is no error: LangInit runs only when SwFindFile returns 1.
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "make_library_template") != 1 ||
        (SwFindFile("layout.ctl", catalogue) == 1 && LangInit(catalogue) != 1)) {
        std::fprintf(stderr, "make_library_template: the board database did not start\n");
        return 1;
    }
    // argv[1] is written with false and argv[2] with true; a failed first file leaves the second
    // unwritten.
    for (int i = 1; i <= 2; ++i)
        if (!pcb::fp::writeLibraryTemplate(argv[i], i == 2)) {
            std::fprintf(stderr, "make_library_template: could not write '%s'\n", argv[i]);
            return 1;
        }
    return 0;
}
