// Reading and writing forward and backward ECO files.
#include "capture/eco/eco_file.h"
#include "capture/eco/eco_kinds.h"
#include "capture/zfile.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace capture {
namespace {

// The name must match exactly, case included. Any other name gives null, which makes checkHeader
// fail. Null is tested first because strcmp needs two valid strings.
const char* headerFor(const char* direction) {
    if (!direction)
        return nullptr;
    if (std::strcmp(direction, "forwardECO") == 0)
        return forwardEcoHeader;
    if (std::strcmp(direction, "backwardECO") == 0)
        return backwardEcoHeader;
    return nullptr;
}

// A file that ends right after a keyword line: the record's first field is missing.
int missingFieldError(int kind) {
    // Answered ahead of the lookup because groupHeaderECO is not a fieldECO, and the table
    // describes fieldECO kinds.
    if (kind == ecokind::groupHeader)
        return ecoerr::noTimeStamp;
    const ecoKindInfo* info = ecoKindInfoOf(kind);
    // A kind without an entry or without tokens gives 0, which read takes as no error.
    return info && !info->tokens.empty() ? info->tokens.front().errorCode : 0;
}

} // namespace

frsimECOReader::frsimECOReader() : currentLine_(lineBuffer_) {}

frsimECOReader::~frsimECOReader() = default;

// On success the buffer holds the line after the header, ready for read's loop. On a mismatch it
// still holds the first line, since the second is fetched only after the comparison.
int frsimECOReader::checkHeader(const char* direction) {
    if (!file_ || file_->getState() == 2)
        return 1;
    int error = 0;
    currentLine_ = file_->getLine(lineBuffer_, sizeof lineBuffer_, &error, 1);
    ++lineNumber_;
    const char* header = headerFor(direction);
    if (error || !header || !currentLine_)
        return 1;
    // The header's last character is left out of the comparison, so a 20-character header is
    // compared over 19. Case is ignored, and so is whatever follows on the line.
    size_t n = std::strlen(header) - 1;
    if (strncasecmp(lineBuffer_, header, n) != 0)
        return 1;
    // In a file that ends after its header this sets currentLine_ to null, so the loop in read
    // does not run.
    currentLine_ = file_->getLine(lineBuffer_, sizeof lineBuffer_, &error, 1);
    ++lineNumber_;
    return error;
}

// Quotes the line the buffer holds at this moment, so it has to be called before another line is
// read. It also needs an open file for the path.
void frsimECOReader::report(int number) {
    const std::string line = std::to_string(lineNumber_);
    const std::string text =
        ecoFormat(ecoMessageText(ecotext::lineIn), {line.c_str(), file_->pathText(), lineBuffer_});
    ecoFileMessage m{number, file_->pathText(), lineNumber_, text};
    // The sink gets the message before the push_back, which moves the text out of m.
    if (sink_)
        sink_(m);
    messages_.push_back(std::move(m));
}

// Collects the ECOs newer than since and returns 0 or the first error met. Errors do not end the
// loop; only running out of lines does, so the lists can be filled although the result is not 0.
int frsimECOReader::read(const char* direction, uint32_t since) {
    if (!direction || !file_ || file_->getState() == 2)
        return 1;
    // Any header failure becomes 1, and reading goes on all the same from the line in the buffer.
    int result = checkHeader(direction) ? 1 : 0;
    // Starting from since means that a file with nothing newer leaves this value at since.
    lastTimeStamp_ = static_cast<int32_t>(since);
    ecoObj work(ecokind::none, 0);
    // Strictly newer: with since 100, a record stamped 100 is skipped and one stamped 101 is kept.
    // The signed comparison agrees with ecoObj::olderThan, so 0xFFFFFFFF counts as -1 and is older
    // than 0.
    const auto newer = [&](const ecoObj& e) {
        return static_cast<int32_t>(e.timeStamp()) > static_cast<int32_t>(since);
    };
    while (currentLine_) {
        int errorCode = 0;
        if (lineBuffer_[0] == '*') {
            // Only the kind and time stamp are taken into work, which is reused for each record.
            // When the record is then skipped, its remaining lines do not begin with '*' and fall
            // through the else branch one by one until the next keyword line.
            char* next = work.read(file_, lineBuffer_, sizeof lineBuffer_, &errorCode, &lineNumber_);
            if (!next && !errorCode)
                errorCode = missingFieldError(work.kind());
            // Group headers pass whatever their age. With since 100, a header stamped 90 is still
            // stored and its value counted, while changes stamped 90 are left out.
            if (next && (work.kind() == ecokind::groupHeader || newer(work))) {
                if (work.kind() == ecokind::groupHeader) {
                    auto header = std::make_unique<groupHeaderECO>(&work);
                    next = header->read(file_, lineBuffer_, sizeof lineBuffer_, &errorCode, &lineNumber_);
                    lastTimeStamp_ = std::max(lastTimeStamp_, static_cast<int32_t>(header->timeStamp()));
                    lastGroupValue_ = std::max(lastGroupValue_, static_cast<int32_t>(header->groupValue()));
                    groupHeaders_.push_back(std::move(header));
                } else {
                    // Done before the marker itself joins ecoList_, so only ECOs that stand
                    // earlier in the file can be discarded by it.
                    if (work.kind() == ecokind::synchronized)
                        discardUpTo(work.timeStamp());
                    auto e = makeEcoOfKind(work);
                    // The object reads on from the line in the buffer and leaves the first line it
                    // does not use there, so the loop continues without fetching one.
                    next = e->read(file_, lineBuffer_, sizeof lineBuffer_, &errorCode, &lineNumber_);
                    lastTimeStamp_ = std::max(lastTimeStamp_, static_cast<int32_t>(e->timeStamp()));
                    ecoList_.push_back(std::move(e));
                }
            }
            // Lines are read into lineBuffer_ in place, so the pointer serves just as the end mark
            // of the loop.
            if (!next)
                currentLine_ = nullptr;
        } else {
            currentLine_ = file_->getLine(lineBuffer_, sizeof lineBuffer_, &errorCode, 1);
            if (currentLine_) {
                trimTrailingSpace(lineBuffer_);
                ++lineNumber_;
            }
        }
        if (errorCode) {
            // Later errors do not replace the first one in the return value.
            if (!result)
                result = errorCode;
            report(result);
        }
    }
    return result;
}

