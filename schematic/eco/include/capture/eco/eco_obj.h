#pragma once
// One engineering change order (ECO): a change that passes between a schematic and its board.
// `ecoObj` is the base of every kind; the kinds differ in their fields, their field line, their
// description, their comparison keys and how they fold into earlier ECOs of a set.
//
// Results are integers: 0 for success, else a message number (ecoerr below).
#include "capture/eco/net_pin_list.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class zfile;
class frsimECO;

// Kind codes. 2 and 3 are markers, 4..7 deletions, 8 and 10 renames, 9, 11 and 14 value
// changes, 12, 13 and 15 swaps and component changes, 16..20 additions.
namespace ecokind {
inline constexpr int none = 1, groupHeader = 2, synchronized = 3, delComp = 4, delAttrFromComp = 5,
                     delPinFromNet = 6, delAttrFromNet = 7, refRename = 8, changeCompAttrVal = 9,
                     netRename = 10, changeNetAttrVal = 11, pinSwap = 12, gateSwap = 13, footprintChange = 14,
                     compChange = 15, addComp = 16, addAttrToComp = 17, addNet = 18, addAttrToNet = 19,
                     addPinToNet = 20;
}

// Read error numbers (texts through ecoMessageText).
namespace ecoerr {
inline constexpr int outOfMemory = 51, cannotOpen = 805;
inline constexpr int invalidCommand = 1066, noCommand = 1083, noTimeStamp = 1084, noOldRef = 1085,
                     noNewRef = 1086, noOldNet = 1087, noNewNet = 1088, noOldPin = 1089, noNewPin = 1090,
                     noPin = 1091, noCompType = 1092, noFootprint = 1093, noRef = 1094, noNet = 1095,
                     noAttrName = 1096, noAttrValue = 1097;
// A name of 100 characters or more: beyond what the format carries, refused rather than cut.
inline constexpr int nameTooLong = 1098;
// A forward ECO that the board's netlist cannot take (the reason follows the text).
inline constexpr int cannotApply = 29534;
} // namespace ecoerr

// The text of an ECO message or description number ("" when unknown).
const char* ecoMessageText(int number);

// Fills the "%s" and "%d" placeholders of a message text in order (a null value is empty).
std::string ecoFormat(const char* text, std::initializer_list<const char*> values);
std::string ecoFormat(const char* text, const std::vector<const char*>& values);

// Keyword of a kind code (null for 1 and unknown codes); kind code of a keyword, ignoring case
// (1 when unknown).
const char* ecoKeyword(int kind);
int ecoKindOf(const char* keyword);

// Case-insensitive comparison; two nulls are equal, a null sorts first.
int ecoNameCompare(const char* a, const char* b);
// Removes trailing white space in place.
void trimTrailingSpace(char* line);

// Text fields of the kinds, one slot each (null when not set or not part of the kind).
enum class ecoField { ref, net, ref2, net2, pin, pin2, compType, footprint, attrName, attrValue };
inline constexpr int ecoFieldCount = 10;

class ecoObj {
public:
    ecoObj(int kind, uint32_t timeStamp);
    // Kind and time stamp of the source; without a source the default kind and time 0. A kind
    // built from another ECO takes each of its fields through the source's getters.
    ecoObj(const ecoObj* source, int defaultKind);
    ecoObj(const ecoObj& source);
    ecoObj& operator=(const ecoObj&) = delete;
    virtual ~ecoObj() = default;

    virtual int write(zfile* file);
    virtual char* read(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter);
    virtual const char* describe(char* buffer, int size) const;
    virtual int compare(const ecoObj* other) const;
    // 0 nothing changed, 1 earlier ECOs took this pin list, 2 earlier ECOs removed or changed,
    // 3 this ECO is redundant (the caller removes it).
    virtual int mergeEarlier(frsimECO* set);
    virtual void normalizePinList() {}
    virtual std::unique_ptr<ecoObj> clone() const;

