#include "capture/dialogs/vlist.h"

#include "capture/dialogs/number_edit.h"

#include <algorithm>
#include <strings.h>

namespace capture {

// ---- the built-in row store ----

void vlistStore::load(const std::vector<listRow>& rows, bool onlyFlagged) {
    std::vector<std::string> texts;
    for (const listRow& r : rows)
        if (!onlyFlagged || r.flag != 0)
            texts.push_back(r.text);
    load(std::move(texts));
}

void vlistStore::load(std::vector<std::string> texts) {
    rows_ = std::move(texts);
    sorted_ = std::is_sorted(rows_.begin(), rows_.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
}

int vlistStore::lowerBound(const std::string& search, int from, int to) const {
    const auto first = rows_.begin() + from;
    const auto found = std::partition_point(first, rows_.begin() + to, [&](const std::string& row) {
        return strncasecmp(row.c_str(), search.c_str(), search.size()) < 0;
    });
    return static_cast<int>(found - rows_.begin());
}

int vlistStore::prefixSearch(const std::string& search, int start) const {
    const int n = count();
    if (start < 0)
        start = 0;
    const size_t length = search.size();
    if (sorted_) {
        // The same answers as the two passes below, found by bisection.
        const auto matchAt = [&](int i, int end) {
            return i < end && strncasecmp(row(i).c_str(), search.c_str(), length) == 0 ? i : -1;
        };
        if (start < n)
            if (const int i = matchAt(lowerBound(search, start, n), n); i >= 0)
                return i;
        const int end = std::min(start, n);
        return matchAt(lowerBound(search, 0, end), end);
    }
    for (int i = start; i < n; ++i) {
        const int order = strncasecmp(row(i).c_str(), search.c_str(), length);
        if (order == 0)
            return i;
        if (order > 0)
            break; // the rows are sorted: none further on can match
    }
    for (int i = 0; i < std::min(start, n); ++i)
        if (strncasecmp(row(i).c_str(), search.c_str(), length) == 0)
            return i;
    return -1;
}

int vlistStore::answer(int message, vlistRequest& r) const {
    const int n = count();
    const auto deliver = [&](int row) {
        r.index = r.data = row;
        r.text = rows_[static_cast<size_t>(row)];
        r.status = 0;
    };
    switch (message) {
    case vln::first:
        n > 0 ? deliver(0) : void(r.status = -1);
        break;
    case vln::last:
        n > 0 ? deliver(n - 1) : void(r.status = -1);
        break;
    case vln::prev:
        r.index >= 1 && r.index <= n ? deliver(r.index - 1) : void(r.status = -1);
        break;
    case vln::next:
        r.index >= 0 && r.index < n - 1 ? deliver(r.index + 1) : void(r.status = -1);
        break;
    case vln::at:
        r.data >= 0 && r.data < n ? deliver(r.data) : void(r.status = -1);
        break;
    case vln::count:
        r.index = n;
        r.status = 0;
        break;
    case vln::percent:
        if (n == 0) {
            r.status = -1;
        } else {
            const int64_t p = r.index;
            deliver(p <= 0 ? 0 : p >= 100 ? n - 1 : static_cast<int>(int64_t{n} * p / 100));
        }
        break;
    case vln::locate:
    case vln::findText:
    case vln::findTextToo:
        if (n == 0) {
            r.status = -1;
        } else if (const int found = prefixSearch(r.search, r.index); found >= 0) {
            deliver(found);
        } else {
            r.index = -1;
            r.status = -1;
        }
        break;
    case vln::getText:
    case vlm::getText:
        if (r.index >= 0 && r.index < n) {
            r.data = r.index;
            r.text = rows_[static_cast<size_t>(r.index)];
            r.status = 0;
        } else {
            r.status = -1;
        }
        break;
    case vln::getTextLength:
        // The length itself, so that a row off the page does not read as empty.
        if (r.index >= 0 && r.index < n) {
            r.status = 0;
            return static_cast<int>(rows_[static_cast<size_t>(r.index)].size());
        }
        r.status = -1;
        return -1;
    case vln::getData:
    case vlm::getItemData:
        if (n > 0 && r.index >= 0 && r.index < n) {
            r.data = r.index;
            r.status = 0;
        } else {
            r.status = -1;
        }
        break;
    default:
        break;
    }
    return 1;
}

// ---- the control ----

// The dialog as owner: requests go to its list-message slot, declined ones to the row store.
class vlistControl::dialogOwner : public vlistOwner {
public:
    explicit dialogOwner(dialog& dlg) : dlg_(dlg) {}
    int request(int message, vlistRequest& r) override { return dlg_.onListMessage(message, r); }
    void notify(int message, int id, int32_t row) override {
        vlistRequest r;
        r.id = id;
        r.data = r.index = row;
        dlg_.onListMessage(message, r);
    }
    void command(int id, int code) override { dlg_.command(id, code); }

private:
    dialog& dlg_;
};

vlistControl::vlistControl(uint32_t style) : style_(style), keyed_((style & vls::keyed) != 0) {}

void vlistControl::attach(dialog& dlg, int id) {
    dialogOwner_ = std::make_unique<dialogOwner>(dlg);
    setOwner(dialogOwner_.get(), id);
    dlg.attachModel(id, this);
}

void vlistControl::setOwner(vlistOwner* owner, int id) {
    owner_ = owner;
    id_ = id;
}

bool vlistControl::ask(int message, int32_t data, int32_t index, const std::string& search) {
    request_ = vlistRequest{};
    request_.id = id_;
    request_.data = data;
    request_.index = index;
    request_.search = search;
    const int answer = owner_ ? owner_->request(message, request_) : -2;
    if (answer == -2)
        store_.answer(message, request_);
    return request_.status == 0;
}

void vlistControl::notifyOwner(int message, int32_t row) {
    if (owner_)
        owner_->notify(message, id_, row);
}

void vlistControl::commandOwner(int code) {
    if (owner_ && (style_ & vls::notify))
        owner_->command(id_, code);
}

void vlistControl::askCount() {
    if (ask(vln::count, 0, 0)) {
        total_ = std::max<int32_t>(request_.index, 0);
    } else {
        keyed_ = true;
        total_ = -1;
    }
}

int32_t vlistControl::keyOf(int position) const {
    return keyed_ ? page_[static_cast<size_t>(position)].data : top_ + position;
}

bool vlistControl::matches(int position) const {
    return current_ != -1 && keyOf(position) == current_;
}

int vlistControl::positionOf(int32_t row) const {
    if (keyed_) {
        for (int p = 0; p < loaded(); ++p)
            if (page_[static_cast<size_t>(p)].data == row)
                return p;
        return -1;
    }
    const int64_t p = int64_t{row} - top_;
    return p >= 0 && p < loaded() ? static_cast<int>(p) : -1;
}

void vlistControl::addAnswer(bool atFront) {
    pageRow row{request_.text, request_.data, request_.index};
    if (atFront)
        page_.insert(page_.begin(), std::move(row));
    else
        page_.push_back(std::move(row));
}

void vlistControl::releaseAt(int position) {
    const int32_t key = keyOf(position);
    page_.erase(page_.begin() + position);
    notifyOwner(vln::release, key);
}

void vlistControl::releaseAll() {
    notifyOwner(vln::releaseAll, 0);
    page_.clear();
    selection_ = -1;
}

void vlistControl::select(int position) {
    selection_ = position >= 0 && position < loaded() ? position : -1;
}

void vlistControl::sync() {
    if (selection_ >= 0)
        current_ = keyOf(selection_);
}

// ---- page fills ----

int vlistControl::beginFill(int message, int32_t data, int32_t index) {
    if (!ask(message, data, index))
        return -1;
    releaseAll();
    addAnswer(false);
    return 0;
}

void vlistControl::fillForward() {
    while (loaded() < capacity()) {
        const pageRow& last = page_.back();
        if (!ask(vln::next, last.data, keyed_ ? -1 : top_ + loaded() - 1))
            break;
        addAnswer(false);
    }
}

void vlistControl::fillBackward() {
    while (loaded() < capacity()) {
        const pageRow& first = page_.front();
        if (!ask(vln::prev, first.data, keyed_ ? -1 : top_))
            break;
        addAnswer(true);
        if (total_ >= 0)
            --top_;
    }
}

void vlistControl::endFill() {
    selection_ = -1;
    for (int p = 0; p < loaded(); ++p)
        if (matches(p)) {
            selection_ = p;
            break;
        }
    updateScrollBar();
    notifyChanged();
}

int vlistControl::fillFirst() {
    if (beginFill(vln::first, 0, 0) < 0)
        return -1;
    top_ = keyed_ ? (total_ == -1 ? request_.data : 0) : request_.index;
    fillForward();
    endFill();
    return 0;
}

int vlistControl::fillLast() {
    if (beginFill(vln::last, 0, 0) < 0)
        return -1;
    top_ = keyed_ ? (total_ == -1 ? request_.data : total_) : request_.index;
    fillBackward();
    endFill();
    return 0;
}

int vlistControl::fillAt(int32_t row, bool setTop) {
    if (beginFill(vln::at, row, row) < 0)
        return -1;
    if (setTop || !keyed_)
        top_ = keyed_ ? (total_ == -1 ? request_.data : total_ / 2) : request_.index;
    fillForward();
    fillBackward();
    endFill();
    return 0;
}

int vlistControl::fillPercent(int percent) {
    if (beginFill(vln::percent, percent, percent) < 0)
        return -1;
    top_ = total_ >= 0
               ? static_cast<int32_t>(std::max<int64_t>(0, int64_t{percent} * (total_ - pageSize_ + 1) / 100))
               : request_.data;
    fillForward();
    endFill();
    return 0;
}

// ---- scrolling ----

void vlistControl::updateScrollBar() {
    if (total_ == -1) {
        barShown_ = barEnabled_ = true;
        thumb_ = 50;
        return;
    }
    if (total_ <= pageSize_) {
        barEnabled_ = false;
        barShown_ = (style_ & vls::disableNoScroll) != 0;
        return;
    }
    barShown_ = barEnabled_ = true;
    if (top_ >= total_ - pageSize_)
        thumb_ = 100;
    else if (top_ <= 0)
        thumb_ = 0;
    else
        thumb_ = static_cast<int>(int64_t{top_} * 100 / (total_ - pageSize_ + 1));
}

int vlistControl::scrollOneForward() {
    if (page_.empty() || !ask(vln::next, page_.back().data, keyed_ ? -1 : top_ + loaded() - 1))
        return -1;
    if (selection_ == 0)
        selection_ = -1;
    if (loaded() >= capacity()) {
        releaseAt(0);
        ++top_;
    }
    addAnswer(false);
    if (matches(loaded() - 1))
        selection_ = loaded() - 1;
    else if (selection_ > 0)
        --selection_;
    updateScrollBar();
    notifyChanged();
    return 0;
}

int vlistControl::scrollOneBack() {
    if (page_.empty() || !ask(vln::prev, page_.front().data, keyed_ ? -1 : top_))
        return -1;
    if (selection_ == loaded() - 1 && loaded() >= capacity())
        selection_ = -1;
    if (loaded() >= capacity())
        releaseAt(loaded() - 1);
    addAnswer(true);
    --top_;
    if (matches(0))
        selection_ = 0;
    else if (selection_ >= 0)
        ++selection_;
    updateScrollBar();
    notifyChanged();
    return 0;
}

int vlistControl::scrollRows(int rows, bool forward) {
    int s = selection_ >= 0 ? selection_ : -10000;
    selection_ = -1;
    for (int step = 0; step < rows && !page_.empty(); ++step) {
        const bool ok = forward ? ask(vln::next, page_.back().data, keyed_ ? -1 : top_ + loaded() - 1)
                                : ask(vln::prev, page_.front().data, keyed_ ? -1 : top_);
        if (!ok) {
            if (step == 0) {
                select(s);
                return -1;
            }
            break;
        }
        const bool full = loaded() >= capacity();
        if (forward) {
            if (full) {
                releaseAt(0);
                ++top_;
            }
            addAnswer(false);
            s = matches(loaded() - 1) ? loaded() - 1 : (full ? s - 1 : s);
        } else {
            if (full)
                releaseAt(loaded() - 1);
            addAnswer(true);
            --top_;
            s = matches(0) ? 0 : s + 1;
        }
    }
    select(s);
    updateScrollBar();
    notifyChanged();
    return 0;
}

int vlistControl::bringCurrent() {
    if (current_ == -1)
        return -1;
    int p = positionOf(current_);
    if (p < 0 && fillAt(current_, true) == 0)
        p = positionOf(current_);
    select(p);
    return p;
}

// ---- the operations ----

int vlistControl::prepare() {
    askCount();
    if (style_ & vls::keyed)
        keyed_ = true;
    current_ = -1;
    updateScrollBar();
    return 0;
}

int vlistControl::reset() {
    releaseAll();
    current_ = -1;
    askCount();
    if (total_ != 0)
        fillFirst();
    else
        endFill();
    return 0;
}

int vlistControl::moveCurrent(int kind, int32_t row) {
    if (row == -1) {
        selection_ = -1;
        current_ = -1;
        notifyChanged();
        return -1;
    }
    int result = 0;
    switch (kind) {
    case vln::first:
        result = fillFirst();
        if (result == 0)
            select(0);
        break;
    case vln::last:
        result = fillLast();
        if (result == 0)
            select(loaded() - 1);
        break;
    case vln::prev: {
        int p = positionOf(row);
        if (p < 0 && fillAt(row, true) == 0)
            p = positionOf(row);
        if (p < 0)
            return -1;
        if (p > 0) {
            select(p - 1);
        } else if ((result = scrollOneBack()) == 0) {
            select(0);
        }
        break;
    }
    case vln::next: {
        int p = positionOf(row);
        if (p < 0 && fillAt(row, true) == 0)
            p = positionOf(row);
        if (p < 0)
            return -1;
        if (p < loaded() - 1) {
            select(p + 1);
        } else if ((result = scrollOneForward()) == 0) {
            select(loaded() - 1);
        }
        break;
    }
    case vln::at: {
        int p = positionOf(row);
        if (p < 0) {
            if (fillAt(row, true) < 0)
                return -1;
            p = positionOf(row);
        }
        select(p);
        break;
    }
    default:
        return 0;
    }
    sync();
    notifyChanged();
    return result;
}

int vlistControl::getText(vlistRequest& r) {
    const int32_t row = keyed_ ? r.data : r.index;
    if (row < 0) {
        r.status = -1;
        return -1;
    }
    if (const int p = positionOf(row); p >= 0) {
        r.text = page_[static_cast<size_t>(p)].text;
    } else {
        if (!ask(vln::getText, row, row)) {
            r.status = -1;
            return -1;
        }
        r.text = request_.text;
    }
    r.status = 0;
    return static_cast<int>(r.text.size());
}

int vlistControl::getTextLength(vlistRequest& r) {
    const int32_t row = keyed_ ? r.data : r.index;
    if (const int p = positionOf(row); p >= 0)
        return static_cast<int>(page_[static_cast<size_t>(p)].text.size());
    request_ = vlistRequest{};
    request_.id = id_;
    request_.data = request_.index = row;
    int answer = owner_ ? owner_->request(vln::getTextLength, request_) : -2;
    if (answer == -2)
        answer = store_.answer(vln::getTextLength, request_);
    return answer;
}

int vlistControl::findSelect(vlistRequest& r) {
    const int32_t found = askInto(vln::findText, r);
    if (found == -1 && r.status != 0)
        return -1;
    current_ = found;
    r.index = found;
    int p = positionOf(found);
    if (p < 0 && fillAt(found, true) == 0)
        p = positionOf(found);
    select(p);
    sync();
    notifyChanged();
    return found;
}

int vlistControl::askInto(int message, vlistRequest& r) {
    if (!ask(message, r.data, r.index, r.search)) {
        r.status = -1;
        return -1;
    }
    r.index = request_.index;
    r.data = request_.data;
    r.text = request_.text;
    r.status = 0;
    return keyed_ ? request_.data : request_.index;
}

int vlistControl::locate(vlistRequest& r) {
    return askInto(vln::locate, r);
}

int vlistControl::findText(vlistRequest& r) {
    return askInto(vln::findText, r);
}

int32_t vlistControl::getItemData(vlistRequest& r) {
    const int32_t row = keyed_ ? r.data : r.index;
    if (const int p = positionOf(row); p >= 0)
        return page_[static_cast<size_t>(p)].data;
    if (row < 0 || !ask(vln::getData, row, row))
        return -1;
    return request_.data;
}

int vlistControl::setItemData(const vlistRequest& r) {
    const int p = positionOf(r.index);
    if (p < 0)
        return -1;
    page_[static_cast<size_t>(p)].data = r.data;
    return 0;
}

int vlistControl::setItemHeight(int height) {
    if (height <= 0)
        return -1;
    rowHeight_ = height;
    notifyChanged();
    return 0;
}

int vlistControl::setTabStops(std::vector<int> stops) {
    tabStops_ = std::move(stops);
    notifyChanged();
    return 1;
}

int32_t vlistControl::getTop() const {
    if (keyed_)
        return page_.empty() ? -1 : page_.front().data;
    return top_;
}

int vlistControl::setTop(int32_t row) {
    const int p = positionOf(row);
    if (p == 0)
        return 0;
    if (p > 0)
        return scrollRows(p, true) < 0 ? -1 : 0;
    return fillAt(row, true);
}

int vlistControl::setHorizontalExtent(int width) {
    horizontalExtent_ = std::max(width, 0);
    notifyChanged();
    return 0;
}

int vlistControl::refresh() {
    askCount();
    int result = 0;
    if (total_ == 0) {
        releaseAll();
        current_ = -1;
        endFill();
    } else if (total_ == -1 || total_ <= pageSize_) {
        result = fillFirst();
    } else if (keyed_) {
        result = page_.empty() ? fillFirst() : fillAt(page_.front().data, false);
    } else {
        // The rows may have changed under the page: read it again where it stood.
        result = fillAt(std::min(top_, total_ - 1), true);
    }
    return result < 0 ? -1 : 1;
}

int vlistControl::scrollDown(int n) {
    scrollRows(std::max(n, 0) + pageSize_, true);
    sync();
    return 1;
}

int vlistControl::scrollUp(int n) {
    scrollRows(std::max(n, 0) + pageSize_, false);
    sync();
    return 1;
}

// ---- what the window hands over ----

void vlistControl::layout(int clientHeight, int rowHeight) {
    if (rowHeight > 0)
        rowHeight_ = rowHeight;
    pageSize_ = std::max(clientHeight, 0) / rowHeight_;
    fitPage();
}

void vlistControl::setPageSize(int rows) {
    pageSize_ = std::max(rows, 0);
    fitPage();
}

void vlistControl::fitPage() {
    if (total_ == -2)
        return;
    if (loaded() > capacity()) {
        while (loaded() > capacity())
            releaseAt(loaded() - 1);
        if (selection_ >= loaded())
            selection_ = -1;
        updateScrollBar();
        notifyChanged();
    } else if (loaded() < capacity()) {
        if (total_ == 0)
            endFill();
        else if (total_ == -1 || total_ <= pageSize_)
            fillFirst();
        else
            fillAt(keyed_ && !page_.empty() ? page_.front().data : top_, false);
    } else {
        updateScrollBar();
    }
}

int vlistControl::keyDown(int virtualKey) {
    if ((style_ & vls::wantKeyboardInput) && owner_)
        if (const int r = owner_->key(id_, virtualKey); r != -1)
            return r;
    enum { pageUp = 33, pageDown = 34, end = 35, home = 36, left = 37, up = 38, right = 39, down = 40 };
    if (virtualKey >= pageUp && virtualKey <= down) {
        const bool needsCurrent = virtualKey != end && virtualKey != home;
        if (needsCurrent && current_ == -1)
            return -2;
        const int s = needsCurrent ? bringCurrent() : -1;
        switch (virtualKey) {
        case pageUp:
            if (s >= 0 && pageSize_ - 1 - s > 0)
                scrollRows(pageSize_ - 1 - s, false);
            select(0);
            break;
        case pageDown:
            if (s > 0)
                scrollRows(s, true);
            select(loaded() - 1);
            break;
        case end:
            if (fillLast() == 0)
                select(loaded() - 1);
            break;
        case home:
            if (fillFirst() == 0)
                select(0);
            break;
        case left:
        case up:
            if (s > 0)
                select(s - 1);
            else if (s == 0 && scrollOneBack() == 0)
                select(0);
            break;
        default: // right, down
            if (s >= 0 && s < loaded() - 1)
                select(s + 1);
            else if (s >= 0 && scrollOneForward() == 0)
                select(loaded() - 1);
            break;
        }
        sync();
        notifyChanged();
        commandOwner(notifycode::selectionChange);
        return -2;
    }
    // Type-ahead: the next row starting with the typed character.
    vlistRequest r;
    r.id = id_;
    r.search = std::string(1, static_cast<char>(virtualKey & 0xff));
    r.index = current_ != -1 ? current_ + 1 : top_ + 1;
    findSelect(r);
    commandOwner(notifycode::selectionChange);
    return -1;
}

void vlistControl::clickRow(int position) {
    select(position);
    sync();
    notifyChanged();
    commandOwner(notifycode::selectionChange);
}

void vlistControl::doubleClickRow(int position) {
    select(position);
    sync();
    notifyChanged();
    commandOwner(notifycode::doubleClick);
}

int vlistControl::vscroll(int code, int position) {
    int result = 0;
    switch (code) {
    case 0:
        scrollOneBack();
        break;
    case 1:
        scrollOneForward();
        break;
    case 2:
        scrollRows(pageSize_, false);
        break;
    case 3:
        scrollRows(pageSize_, true);
        break;
    case 4:
    case 5:
        if (position <= 0)
            return fillFirst() < 0 ? -1 : 1;
        if (position >= 100)
            return fillLast() < 0 ? -1 : 1;
        if (keyed_)
            result = fillPercent(position);
        else
            result = fillAt(static_cast<int32_t>(
                                std::max<int64_t>(0, int64_t{position} * (total_ - pageSize_ + 1) / 100)),
                            true);
        break;
    case 6:
        fillFirst();
        break;
    case 7:
        fillLast();
        break;
    default:
        break;
    }
    sync();
    return result < 0 ? -1 : 1;
}

// ---- vlistRef ----

vlistControl* vlistRef::control() {
    return dlg_ ? dynamic_cast<vlistControl*>(dlg_->modelOf(id)) : nullptr;
}

bool vlistRef::isValid() {
    const bool ok = dlg_ && dlg_->window != 0 && id != 0;
    status = ok ? 0 : -1;
    return ok;
}

namespace {
// The common frame of every operation: fails (-1) on a record without dialog, window, id or
// virtual list; else runs the operation, whose -1 result makes the status -1.
template <class F> int onList(vlistRef& ref, vlistControl* list, F&& op) {
    if (!ref.isValid() || !list) {
        ref.status = -1;
        return -1;
    }
    if (op(*list) == -1)
        ref.status = -1;
    return ref.status;
}
} // namespace

int vlistRef::reset() {
    return onList(*this, isValid() ? control() : nullptr, [](vlistControl& l) { return l.reset(); });
}

int vlistRef::setCurrentRow(int kind, int32_t row) {
    return onList(*this, isValid() ? control() : nullptr,
                  [&](vlistControl& l) { return l.moveCurrent(kind, row); });
}

int vlistRef::getCurrentRow(int32_t& out) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) { return out = l.current(); });
}