frsimECOWriter::frsimECOWriter() : time_(static_cast<uint32_t>(std::time(nullptr))) {}

// Restamps the ECOs already in the list as well, so changes added before and after the call share
// one time. Stamps that came in through append are overwritten too.
void frsimECOWriter::setTime(uint32_t time) {
    time_ = time;
    for (auto& e : ecoList_)
        e->setTimeStamp(time);
}

// Takes ownership; a null pointer is refused with 1.
int frsimECOWriter::append(std::unique_ptr<ecoObj> e) {
    if (!e)
        return 1;
    ecoList_.push_back(std::move(e));
    return 0;
}

// Supplies the whole function body, braces included, which is why the definitions below have no
// semicolons. The body argument is expanded after the null checks, so no ECO is built from a null
// string. It must have no comma outside parentheses, or the preprocessor splits it: a template
// with two arguments would not work.
#define TSN_ECO_ADD(body, ...)                                                                               \
    {                                                                                                        \
        for (const char* arg : {__VA_ARGS__})                                                                \
            if (!arg)                                                                                        \
                return 0;                                                                                    \
        return append(body);                                                                                 \
    }

// These add methods return 0 without adding anything when an argument is null, so 0 does not prove
// that the list grew. That includes the pins: netPinList::text() is null for an empty list,
// whereas "" passes the check.
int frsimECOWriter::addRefRename(const char* o, const char* n) TSN_ECO_ADD(
    std::make_unique<refRenameECO>(time_, o, n), o,
    n) int frsimECOWriter::addNetRename(const char* o, const char* pins, const char* n)
    TSN_ECO_ADD(std::make_unique<netRenameECO>(time_, o, pins, n), o, pins, n) int frsimECOWriter::addPinSwap(
        const char* r, const char* p1,
        const char* p2) TSN_ECO_ADD(std::make_unique<pinSwapECO>(time_, r, p1, r, p2), r, p1,
                                    p2) int frsimECOWriter::addGateSwap(const char* r1, const char* p1,
                                                                        const char* r2, const char* p2)
        TSN_ECO_ADD(std::make_unique<gateSwapECO>(time_, r1, p1, r2, p2), r1, p1, r2,
                    p2) int frsimECOWriter::addComponent(const char* t, const char* fp, const char* r)
            TSN_ECO_ADD(std::make_unique<addCompECO>(time_, t, fp, r), t, fp,
                        r) int frsimECOWriter::deleteComponent(const char* r)
                TSN_ECO_ADD(std::make_unique<delCompECO>(time_, r),
                            r) int frsimECOWriter::addPinToNet(const char* n, const char* pins, const char* r,
                                                               const char* p)
                    TSN_ECO_ADD(std::make_unique<addPinToNetECO>(time_, n, pins, r, p), n, pins, r,
                                p) int frsimECOWriter::deletePinFromNet(const char* n, const char* pins,
                                                                        const char* r, const char* p)
                        TSN_ECO_ADD(std::make_unique<delPinFromNetECO>(time_, n, pins, r, p), n, pins, r,
                                    p) int frsimECOWriter::addNetAttribute(const char* n, const char* pins,
                                                                           const char* a, const char* v)
                            TSN_ECO_ADD(std::make_unique<addAttrToNetECO>(time_, n, pins, a, v), n, pins, a,
                                        v) int frsimECOWriter::deleteNetAttribute(const char* n,
                                                                                  const char* pins,
                                                                                  const char* a)
                                TSN_ECO_ADD(std::make_unique<delAttrFromNetECO>(time_, n, pins, a), n, pins,
                                            a) int frsimECOWriter::changeNetAttribute(const char* n,
                                                                                      const char* pins,
                                                                                      const char* a,
                                                                                      const char* v)
                                    TSN_ECO_ADD(std::make_unique<changeNetAttrValECO>(time_, n, pins, a, v),
                                                n, pins, a,
                                                v) int frsimECOWriter::changeFootprint(const char* r,
                                                                                       const char* fp,
                                                                                       const char* t)
                                        TSN_ECO_ADD(std::make_unique<footprintChangeECO>(time_, r, fp, t), r,
                                                    fp, t) int frsimECOWriter::changeComponent(const char* r,
                                                                                               const char* t,
                                                                                               const char* fp)
                                            TSN_ECO_ADD(
                                                std::make_unique<compChangeECO>(time_, r, t, fp), r, t,
                                                fp) int frsimECOWriter::addComponentAttribute(const char* r,
                                                                                              const char* a,
                                                                                              const char* v)
                                                TSN_ECO_ADD(std::make_unique<addAttrToCompECO>(time_, r, a,
                                                                                               v),
                                                            r, a, v) int frsimECOWriter::
                                                    deleteComponentAttribute(const char* r, const char* a)
                                                        TSN_ECO_ADD(
                                                            std::make_unique<delAttrFromCompECO>(time_, r, a),
                                                            r, a) int frsimECOWriter::
                                                            changeComponentAttribute(const char* r,
                                                                                     const char* a,
                                                                                     const char* v)
                                                                TSN_ECO_ADD(
                                                                    std::make_unique<changeCompAttrValECO>(
                                                                        time_, r, a, v),
                                                                    r, a,
                                                                    v) int frsimECOWriter::addNet(const char*
                                                                                                      n)
                                                                    TSN_ECO_ADD(
                                                                        std::make_unique<addNetECO>(time_, n),
                                                                        n)

