// ECO sets: dependents switched off, merging, reordering, discarding and differences.
#include "capture/eco/eco_kinds.h"
#include "capture/eco/eco_set.h"
#include "eco_test_support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace ecotest;

// Derives from frsimECO to reach ecoList_ itself, so a test can build a change set object by
// object without going through a file.
class testSet : public frsimECO {
public:
    // The set owns the new object and the caller gets a plain pointer for later checks. Growing
    // the list keeps that pointer good, since only the unique_ptr moves, but a step that removes
    // the object from the list ends it.
    template <class T, class... A> ecoObj* add(A... args) {
        ecoList_.push_back(std::make_unique<T>(args...));
        return ecoList_.back().get();
    }
    // One line for each object in list order, such as "Delete component with ref R1.@20", so a
    // single comparison covers wording, time stamp and order.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& e : ecoList_)
            out.push_back(describe(*e) + "@" + std::to_string(e->timeStamp()));
        return out;
    }
};

using texts = std::vector<std::string>;

TEST(EcoSet, DeletionSwitchesOffWhatNamesTheComponent) {
    testSet s;
    auto* d = s.add<delCompECO>(10, "U1");
    auto* swap = s.add<pinSwapECO>(10, "U2", "1", "U1", "2");
    // The lower-case u1 must still count as the deleted U1, as n7 further down must count as net
    // N7.
    auto* ren = s.add<refRenameECO>(10, "u1", "U2");
    auto* other = s.add<refRenameECO>(10, "R1", "R2");
    // Takes a pin off net N7. The value change, the second removal and the net addition that name
    // N7 all end switched off.
    auto* pinOut = s.add<delPinFromNetECO>(10, "N7", "U3.2", "U3", "2");
    auto* onNet = s.add<changeNetAttrValECO>(10, "N7", "U3.2", "W", "5");
    auto* pinOut2 = s.add<delPinFromNetECO>(10, "N7", "U4.1", "U4", "1");
    auto* addNet = s.add<addNetECO>(10, "n7");
    // pinOut2 was switched off by the removal before it: on its own turn it switches off what
    // names its component.
    auto* later = s.add<pinSwapECO>(10, "U4", "1", "U4", "4");
    // Names U3, the component of the first pin removal. It stays on, unlike the swap on U4,
    // because that removal was still active on its turn.
    auto* untouched = s.add<pinSwapECO>(10, "U3", "1", "U3", "4");
    s.deactivateDependents();
    EXPECT_EQ(untouched->active(), 1);
    // The deletion and the pin removals themselves also end at 0, not just the entries that name
    // their component or net.
    for (auto* e : {d, swap, ren, pinOut, onNet, pinOut2, addNet, later})
        EXPECT_EQ(e->active(), 0) << describe(*e);
    EXPECT_EQ(other->active(), 1);
    // An inactive ECO does not merge.
    EXPECT_EQ(ren->mergeEarlier(&s), 0);
}

// The set is filled by a function because the kinds take different constructor arguments. An empty
// list in after means that the changes cancel out.
struct mergeCase {
    const char* name;
    std::function<void(testSet&)> fill;
    texts after; // descriptions and time stamps after merging and reordering
};

