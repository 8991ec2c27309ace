// The ECO preview's model: its three lists, selection, answers and the listing file.
#include "capture/eco/eco_preview.h"
#include "eco_test_support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace ecotest;

TEST(EcoPreview, ListsSelectionAndAnswers) {
    tsn::test::TempDir dir;
    // One record of each sort: delcomp goes to the deletions, refrename to the changes, and
    // addcomp and addnet share the additions.
    auto r = readEcoText(dir, "*Ferrisol backwardECO\n\n*ECOgroupheader 5\n0\n*addcomp 5\nR RC05 R9\n"
                              "*refrename 5\nR1 R2\n*delcomp 5\nU3\n*addnet 5\nN1\n");
    ASSERT_EQ(r.result, 0);
    r.reader->prepare();
    ecoPreviewList p(*r.reader);
    EXPECT_EQ(p.texts(ecoPreviewList::deletions), std::vector<std::string>{"Delete component with ref U3."});
    EXPECT_EQ(p.texts(ecoPreviewList::changes),
              std::vector<std::string>{"Rename component with ref R1 to R2."});
    EXPECT_EQ(p.shownCount(ecoPreviewList::additions), 2);
    // Rows count from 0 within their list and start out selected, so row 1 of the additions is the
    // net N1.
    EXPECT_TRUE(p.selected(ecoPreviewList::additions, 1));
    EXPECT_TRUE(p.canPrint());

    p.select(ecoPreviewList::additions, 1, false);
    EXPECT_EQ(p.finish(1), ecoPreviewList::apply);
    ASSERT_EQ(p.unselectedObjects().size(), 1u);
    EXPECT_EQ(describe(*p.unselectedObjects()[0]), "Add a net N1.");

    p.selectAll(false);
    EXPECT_EQ(p.unselectedObjects().size(), 4u);
    p.selectAll(true);
    // The answer 505 overrides the selectAll(true) just before it: all four objects end up
    // unselected.
    EXPECT_EQ(p.finish(505), ecoPreviewList::discardAll); // deselects everything
    EXPECT_EQ(p.unselectedObjects().size(), 4u);
    EXPECT_EQ(p.finish(999), ecoPreviewList::cancelled);

    const auto listing = dir / "preview.txt";
    EXPECT_EQ(p.writeListing(listing.string()), 0);
    // The sentence and its line end make 30 characters. Deletions lead the listing although
    // delcomp is the third record read.
    EXPECT_EQ(tsn::test::readFile(listing).substr(0, 30), "Delete component with ref U3.\n");
    EXPECT_EQ(p.writeListing((dir / "no/such/folder/x.txt").string()), ecoerr::cannotOpen);
}

TEST(EcoPreview, OnlyAMarkerShowsNothingAndWritesNothing) {
    tsn::test::TempDir dir;
    auto r = readEcoText(dir, "*Ferrisol backwardECO\n*synchronized 5\n \n");
    ecoPreviewList p(*r.reader);
    for (auto g : {ecoPreviewList::deletions, ecoPreviewList::additions, ecoPreviewList::changes})
        EXPECT_EQ(p.shownCount(g), 0);
    // canPrint() does not depend on visible rows: a lone marker is enough to make it true, though
    // the listing then returns 1. With no records at all it is false.
    EXPECT_TRUE(p.canPrint());
    EXPECT_EQ(p.writeListing((dir / "empty.txt").string()), 1);
    EXPECT_EQ(p.finish(1), ecoPreviewList::apply);
    EXPECT_TRUE(p.unselectedObjects().empty());
    auto none = readEcoText(dir, "*Ferrisol backwardECO\n");
    EXPECT_FALSE(ecoPreviewList(*none.reader).canPrint());
}

} // namespace
} // namespace capture
