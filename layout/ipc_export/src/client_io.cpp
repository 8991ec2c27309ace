// The export's error handler, progress sink and memory output, and the schema name mapping.
#include "pcb/ipc_export/ipc_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace IPC2581ExportClient {

// Turns a report into its line and counts it. Severities outside the two groups return early and
// affect neither the lines nor the worst severity.
void CIPC2581ExportErrorHandler::HandleError(const std::string& categoryName, ErrorSeverityType severity,
                                             const std::string& description) {
    std::string line;
    if (severity >= Warning && severity <= Suspect)
        line = categoryName + ":\t" + description;
    else if (severity == Critical || severity == Fatal)
        line = "Critical Error! " + categoryName + ":\t" + description;
    else
        return;
    worst_ = std::max(worst_, int(severity));
    // The line is the key, and the old count is tested: the first report appends it to the ordered
    // list, a repeat only raises the count. Critical and fatal reports with the same text share
    // one line.
    if (CollectedMessages[line]++ == 0)
        order_.push_back(line);
}

int CIPC2581ExportProgressIndicator::Percent() const {
    // An empty range would divide by zero and counts as 0 percent.
    if (high_ == low_)
        return 0;
    // Adding 0.5 before floor rounds to the nearest whole: position 1 in the range 0 to 8 is 12.5
    // percent and gives 13.
    return int(std::floor(double(position_ - low_) / double(high_ - low_) * 100.0 + 0.5));
}

// An absolute position may move the stored percentage down as well as up, unlike Step.
int CIPC2581ExportProgressIndicator::SetPosition(int position) {
    position_ = position;
    const int p = Percent();
    if (p != percentage_)
        percentage_ = p;
    return p;
}

int CIPC2581ExportProgressIndicator::Step(int delta) {
    position_ += delta;
    const int p = Percent();
    // The stored percentage only rises here. After a negative step the returned value can
    // therefore be lower than Percentage().
    if (p > percentage_)
        percentage_ = p;
    return p;
}

// Drops earlier content and starts with one empty page, so Write always has a page to copy into.
bool CIPC2581OutputMemory::Open(const std::string& path, bool) {
    Reset();
    state_ = 2;
    AddPage();
    name_ = path;
    return true;
}

std::string CIPC2581OutputMemory::GetFileName() {
    // The colon counts as a separator too, so "C:out.xml" gives "out.xml".
    const size_t cut = name_.find_last_of("\\/:");
    return cut == std::string::npos ? name_ : name_.substr(cut + 1);
}

void CIPC2581OutputMemory::AddPage() {
    // Makes room for 1600 page pointers at a time. Growing the vector moves only the pointers; the
    // pages themselves stay where they are.
    if (pages_.size() % 1600 == 0)
        pages_.reserve(pages_.size() + 1600);
    // The nothrow form returns null on failure, which is turned into the export's own exception
    // type.
    std::unique_ptr<char[]> page(new (std::nothrow) char[kPageSize]);
    if (!page)
        throw CIPC2581OutputMemoryError("Creating memory page failure");
    pages_.push_back(std::move(page));
    page_ = int(pages_.size()) - 1;
    offset_ = 0;
    lastFill_ = 0;
}

// Copies in pieces that end at page borders. With 10 bytes left in a page, a write of 25 copies
// 10, goes to the next page and copies 15.
bool CIPC2581OutputMemory::Write(const char* data, std::size_t length) {
    if (state_ != 2)
        throw CIPC2581OutputMemoryError("Writing data failure");
    while (length > 0) {
        const size_t n = std::min(length, size_t(kPageSize - offset_));
        std::memcpy(pages_[size_t(page_)].get() + offset_, data, n);
        offset_ += int(n);
        data += n;
        length -= n;
        const bool last = page_ + 1 == int(pages_.size());
        if (offset_ == kPageSize) {
            if (last) {
                lastFill_ = kPageSize;
                // The next page is added as soon as the last one is full, so the position always
                // lies inside an existing page. Exactly 65536 bytes leave two pages, the second
                // with fill 0, and GetSize still gives 65536.
                AddPage();
            } else {
                ++page_;
                offset_ = 0;
            }
        } else if (last) {
            // After a seek back, the fill must not shrink: with 100 bytes in the page, rewriting
            // 20 from offset 10 ends at 30 and leaves the fill at 100.
            lastFill_ = std::max(lastFill_, offset_);
        }
    }
    return true;
}

int64_t CIPC2581OutputMemory::Tell() {
    if (state_ != 2)
        throw CIPC2581OutputMemoryError("Writing data failure");
    // Widened before multiplying, so positions beyond the range of int do not overflow.
    return int64_t(page_) * kPageSize + offset_;
}

// Returns the position before the move, not the new one. Tell also refuses the call when the
// stream is not open.
int64_t CIPC2581OutputMemory::Seek(int64_t offset, int origin) {
    const int64_t before = Tell();
    int64_t target = origin == 0 ? offset : origin == 1 ? before + offset : -1;
    if (origin == 2) // the stream's end: the last page's fill
        target = int64_t(pages_.size() - 1) * kPageSize + lastFill_ + offset;
    // A target before the start or beyond the existing pages throws and leaves the position
    // unchanged; seeking never adds pages.
    if (target < 0 || target / kPageSize >= int64_t(pages_.size()))
        throw CIPC2581OutputMemoryError("Writing data failure");
    page_ = int(target / kPageSize);
    offset_ = int(target % kPageSize);
    return before;
}

void CIPC2581OutputMemory::Reset() {
    pages_.clear();
    state_ = 0;
    lastFill_ = 0;
    page_ = -1;
    offset_ = -1;
}

int64_t CIPC2581OutputMemory::GetSize() const {
    // The size is reported only once the stream is closed; until then it is 0, as are the page
    // count and the result of Bytes.
    if (state_ != 1 || pages_.empty())
        return 0;
    return int64_t(pages_.size() - 1) * kPageSize + lastFill_;
}

int CIPC2581OutputMemory::GetPageCount() const {
    return state_ == 1 ? int(pages_.size()) : 0;
}

std::string CIPC2581OutputMemory::Bytes() const {
    std::string out;
    for (int i = 0; i < GetPageCount(); ++i)
        out.append(Page(i), size_t(PageFill(i)));
    return out;
}

} // namespace IPC2581ExportClient

namespace pcb {

namespace {
// Compares ranges directly, so the result does not depend on the locale as isalpha's does.
bool asciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool keptByte(char c) {
    return asciiLetter(c) || (c >= '0' && c <= '9') || c == '-';
}
} // namespace

std::string Ipc2581SchemaName(const std::string& name) {
    // A name already starting with "Q_" is encoded again, so it cannot be confused with a mapped
    // one: "Q_a" becomes "Q_Q_5Fa". An empty name becomes just "Q_".
    bool fits = !name.empty() && asciiLetter(name[0]) && name.rfind("Q_", 0) != 0;
    for (char c : name)
        fits = fits && (keptByte(c) || c == '_');
    if (fits)
        return name;
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "Q_";
    for (char c : name) {
        if (keptByte(c)) {
            out += c;
        } else {
            // char may be signed; without the cast, a byte from 0x80 up could give a negative
            // index into the digits.
            const auto b = static_cast<unsigned char>(c);
            out += '_';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

std::string Ipc2581ContainerPath(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a directory: "v1.2/board" becomes
    // "v1.2/board.zip", not "v1.zip".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".zip";
    return path.substr(0, dot) + ".zip";
}

} // namespace pcb
