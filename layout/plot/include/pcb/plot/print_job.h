#pragma once
// The print job: one record for the program, the page loop around the printer's document, and
// the watermark (the word "Tessarine" repeated diagonally over the page in translucent grey).
// The printer of this system is a file printer: the job is a PDF document written through the
// atomic writer (capture::deviceContext), so a job that fails or is cancelled leaves an
// existing file as it was.
//
// What the job needs of the application framework (the printer dialog, the design view's print
// steps) comes from a PrintHost; the headless one answers the dialog with a file printer and
// runs the view's steps itself.

#include "graphics/device_context.h"
#include "graphics/printer_setup.h"

#include "pcb/plot/output_device.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pcb {

// The document handed to a run: its name, and the output file (empty: the printer's own port).
struct PrintDocument {
    std::string name;
    std::string outputFile;
};

// The print information of one job: the printer, the page range, the current page.
struct PrintInfo {
    capture::printerSetup printer;
    uint32_t fromPage = 0, toPage = 0; // 0: from the first, to the last
    uint32_t minPage = 1, maxPage = 0xffff;
    uint32_t currentPage = 1;
    bool continuePrinting = true;
    bool preview = false;
    capture::zbox drawRect;
};

using PageSetupCallback = std::function<int32_t(capture::deviceContext&)>;
using PagePrintCallback = std::function<int(capture::deviceContext*, int32_t page)>;

struct PrintJob {
    PageSetupCallback pageSetup;
    PagePrintCallback pagePrinter;
    int32_t pageCount = 0;
    std::unique_ptr<PrintInfo> info;
    std::unique_ptr<capture::deviceContext> dc; // attached while a run lasts
    std::string lastError;                      // why the last run wrote nothing; empty after a good one
};

// The flags of a print run over several layers: open, and the printer chosen in it.
struct MultiLayerPrint {
    bool open = false;
    bool printerChosen = false;
};
MultiLayerPrint& multiLayerPrint();

// The design view's print steps.
class PrintView {
public:
    virtual ~PrintView() = default;
    // Fills the job's page count through the page set-up call-back.
    virtual void beginPrinting(PrintJob& job, capture::deviceContext& dc, PrintInfo& info);
    // Stops the loop past the last page.
    virtual void preparePage(PrintJob& job, capture::deviceContext& dc, PrintInfo& info);
    virtual void printPage(PrintJob& job, capture::deviceContext& dc, PrintInfo& info);
    virtual void endPrinting(PrintJob& job, capture::deviceContext* dc, PrintInfo& info);
};

// What a print job asks of the application framework. The headless host: the printer dialog is
// answered with a file printer (a page of the set size and margins at the set resolution),
// writing to the device's output file when it prints to a file, else to `portFile`.
class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The printer dialog: fills the print information; false when cancelled.
    virtual bool printDialog(const OutputDevice& d, PrintInfo& info);
    virtual PrintView& activeView() { return view_; }

    bool cancel = false;
    int32_t dpi = 600;
    double pageWidthMm = 215.9, pageHeightMm = 279.4, marginMm = 6.35;
    std::filesystem::path portFile = "printer-output.pdf";

private:
    PrintView view_;
};
PrintHost& printHost();
void setPrintHost(PrintHost* installed);

PrintJob& PrintJobGet();
// One print run over the pages of the job's print information; 1 when the document was written.
int PrintJobPrint(PrintJob& job, const PrintDocument& doc, int watermark);
void PrintWatermark(capture::deviceContext& dc, const capture::zbox& rect);
void PrintJobClose(PrintJob& job);

// Stand-ins for the framework's print entry points.
int PrintDialogRun(const OutputDevice& d);
int PrintJobRun(const PrintDocument& doc, PageSetupCallback setup, PagePrintCallback print, int watermark);
void PrintCallbacksSet(PageSetupCallback setup, PagePrintCallback print);
void PrintJobEnd();

// The watermark's text.
inline constexpr const char* WatermarkText = "Tessarine";

} // namespace pcb
