// Scalable pictures: an SVG document drawn stretched into a box, clipped to it, and never a file
// the document names.
#include "graphics/device_context.h"
#include "graphics/scalable_picture.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

// A 40 x 20 document: a red left half, a blue right half, and a green square far outside it.
const char* const halves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
<rect x="0" y="0" width="20" height="20" fill="#ff0000"/>
<rect x="20" y="0" width="20" height="20" fill="#0000ff"/>
<rect x="200" y="200" width="50" height="50" fill="#00ff00"/>
</svg>)";

TEST(ScalablePicture, IsStretchedIntoItsBoxAndClippedToIt) {
    const auto picture = scalablePicture::parse(halves);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 40);
    EXPECT_EQ(picture->height(), 20);
    auto dc = deviceContext::createImage(100, 100);
    ASSERT_TRUE(dc);
    dc->fillSolid({0, 0, 100, 100}, rgbColor(255, 255, 255));
    // 40 x 20 into 20 x 60: each half 10 wide and 60 high.
    dc->drawPicture(pictureImage{40, 20, nullptr, picture.get()}, zbox{10, 20, 30, 80});
    EXPECT_EQ(dc->pixel(12, 22), rgbColor(255, 0, 0));
    EXPECT_EQ(dc->pixel(18, 78), rgbColor(255, 0, 0));
    EXPECT_EQ(dc->pixel(22, 50), rgbColor(0, 0, 255));
    EXPECT_EQ(dc->pixel(28, 78), rgbColor(0, 0, 255));
    for (const zpoint p : {zpoint{8, 50}, zpoint{32, 50}, zpoint{20, 18}, zpoint{20, 82}, zpoint{95, 95}})
        EXPECT_EQ(dc->pixel(p.x, p.y), rgbColor(255, 255, 255)) << p.x << "," << p.y << " outside the box";
}

TEST(ScalablePicture, WhatIsNoDrawableDocumentIsRefusedWithItsReason) {
    const char* const cases[] = {
        "",
        "not markup at all",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect", // cut short
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"10\"/>",       // no area
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e9\" height=\"1e9\"/>",    // absurd size
    };
    for (const char* text : cases) {
        std::string reason;
        EXPECT_FALSE(scalablePicture::parse(text, &reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
}

// A box so large that the document's largest text (as its maker bounded it) would pass 60,000
// pixels draws nothing: the text renderer would refuse the font and leak it.
TEST(ScalablePicture, ABoxThatWouldDrawATextTooLargeDrawsNothing) {
    const char* const normal = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
<rect width="40" height="20" fill="#ff0000"/><text x="0" y="15" font-size="16">Ab</text></svg>)";
    const auto picture = scalablePicture::parse(normal, nullptr, 16);
    ASSERT_TRUE(picture);
    auto dc = deviceContext::createImage(64, 64);
    ASSERT_TRUE(dc);
    EXPECT_TRUE(picture->render(dc->cairo(), zbox{0, 0, 64, 64}));
    EXPECT_FALSE(picture->render(dc->cairo(), zbox{-400000, -200000, 400000, 200000}));
}

// A document that names another file (an image beside it, an absolute path) draws without it:
// what a metafile's text smuggles into its document cannot read the disk.
TEST(ScalablePicture, AFileTheDocumentNamesIsNeverRead) {
    tsn::test::TempDir dir;
    {
        auto red = deviceContext::createImage(4, 4);
        ASSERT_TRUE(red);
        red->fillSolid({0, 0, 4, 4}, rgbColor(255, 0, 0));
        ASSERT_TRUE(red->writePng(dir / "red.png"));
    }
    const std::string absolute = (dir / "red.png").string();
    for (const std::string& href : {std::string("red.png"), absolute, "file://" + absolute}) {
        SCOPED_TRACE(href);
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"4\" height=\"4\">"
                                 "<image width=\"4\" height=\"4\" xlink:href=\"" + href + "\"/></svg>";
        const auto picture = scalablePicture::parse(text);
        ASSERT_TRUE(picture);
        auto dc = deviceContext::createImage(8, 8);
        dc->fillSolid({0, 0, 8, 8}, rgbColor(255, 255, 255));
        dc->drawPicture(pictureImage{4, 4, nullptr, picture.get()}, zbox{0, 0, 8, 8});
        EXPECT_EQ(dc->pixel(4, 4), rgbColor(255, 255, 255));
    }
}

} // namespace
} // namespace capture
