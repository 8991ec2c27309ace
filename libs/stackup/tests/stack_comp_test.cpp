// The component model: pictures by kind and flags, defaults, and the stored text of each kind.
#include "stackup/pictures.h"
#include "stackup/stack_comp.h"

#include <gtest/gtest.h>

namespace {

using namespace stackup;

TEST(StackComp, PictureFollowsKindAndTheTopSidesFlags) {
    struct Case {
        int32_t kind;
        uint16_t flags;
        int32_t picture;
    };
    // The flags matter for top copper and top mask only: bottom copper with both flags set still
    // gives 110. Paste, silkscreen and the unknown kind 99 have no picture and give 0.
    const Case cases[] = {
        {KindCore, 0, 111},
        {KindPrepreg, 0, 114},
        {KindTopCopper, 0, 122},
        {KindTopCopper, FlagTopPaste, 120},
        {KindTopCopper, FlagTopSilk, 109},
        {KindTopCopper, FlagTopPaste | FlagTopSilk, 121},
        {KindInnerSignal, 0, 112},
        {KindBottomCopper, FlagTopPaste | FlagTopSilk, 110},
        {KindPlane, 0, 113},
        {KindTopMask, 0, 116},
        {KindTopMask, FlagTopPaste, 118},
        {KindTopMask, FlagTopSilk, 117},
        {KindTopMask, FlagTopPaste | FlagTopSilk, 119},
        {KindBottomMask, FlagTopPaste, 115},
        {KindTopPaste, 0, 0},
        {KindBottomSilk, 0, 0},
        {99, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureOf(c.kind, c.flags), c.picture) << c.kind << " " << c.flags;
    PictureMap pictures = LoadCompImages();
    // The table above uses the ids 109 to 122 without a gap, which makes 14 pictures.
    EXPECT_EQ(pictures.size(), 14u);
    for (const auto& [id, surface] : pictures)
        EXPECT_TRUE(usablePicture(surface)) << id;
    EXPECT_EQ(cairo_image_surface_get_height(pictures[122]), pictureHeightOf(KindTopCopper));
    // The loaded surfaces are released by the caller, so this comes after the last look into the
    // map.
    DestroyCompImages(pictures);
}

TEST(StackComp, StoredTextKeepsWhatEachKindStores) {
    // The fields set here are shared by each case, so the expected text shows which of them a kind
    // stores and which it drops.
    _STACKCOMP_PROP all;
    all.nickName = "IN1";
    all.material = "Plated Copper";
    all.thickness = 1.25f;
    all.conductivity = 5.8f;
    all.thirdValue = 4.5f;
    all.filmType = 1;
    all.changePadSize = 1;
    struct Case {
        int32_t kind;
        const char* text;
    };
    // The order of the values depends on the kind: a core writes 4.5 before the conductivity 5.8,
    // a plane writes it after.
    const Case cases[] = {
        {KindCore, "1,IN1,Plated Copper,1.250000,4.500000,5.800000"},
        {KindInnerSignal, "4,IN1,Plated Copper,1.250000,5.800000,1"},
        {KindPlane, "6,IN1,Plated Copper,1.250000,5.800000,4.500000,1"},
        {KindTopMask, "7,IN1,Plated Copper,4.500000"},
        {KindBottomPaste, "10,IN1,1,4.500000"},
        {KindTopSilk, "11,IN1"},
        {0, ""},
    };
    for (const Case& c : cases) {
        _STACKCOMP_PROP p = all;
        p.kind = c.kind;
        EXPECT_EQ(storageText(p), c.text) << c.kind;
        // Kind 0 stores nothing, so there is no text to read back.
        if (c.kind == 0)
            continue;
        const _STACKCOMP_PROP back = parseStorageText(c.text);
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back.nickName, "IN1");
        // Fields a kind does not store are lost on reading, so the test compares the rewritten
        // text and not the whole struct.
        EXPECT_EQ(storageText(back), c.text) << "read back and written again";
    }
    _STACKCOMP_PROP longNames = all;
    longNames.kind = KindTopMask;
    // The text is capped at 255 characters. The leading "7,IN1," takes 6 and the trailing
    // ",4.500000" takes 9, which leaves 240 of the 400 for the material.
    longNames.material = std::string(400, 'm');
    const _STACKCOMP_PROP stored = parseStorageText(storageText(longNames));
    EXPECT_EQ(storageText(longNames).size(), 255u);
    EXPECT_EQ(stored.material, std::string(stored.material.size(), 'm'));
    EXPECT_FLOAT_EQ(stored.thirdValue, 4.5f) << "a long material gives way; the value after it stays";
}

// Planes and inner signals start with different film types, 1 and 0, although both are made by
// defaultCopper.
TEST(StackComp, NewComponentsTakeTheirKindsDefaults) {
    EXPECT_EQ(defaultCopper("GND", KindPlane).filmType, 1);
    EXPECT_EQ(defaultCopper("IN1", KindInnerSignal).filmType, 0);
    EXPECT_EQ(defaultCopper("IN1", KindInnerSignal).material, "Copper");
    const _STACKCOMP_PROP prepreg = defaultDielectric(KindPrepreg);
    EXPECT_EQ(prepreg.nickName, "Prepeg");
    EXPECT_EQ(prepreg.material, "FR-4");
    EXPECT_FLOAT_EQ(prepreg.thickness, 1.0f);
    EXPECT_EQ(makeStackComp(prepreg, "")->name(), "Prepeg");
    EXPECT_EQ(makeStackComp(defaultCopper("TOP", KindTopCopper), "TOP")->pictureHeight(), 75);
}

} // namespace
