// The three-page example copied into a test's own folder and shown on the image back end: an
// open design holds a lock beside its file, and other tests may have the same example open.
#pragma once

#include "capture/gr_window.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace capture {

inline std::filesystem::path copyOfPreampForView(const std::filesystem::path& dir) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir / f);
    return dir / "preamp.sch";
}

// A copy of the example open on the image back end, its first page shown.
struct preampOnImage {
    tsn::test::TempDir dir;
    CVschedDoc doc;
    grImage image{800, 600};
    std::unique_ptr<schView> view;
    preampOnImage() {
        EXPECT_TRUE(doc.OnOpenDocument(copyOfPreampForView(dir.path()).string()));
        view = std::make_unique<schView>(doc);
        view->attach(&image);
        EXPECT_EQ(view->showPage(1), 0);
    }
};

} // namespace capture