    const char* ref() const { return field(ecoField::ref); }
    const char* net() const { return field(ecoField::net); }
    const char* ref2() const { return field(ecoField::ref2); }
    const char* net2() const { return field(ecoField::net2); }
    const char* pin() const { return field(ecoField::pin); }
    const char* pin2() const { return field(ecoField::pin2); }
    const char* compType() const { return field(ecoField::compType); }
    const char* footprint() const { return field(ecoField::footprint); }
    const char* attrName() const { return field(ecoField::attrName); }
    const char* attrValue() const { return field(ecoField::attrValue); }
    // The field by its slot (null when not set).
    const char* fieldOf(ecoField f) const { return field(f); }
    virtual uint32_t groupValue() const { return 0; }
    virtual const char* pinList() const { return nullptr; }
    virtual double extraReal1() const { return 0; }
    virtual double extraReal2() const { return 0; }
    virtual int extraInt1() const { return 0; }
    virtual double extraReal3() const { return 0; }
    virtual int extraInt2() const { return 0; }

    // Setters: 0 when stored, 1 for a null name or a field the kind does not carry.
    virtual int setRef(const char* name, int32_t passKey);
    int setNet(const char* name) { return setField(ecoField::net, name); }
    int setRef2(const char* name) { return setField(ecoField::ref2, name); }
    int setNet2(const char* name) { return setField(ecoField::net2, name); }
    int setPin(const char* name) { return setField(ecoField::pin, name); }
    int setPin2(const char* name) { return setField(ecoField::pin2, name); }
    int setCompType(const char* name) { return setField(ecoField::compType, name); }
    int setFootprint(const char* name) { return setField(ecoField::footprint, name); }
    int setAttrName(const char* name) { return setField(ecoField::attrName, name); }
    int setAttrValue(const char* name) { return setField(ecoField::attrValue, name); }
    virtual int setPinList(const char*) { return 0; }
    virtual int renameRefInPinList(const char*, const char*, int32_t) { return 0; }
    virtual void setExtraValues(double, double, int, double, int) {}

    int kind() const { return kind_; }
    uint32_t timeStamp() const { return timeStamp_; }
    void setTimeStamp(uint32_t t) { timeStamp_ = t; }
    int status() const { return status_; }
    void setStatus(int s) { status_ = s; }
    int active() const { return active_; }
    void setActive(int a) { active_ = a; }
    // Time stamps compare as signed numbers: a smaller value is older.
    bool olderThan(const ecoObj& other) const {
        return static_cast<int32_t>(timeStamp_) < static_cast<int32_t>(other.timeStamp_);
    }

protected:
    const char* field(ecoField f) const {
        const auto& v = fields_[static_cast<int>(f)];
        return v ? v->c_str() : nullptr;
    }
    // Whether the kind carries a field (the base carries none).
    virtual bool hasField(ecoField) const { return false; }
    int setField(ecoField f, const char* name);
    void storeField(ecoField f, const char* name) { fields_[static_cast<int>(f)].emplace(name); }
    // Reads the next line raw into the buffer and counts it; null at the end or on an error.
    static char* nextLine(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter,
                          bool trim);

    int kind_;
    uint32_t timeStamp_;
    int status_ = 0;
    int active_ = 1;

private:
    std::array<std::optional<std::string>, ecoFieldCount> fields_;
};

// The marker that opens a group of ECOs written at one time; its value sits on its own line.
class groupHeaderECO : public ecoObj {
public:
    groupHeaderECO(uint32_t timeStamp, uint32_t groupValue);
    explicit groupHeaderECO(const ecoObj* source);
    int write(zfile* file) override;
    char* read(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter) override;
    int compare(const ecoObj* other) const override;
    int mergeEarlier(frsimECO* set) override;
    std::unique_ptr<ecoObj> clone() const override;
    uint32_t groupValue() const override { return groupValue_; }

private:
    uint32_t groupValue_ = 0;
};

// Everything up to its time stamp has been incorporated on the other side.
class synchronizedECO : public ecoObj {
public:
    explicit synchronizedECO(uint32_t timeStamp) : ecoObj(ecokind::synchronized, timeStamp) {}
    explicit synchronizedECO(const ecoObj* source) : ecoObj(source, ecokind::synchronized) {}
    int write(zfile* file) override;
    char* read(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter) override;
    const char* describe(char* buffer, int size) const override;
    int compare(const ecoObj* other) const override;
    int mergeEarlier(frsimECO* set) override;
    std::unique_ptr<ecoObj> clone() const override;
};

// Makes the ECO of the source's kind from a parsed keyword line (null for unknown kinds).
std::unique_ptr<ecoObj> makeEcoOfKind(const ecoObj& source);

} // namespace capture