TEST(EcoSet, MergingFoldsChangesIntoEarlierOnes) {
    const mergeCase cases[] = {
        {"rename chain",
         [](testSet& s) {
             // The two steps become one rename from the first name to the last, and it carries the
             // later time, 20.
             s.add<refRenameECO>(10, "U1", "U2");
             s.add<refRenameECO>(20, "U2", "U3");
         },
         {"Rename component with ref U1 to U3.@20"}},
        {"rename back",
         [](testSet& s) {
             // Back to the first name, with the middle name in another case: nothing is left to
             // do.
             s.add<refRenameECO>(10, "U1", "U2");
             s.add<refRenameECO>(20, "u2", "U1");
         },
         {}},
        {"rename of an addition",
         [](testSet& s) {
             // An addition takes up later changes to its own component, so the rename disappears
             // and the part is added as U6 at once.
             s.add<addCompECO>(10, "7400", "DIP14", "U5");
             s.add<refRenameECO>(20, "U5", "U6");
         },
         {"Add component 7400 in a DIP14 package and ref U6.@20"}},
        {"rename follows into pin lists",
         [](testSet& s) {
             // U5 is not added in this set, so the rename has to stay. The pin addition is
             // rewritten to U6 in both its pin and its pin list, takes time 20, and stands after
             // the rename.
             s.add<addPinToNetECO>(10, "N1", "U5.1,U7.2", "U5", "1");
             s.add<refRenameECO>(20, "U5", "U6");
         },
         {"Rename component with ref U5 to U6.@20", "Add pin U6.1 to net N1(U6.1,U7.2).@20"}},
        {"footprint twice",
         [](testSet& s) {
             s.add<footprintChangeECO>(10, "U1", "DIP14", "");
             s.add<footprintChangeECO>(20, "U1", "SO14", "");
         },
         {"Change packaging on the component with ref U1 to SO14.@20"}},
        {"footprint of an addition",
         [](testSet& s) {
             s.add<addCompECO>(10, "7400", "DIP14", "U5");
             s.add<footprintChangeECO>(20, "U5", "SO14", "");
         },
         {"Add component 7400 in a SO14 package and ref U5.@20"}},
        {"deleted after a rename",
         [](testSet& s) {
             // Once the rename is folded away there is no U9, so the deletion must name U2, the
             // name the component had before this set.
             s.add<refRenameECO>(20, "U2", "U9");
             s.add<delCompECO>(30, "U9");
         },
         {"Delete component with ref U2.@30"}},
        {"value changes",
         [](testSet& s) {
             // A new value for an attribute added in the same set goes into the addition, giving
             // TOL=1%. The two net values collapse to the later one, and reordering puts that
             // value change ahead of the addition.
             s.add<addAttrToCompECO>(10, "U1", "TOL", "5%");
             s.add<changeCompAttrValECO>(20, "U1", "TOL", "1%");
             s.add<changeNetAttrValECO>(10, "N1", "U1.1", "W", "1");
             s.add<changeNetAttrValECO>(20, "N1", "U1.1", "W", "2");
         },
         {"Change attribute W=2 on net N1(U1.1).@20",
          "Add the attribute TOL=1% to the component with ref U1.@20"}},
        {"net renames cancel",
         [](testSet& s) {
             s.add<netRenameECO>(10, "N1", "U1.1", "N2");
             s.add<netRenameECO>(20, "N2", "U1.1", "N1");
         },
         {}},
        {"net added then renamed",
         [](testSet& s) {
             s.add<addNetECO>(10, "N5");
             s.add<netRenameECO>(20, "N5", "U1.1", "N6");
         },
         {"Add a net N6.@20"}},
        {"self rename first",
         [](testSet& s) {
             // U1 to u1 is no change when case is ignored, so it is dropped. It stands first in
             // the list, and the unrelated rename after it must survive with its own time.
             s.add<refRenameECO>(10, "U1", "u1");
             s.add<refRenameECO>(10, "R1", "R2");
         },
         {"Rename component with ref R1 to R2.@10"}},
        {"order: deletions, renames, value changes, additions",
         [](testSet& s) {
             // The time stamps are all equal, so the expected order can come only from the kinds.
             s.add<addCompECO>(10, "R", "0805", "R9");
             s.add<refRenameECO>(10, "U1", "U2");
             s.add<delCompECO>(10, "U3");
             s.add<footprintChangeECO>(10, "U4", "SO8", "");
         },
         {"Delete component with ref U3.@10", "Rename component with ref U1 to U2.@10",
          "Change packaging on the component with ref U4 to SO8.@10",
          "Add component R in a 0805 package and ref R9.@10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testSet s;
        c.fill(s);
        // Merging comes first because it relies on which change was made earlier. Reordering moves
        // deletions ahead of renames, which would put the deletion of U9 before the rename that
        // creates that name.
        s.mergeAll();
        s.reorder();
        EXPECT_EQ(s.texts(), c.after);
    }
}

TEST(EcoSet, SynchronizedMarkerDropsWhatWasIncorporated) {
    testSet s;
    s.add<groupHeaderECO>(40, 0);
    s.add<refRenameECO>(40, "U1", "U2");
    // Newer than the marker's 50, yet it goes too: what counts is standing before the marker in
    // the list, not the time stamp.
    s.add<refRenameECO>(60, "U3", "U4");
    s.add<synchronizedECO>(50);
    s.add<refRenameECO>(70, "U5", "U6");
    s.mergeAll();
    // The group header stays although it stands before the marker. It has no description, hence
    // the <null>.
    EXPECT_EQ(s.texts(), (texts{"<null>@40", "Synchronized.@50", "Rename component with ref U5 to U6.@70"}));
}

TEST(EcoSet, DiscardAndCopy) {
    testSet a;
    a.add<refRenameECO>(10, "U1", "U2");
    a.add<delCompECO>(20, "R1");
    a.add<synchronizedECO>(15);
    testSet b;
    b.copyFrom(a);
    EXPECT_EQ(b.texts(), a.texts());
    // Three objects but two changes: the synchronized marker is not counted.
    EXPECT_EQ(a.countChanges(), 2);
    // The limit is inclusive. The rename at 10 and the marker at 15 go, and the deletion at 20
    // stays.
    b.discardUpTo(15);
    EXPECT_EQ(b.texts(), texts{"Delete component with ref R1.@20"});
    ASSERT_EQ(b.discardedList().size(), 1u); // the marker is dropped, not kept
    EXPECT_EQ(a.ecoList().size(), 3u) << "the copy's discards leave the original";
}

} // namespace
} // namespace capture
