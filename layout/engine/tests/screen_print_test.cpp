// The screen print through a host that answers the print dialog and takes the page.
#include "engine_fixture.h"

#include "pcb/host.h"
#include "pcb/preferences.h"
#include "pcb/screen_print.h"

#include <optional>

namespace {

struct Printer : pcb::HeadlessHost {
    std::optional<pcb::ScreenPrintJob> device; // the dialog's answer; none: cancelled
    std::vector<pcb::PrintPage> pages;
    DbRec during{};
    int32_t translucentDuring = -1;
    bool printDialog(pcb::ScreenPrintJob& job) override {
        if (!device)
            return false;
        const pcb::ScreenPrintJob asked = job;
        job = *device;
        job.toFile = asked.toFile;
        job.fileName = asked.fileName;
        return true;
    }
    bool printPage(const pcb::ScreenPrintJob&, const pcb::PrintPage& page) override {
        pages.push_back(page);
        DbGet(&during);
        translucentDuring = pcb::preferences().TRANSLUCENT;
        return true;
    }
};

class ScreenPrint : public pcbtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pcb::setHost(&printer);
        DbGet(&h);
        h.inchesPerBase = 1.0 / 1000; // one base unit a mil
        h.visMinX = 2000, h.visMaxX = 3000, h.visMinY = -500, h.visMaxY = 2500;
        DbPut(&h);
        DbGet(&h);
    }
    void TearDown() override {
        pcb::setHost(nullptr);
        EngineFixture::TearDown();
    }
    Printer printer;
    DbRec h{};
};

// A view three times as tall as wide: its height spans the page's width, and the page starts
// at the view's top left corner. The design's rectangle is lent to the page and given back.
TEST_F(ScreenPrint, TallViewFillsThePageWidthAndTheViewComesBack) {
    pcb::preferences().TRANSLUCENT = 1;
    printer.device = pcb::ScreenPrintJob{false, "", true, 850, 1100, 100, 100};
    ASSERT_EQ(pcb::ScreenPrint(true, "/tmp/screen.prn"), 1);
    ASSERT_EQ(printer.pages.size(), 1u);
    const pcb::PrintPage& page = printer.pages[0];
    EXPECT_EQ(page.document, "Screen Print");
    EXPECT_EQ(page.fileName, "/tmp/screen.prn");
    // 8.5 inches across for 3000 mils: 3.53 mils a pixel, truncated.
    EXPECT_NEAR(page.transform.scale, 8.5 / 3.0, 1e-9);
    EXPECT_EQ(page.transform.unitsPerPixelX, 3);
    EXPECT_EQ(page.transform.unitsPerPixelY, 3);
    EXPECT_EQ(page.transform.clientHeight, 1100);
    EXPECT_EQ(page.left, 2000);
    EXPECT_EQ(page.right, 2000 + 3 * 850);
    EXPECT_EQ(page.top, 2500);
    EXPECT_EQ(page.bottom, 2500 - 3 * 1100);
    EXPECT_EQ((std::array<int32_t, 4>{page.clipLeft, page.clipBottom, page.clipRight, page.clipTop}),
              (std::array<int32_t, 4>{2000, -500, 3000, 2500}));
    EXPECT_EQ(printer.during.visMinX, page.left);
    EXPECT_EQ(printer.during.visMaxY, page.top);
    EXPECT_EQ(printer.translucentDuring, 0);
    EXPECT_EQ(pcb::preferences().TRANSLUCENT, 1);
    DbRec after;
    DbGet(&after);
    EXPECT_EQ((std::array<int32_t, 4>{after.visMinX, after.visMaxX, after.visMinY, after.visMaxY}),
              (std::array<int32_t, 4>{2000, 3000, -500, 2500}));
}

TEST_F(ScreenPrint, CancelledDialogAndMissingPrinterPrintNothing) {
    EXPECT_EQ(pcb::ScreenPrint(false, ""), 0);
    EXPECT_TRUE(printer.boxes.empty()) << "a cancel is quiet";
    printer.device = pcb::ScreenPrintJob{};
    EXPECT_EQ(pcb::ScreenPrint(false, ""), 0);
    EXPECT_EQ(printer.boxes.back().text, "Failed to start print job.");
    EXPECT_TRUE(printer.pages.empty());
}

// A view a few base units wide would need less than a unit a pixel: one is the least.
TEST_F(ScreenPrint, UnitsPerPixelAreAtLeastOne) {
    h.visMinX = 0, h.visMaxX = 10, h.visMinY = 0, h.visMaxY = 5;
    DbPut(&h);
    const pcb::PrinterTransform t = pcb::PrinterMetrics(pcb::ScreenPrintJob{false, "", true, 4800, 6600, 600, 600});
    EXPECT_EQ(t.unitsPerPixelX, 1);
    EXPECT_EQ(t.unitsPerPixelY, 1);
}

} // namespace
