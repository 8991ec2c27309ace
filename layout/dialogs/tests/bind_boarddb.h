#pragma once
// BoardDb bound once per test program as NimbPCB binds it, with the shipped catalogue and font
// (the dialogs list catalogue texts), and its work files in a folder of the program's own.
#include "boarddb/args.h"
#include "boarddb/database.h"

#include "tsn_test/support.h"

namespace dialogstest {

inline bool bindBoardDbOnce() {
    static const bool bound = [] {
        static tsn::test::TempDir work("layout-dialogs-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "dialog tests") == 1;
    }();
    return bound;
}

} // namespace dialogstest