int vlistRef::getText(int32_t row, std::string& out) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) {
        vlistRequest r;
        r.id = id;
        r.data = r.index = row;
        const int length = l.getText(r);
        if (length >= 0)
            out = r.text;
        return length;
    });
}

int vlistRef::getTextLength(int32_t row, int& out) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) {
        vlistRequest r;
        r.id = id;
        r.data = r.index = row;
        return out = l.getTextLength(r);
    });
}

int vlistRef::getCount(int32_t& out) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) { return out = l.count(); });
}

int vlistRef::lookupRow(const std::string& wanted, int32_t start) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) {
        search = wanted;
        index = start;
        return l.locate(*this);
    });
}

int vlistRef::findRow(const std::string& wanted, int32_t start) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) {
        search = wanted;
        index = start;
        return l.findText(*this);
    });
}

int vlistRef::getItemData(int32_t row, int32_t& out) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) {
        vlistRequest r;
        r.id = id;
        r.data = r.index = row;
        return out = l.getItemData(r);
    });
}

int vlistRef::setItemData(int32_t row, int32_t value) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) {
        vlistRequest r;
        r.index = row;
        r.data = value;
        return l.setItemData(r);
    });
}

int vlistRef::setItemHeight(int height) {
    return onList(*this, isValid() ? control() : nullptr,
                  [&](vlistControl& l) { return l.setItemHeight(height & 0xffff); });
}