#undef TSN_ECO_ADD

                                                                        int frsimECOWriter::addGroupHeader(
                                                                            uint32_t value) {
    // Goes to the front because a header opens its group, so it may be added after the changes.
    // After two calls the later header stands first.
    ecoList_.push_front(std::make_unique<groupHeaderECO>(time_, value));
    return 0;
}

// Adds the header line unless the first line of the file already has it, so several groups can be
// written to one file under a single header. A null headerLine adds nothing and counts as success.
int frsimECOWriter::writeHeader(const char* headerLine) {
    if (!file_ || file_->getState() == 2 || !headerLine)
        return 0;
    // Copied into a string because the mode is switched for the look at the first line and has to
    // be restored from this value.
    const std::string mode = file_->getMode();
    if (int r = file_->setMode("rt"))
        return r;
    char line[1024];
    int error = 0;
    const char* first = file_->getLine(line, sizeof line, &error, 0);
    if (error)
        return error;
    // Stops before the newline, so "ABC\n" is compared over 3 characters.
    const size_t n = std::strcspn(headerLine, "\n");
    const bool missing = !first || strncasecmp(line, headerLine, n) != 0;
    if (int r = file_->setMode(mode.c_str()))
        return r;
    // An empty file yields no first line and so gets the header. The text goes through "%s" so
    // that a percent sign in it is not taken as a placeholder.
    return missing ? file_->printf("%s", headerLine) : 0;
}

// Writes the header line, then the group header, then the changes in list order. The first error
// ends it, and records written before that stay in the file.
int frsimECOWriter::write(const char* headerLine) {
    if (!file_ || file_->getState() == 2)
        return 1;
    if (int r = writeHeader(headerLine))
        return r;
    // Guarantees that the output has a group header, with value 0 when the caller set none; an
    // empty list therefore still writes one. The header stays in ecoList_, so a second write does
    // not add another.
    if (ecoList_.empty() || ecoList_.front()->kind() != ecokind::groupHeader)
        addGroupHeader(0);
    for (auto& e : ecoList_)
        if (int r = e->write(file_))
            return r;
    return 0;
}

} // namespace capture
