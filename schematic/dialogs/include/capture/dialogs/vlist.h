#pragma once
// The virtual list: a list of any length of which only the page shown is held. The control asks
// its owner for rows one at a time (the first, the last, the next or previous of a row, the
// row at a position or a percentage, the count, the row that starts with a text); a dialog
// answers through dialog::onListMessage, and what it declines the control's own row store
// answers from the texts the dialog loaded. `vlistRef` is how dialog code addresses the control.
//
// A row is known by its absolute index (index mode) or, when the owner cannot count its rows
// or the style asks for it, by its key (keyed mode: positions are found by the page's keys,
// and the top and total are only estimates for the scroll bar).

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

// The control's operations by number (what the window messages of the control are).
namespace vlm {
enum : int {
    reset = 1524,
    moveCurrent,
    getCurrent,
    getText,
    getTextLength,
    getCount,
    findSelect,
    locate,
    getItemRect,
    getItemData,
    setItemData,
    setItemHeight,
    getItemHeight,
    findText,
    prepare,
    setTabStops,
    getTop,
    setTop,
    getHorizontalExtent,
    setHorizontalExtent,
    refresh,
    getPageSize,
    scrollDown,
    scrollUp,
};
} // namespace vlm

// The requests the control sends its owner, and its two notifications.
namespace vln {
enum : int {
    locate = 1624,
    findText = 1625,
    findTextToo = 1626, // never sent; the row store answers it as findText
    getData = 1627,
    getText = 1628,
    getTextLength = 1629,
    first = 1630,
    prev = 1631,
    next = 1632,
    last = 1633,
    at = 1634,
    count = 1635,
    percent = 1636,
    release = 1724,
    releaseAll = 1725,
};
} // namespace vln

// Style bits the control reads.
namespace vls {
inline constexpr uint32_t notify = 0x0001;            // list notifications reach the owner
inline constexpr uint32_t wantKeyboardInput = 0x0400; // keys are offered to the owner first
inline constexpr uint32_t disableNoScroll = 0x1000;   // scroll bars disabled, not hidden
inline constexpr uint32_t keyed = 0x8000;             // rows known by key
// The style of the program's browsers.
inline constexpr uint32_t browser = 0x50814041;
} // namespace vls

// The record the control and its owner exchange. Every answer that delivers a row sets data
// (its key), index and text.
struct vlistRequest {
    int id = 0;
    int status = 0; // 0 success, -1 failure
    int32_t data = 0;
    int32_t index = 0;
    std::string text;
    std::string search;
    int extra = 0; // vlistRef: the dialog's window
};

// A row a dialog loads into the row store: only its text is kept (its key is its index).
struct listRow {
    std::string text;
    int32_t data = 0;
    int flag = 0;
};

// The built-in row store: texts in row order (expected sorted ignoring case, for the prefix
// search's early stop).
class vlistStore {
public:
    void load(const std::vector<listRow>& rows, bool onlyFlagged);
    void load(std::vector<std::string> texts);
    int count() const { return static_cast<int>(rows_.size()); }
    const std::string& row(int i) const { return rows_[static_cast<size_t>(i)]; }
    // Answers a request; 1 as the message result.
    int answer(int message, vlistRequest& r) const;
    // The first row from `start` (-1: 0) whose text begins with `search` ignoring case, then
    // from the top to start - 1; -1 when none.
    int prefixSearch(const std::string& search, int start) const;

private:
    // The first row of [from, to) whose beginning is not below the text (sorted rows only).
    int lowerBound(const std::string& search, int from, int to) const;
    std::vector<std::string> rows_;
    bool sorted_ = true; // in order ignoring case: searches bisect
};

class vlistControl;

// The owner the control asks. `request` answers -2 when it declines (the row store answers).
class vlistOwner {
public:
    virtual ~vlistOwner() = default;
    virtual int request(int message, vlistRequest& r) = 0;
    virtual void notify(int message, int id, int32_t row) = 0;
    // A list notification (notifycode::selectionChange, doubleClick).
    virtual void command(int id, int code) = 0;
    // A key offered first (with vls::wantKeyboardInput): -1 leaves it to the control.
    virtual int key(int /*id*/, int /*virtualKey*/) { return -1; }
};

class vlistControl : public controlModel {
public:
    explicit vlistControl(uint32_t style = vls::browser);

    // Makes this the logic of the dialog's virtual list `id`; the dialog is its owner.
    void attach(dialog& dlg, int id);
    void setOwner(vlistOwner* owner, int id);
    vlistStore& store() { return store_; }

    // ---- the operations (vlm) ----
    int reset();
    // kind: vln::first, prev, next, last, at; row -1 clears the current row.
    int moveCurrent(int kind, int32_t row);
    int32_t current() const { return current_; }
    // The row's text (record: data in keyed mode, index otherwise) into r.text: its length, -1.
    int getText(vlistRequest& r);
    int getTextLength(vlistRequest& r);
    int32_t count() const { return total_; }
    int findSelect(vlistRequest& r);
    int locate(vlistRequest& r);
    int findText(vlistRequest& r);
    int32_t getItemData(vlistRequest& r);
    int setItemData(const vlistRequest& r);
    int setItemHeight(int height);
    int itemHeight() const { return rowHeight_; }
    int prepare();
    int setTabStops(std::vector<int> stops);
    const std::vector<int>& tabStops() const { return tabStops_; }
    int32_t getTop() const;
    int setTop(int32_t row);
    int horizontalExtent() const { return horizontalExtent_; }
    int setHorizontalExtent(int width);
    int refresh();
    int pageSize() const { return pageSize_; }
    int scrollDown(int n);
    int scrollUp(int n);