int vlistRef::prepare() {
    return onList(*this, isValid() ? control() : nullptr, [](vlistControl& l) { return l.prepare(); });
}

int vlistRef::setTabStops(const std::vector<int>& stops) {
    return onList(*this, isValid() ? control() : nullptr,
                  [&](vlistControl& l) { return l.setTabStops(stops); });
}

int vlistRef::getTopRow(int32_t& out) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) {
        out = l.getTop();
        return 0;
    });
}

int vlistRef::setTop(int32_t row) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) { return l.setTop(row); });
}

int vlistRef::setHorizontalExtent(int width) {
    return onList(*this, isValid() ? control() : nullptr,
                  [&](vlistControl& l) { return l.setHorizontalExtent(width); });
}

int vlistRef::refresh() {
    return onList(*this, isValid() ? control() : nullptr, [](vlistControl& l) { return l.refresh(); });
}

int vlistRef::scrollDown(int n) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) { return l.scrollDown(n); });
}

int vlistRef::scrollUp(int n) {
    return onList(*this, isValid() ? control() : nullptr, [&](vlistControl& l) { return l.scrollUp(n); });
}

int vlistRef::loadRows(const std::vector<listRow>& rows, bool onlyFlagged) {
    vlistControl* list = isValid() ? control() : nullptr;
    if (!list) {
        status = -1;
        return -1;
    }
    list->prepare();
    list->store().load(rows, onlyFlagged);
    list->reset();
    return 0;
}

} // namespace capture
