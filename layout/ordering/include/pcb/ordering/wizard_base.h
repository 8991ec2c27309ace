#pragma once
// The bases of the layout program's wizards: a page with the hooks the wizard calls, and a
// wizard that holds its pages in order, shows one at a time and drives Back, Next and OK; plus
// where the themed header draws its caption. No window here: a window back end shows the
// current page and the buttons as `buttons()` says.

#include <string>
#include <vector>

namespace pcb::ordering {

class CBaseWizardPage {
public:
    virtual ~CBaseWizardPage() = default;
    virtual int initPage() { return 1; }
    virtual void destroyPage() {}
    virtual void pageActivated() {}
    virtual void pageDeactivated() {}
    // 0 keeps the page when Back, or Next, is pressed.
    virtual int canGoBack() { return 1; }
    virtual int canGoNext() { return 1; }
    // Enter and Escape inside a page never close it.
    void OnOK() {}
    void OnCancel() {}
    bool shown = false;
};

struct WizardButtons {
    bool backEnabled = false;
    bool nextShown = false;
    bool okShown = false;
};

class CBaseWizardDlg {
public:
    // Appends a page (hidden) with the header caption it shows; the wizard does not own it.
    void addPage(CBaseWizardPage* page, std::string caption);
    CBaseWizardPage* currentPage() const;
    int current() const { return current_; }
    int pageCount() const { return int(pages_.size()); }
    // Hides the current page (pageDeactivated), shows `index` (pageActivated); 1 when a page
    // was shown, 0 for the current index (no hook called) or an index without a page.
    int setActivePage(int index);
    void onBack();
    void onNext();
    WizardButtons buttons() const;
    // The current page's caption, empty without one.
    const std::string& getCaption() const { return caption_; }

private:
    struct Entry {
        CBaseWizardPage* page;
        std::string caption;
    };
    std::vector<Entry> pages_;
    int current_ = -1;
    std::string caption_;
};

// Where the themed header draws the caption: 120 pixels from the left, 40 from the top, or 20
// for a caption of two lines.
struct CaptionOrigin {
    int x, y;
};
CaptionOrigin wizardCaptionOrigin(const std::string& caption);
// The caption's colour (0x00BBGGRR) and the grey band behind a left image, 75 pixels wide.
inline constexpr unsigned WizardCaptionColour = 0xD78B00, WizardBandColour = 0xDCDCDC;
inline constexpr int WizardBandWidth = 75;

} // namespace pcb::ordering