    // ---- what the window hands over ----
    // The window's client height and a row's height: the page holds the whole rows that fit.
    void layout(int clientHeight, int rowHeight);
    void setPageSize(int rows);
    // A navigation or typed key (virtual-key codes: 33 page up, 34 page down, 35 End, 36 Home,
    // 37-40 arrows; others type ahead): -2 handled, else the owner's answer or -1.
    int keyDown(int virtualKey);
    // A click on a page position (the selection changed); a double-click.
    void clickRow(int position);
    void doubleClickRow(int position);
    // The scroll bar: SB_LINEUP 0, LINEDOWN 1, PAGEUP 2, PAGEDOWN 3, THUMBPOSITION 4,
    // THUMBTRACK 5, TOP 6, BOTTOM 7.
    int vscroll(int code, int position);

    // ---- what the window shows ----
    struct pageRow {
        std::string text;
        int32_t data = 0;
        int32_t index = -1;
    };
    const std::vector<pageRow>& page() const { return page_; }
    int selection() const { return selection_; } // page position, -1 none
    int thumb() const { return thumb_; }         // 0..100
    bool barShown() const { return barShown_; }
    bool barEnabled() const { return barEnabled_; }
    bool keyed() const { return keyed_; }
    int32_t top() const { return top_; }
    int32_t total() const { return total_; }
    uint32_t style() const { return style_; }

private:
    bool ask(int message, int32_t data, int32_t index, const std::string& search = {});
    // Asks with the record's data, index and search and copies the answer back: the row found.
    int askInto(int message, vlistRequest& r);
    void notifyOwner(int message, int32_t row);
    void commandOwner(int code);
    void askCount();
    // Brings the page to its size after a layout: releases rows past it or fills it.
    void fitPage();
    int capacity() const { return pageSize_ > 0 ? pageSize_ : 1; }
    int loaded() const { return static_cast<int>(page_.size()); }
    int32_t keyOf(int position) const;
    bool matches(int position) const;
    int positionOf(int32_t row) const; // on the page, or -1
    void addAnswer(bool atFront);
    void releaseAt(int position);
    void releaseAll();
    // Page fills.
    int beginFill(int message, int32_t data, int32_t index);
    void endFill();
    void fillForward();
    void fillBackward();
    int fillFirst();
    int fillLast();
    int fillAt(int32_t row, bool setTop);
    int fillPercent(int percent);
    // Scrolling: one row, or `rows` rows (-1 when the first step fails).
    int scrollOneForward();
    int scrollOneBack();
    int scrollRows(int rows, bool forward);
    // The current row brought onto the page (filled at it when off the page): its position.
    int bringCurrent();
    void updateScrollBar();
    void select(int position);
    void sync();

    uint32_t style_;
    bool keyed_;
    vlistOwner* owner_ = nullptr;
    int id_ = 0;
    vlistStore store_;
    vlistRequest request_;
    std::vector<pageRow> page_;
    int selection_ = -1;
    int pageSize_ = 0;
    int32_t top_ = 0;
    int32_t total_ = -2;
    int32_t current_ = -1;
    int rowHeight_ = 16;
    int horizontalExtent_ = 0;
    std::vector<int> tabStops_;
    int thumb_ = 0;
    bool barShown_ = false;
    bool barEnabled_ = false;
    class dialogOwner;
    std::unique_ptr<vlistOwner> dialogOwner_;
};

// How dialog code addresses a dialog's virtual list: one operation per control operation, each
// reporting success in `status`. Every operation on a record without dialog or id fails (-1)
// and does nothing.
struct vlistRef : vlistRequest {
    vlistRef(dialog* dlg, int controlId) : dlg_(dlg) {
        id = controlId;
        extra = dlg ? dlg->window : 0;
    }
    bool isValid();
    int reset();
    int setCurrentRow(int kind, int32_t row);
    int getCurrentRow(int32_t& out);
    int getText(int32_t row, std::string& out);
    int getTextLength(int32_t row, int& out);
    int getCount(int32_t& out);
    int lookupRow(const std::string& text, int32_t start);
    int getItemData(int32_t row, int32_t& out);
    int setItemData(int32_t index, int32_t value);
    int setItemHeight(int height);
    int findRow(const std::string& text, int32_t start);
    int prepare();
    int setTabStops(const std::vector<int>& stops);
    int getTopRow(int32_t& out);
    int setTop(int32_t row);
    int setHorizontalExtent(int width);
    int refresh();
    int scrollDown(int n);
    int scrollUp(int n);
    // Prepares the list, loads the rows into its store and resets it: 0, -1 without a list.
    int loadRows(const std::vector<listRow>& rows, bool onlyFlagged);

private:
    vlistControl* control();
    dialog* dlg_;
};

} // namespace capture
