#pragma once
// Forward and backward ECO files: a header line naming the direction, then groups of records,
// each group opened by an empty line and a group header.
#include "capture/eco/eco_set.h"

#include <functional>

namespace capture {

inline constexpr const char* forwardEcoHeader = "*Ferrisol forwardECO\n";
inline constexpr const char* backwardEcoHeader = "*Ferrisol backwardECO\n";

// A read error of an ECO file: the message number (the first error of the read), the file, the
// line and the text "Line #n in path:  line".
struct ecoFileMessage {
    int number;
    std::string path;
    int line;
    std::string text;
};

class frsimECOReader : public frsimECO {
public:
    frsimECOReader();
    ~frsimECOReader() override;

    // direction "forwardECO" or "backwardECO"; only records newer than since are taken.
    // 0, 1 (no direction, no file, a header that does not match) or the first error code.
    int read(const char* direction, uint32_t since);
    int checkHeader(const char* direction);

    int32_t lastTimeStamp() const { return lastTimeStamp_; }
    int32_t lastGroupValue() const { return lastGroupValue_; }
    int listOption() const { return listOption_; }
    void setListOption(int option) { listOption_ = option; }
    bool atEnd() const { return currentLine_ == nullptr; }
    int lineNumber() const { return lineNumber_; }
    const ownedList& groupHeaders() const { return groupHeaders_; }
    // Where read errors go; by default they are kept in messages().
    void setMessageSink(std::function<void(const ecoFileMessage&)> sink) { sink_ = std::move(sink); }
    const std::vector<ecoFileMessage>& messages() const { return messages_; }

private:
    void report(int number);

    char lineBuffer_[1024] = {};
    char* currentLine_;
    int32_t lastTimeStamp_ = 0;
    int32_t lastGroupValue_ = 0;
    int lineNumber_ = 0;
    int listOption_ = 0;
    ownedList groupHeaders_;
    std::function<void(const ecoFileMessage&)> sink_;
    std::vector<ecoFileMessage> messages_;
};

class frsimECOWriter : public frsimECO {
public:
    frsimECOWriter();
    explicit frsimECOWriter(uint32_t time) : time_(time) {}

    uint32_t time() const { return time_; }
    void setTime(uint32_t time);

    // Each returns 1 when the ECO cannot be created, else 0 (nothing added for a null argument).
    int addRefRename(const char* oldRef, const char* newRef);
    int addNetRename(const char* oldNet, const char* pinList, const char* newNet);
    int addPinSwap(const char* ref, const char* pin1, const char* pin2);
    int addGateSwap(const char* ref1, const char* pin1, const char* ref2, const char* pin2);
    int addComponent(const char* compType, const char* footprint, const char* ref);
    int deleteComponent(const char* ref);
    int addPinToNet(const char* net, const char* pinList, const char* ref, const char* pin);
    int deletePinFromNet(const char* net, const char* pinList, const char* ref, const char* pin);
    int addNetAttribute(const char* net, const char* pinList, const char* name, const char* value);
    int deleteNetAttribute(const char* net, const char* pinList, const char* name);
    int changeNetAttribute(const char* net, const char* pinList, const char* name, const char* value);
    int changeFootprint(const char* ref, const char* footprint, const char* compType);
    int changeComponent(const char* ref, const char* compType, const char* footprint);
    int addComponentAttribute(const char* ref, const char* name, const char* value);
    int deleteComponentAttribute(const char* ref, const char* name);
    int changeComponentAttribute(const char* ref, const char* name, const char* value);
    int addNet(const char* net);
    int addGroupHeader(uint32_t value);

    // headerLine includes its line feed (forwardEcoHeader or backwardEcoHeader).
    int writeHeader(const char* headerLine);
    int write(const char* headerLine);

private:
    int append(std::unique_ptr<ecoObj> e);
    uint32_t time_;
};

} // namespace capture
