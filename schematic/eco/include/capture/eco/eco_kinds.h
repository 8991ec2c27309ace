/*
 * Gives kind codes 4 to 20 a class each, on top of one shared record type that takes its layout
 * from a table. An ECO is made either from field values, as the writer's add methods do, or from
 * another ECO. The reader takes the second way: it parses the keyword line into a plain ecoObj,
 * has an object of the right class made from it, then calls that object's read for the lines that
 * follow. Text fields sit in the slots of ecoObj and pins in fieldECO, so a class holds data of
 * its own only where neither fits, as addCompECO does.
 */
#pragma once
// The component and net ECO kinds. Each kind is described by a small table entry (its field
// line, description and comparison keys); `fieldECO` carries out reading, writing, describing
// and comparing from it, and each class adds its constructors and its merging rules.
#include "capture/eco/eco_obj.h"

#include <initializer_list>
#include <vector>

namespace capture {

struct ecoToken {
    ecoField field;
    const char* extraDelimiters; // "" , "." or "="
    int errorCode;               // when the token is missing
};

// The tokens must stand in the order of the placeholders in fieldFormat, one for each "%s",
// because only the position ties them together. The first token has a second use: when a file
// stops right after the keyword line, the reader takes its errorCode as the result.
struct ecoKindInfo {
    int kind;
    const char* fieldFormat;           // the field line, "%s" per token in order
    std::vector<ecoToken> tokens;      // the field line's tokens in order
    std::vector<ecoField> extraFields; // fields carried but not on the field line
    int describeId;                    // description text
    std::vector<ecoField> describeFields;
    std::vector<ecoField> compareKeys;
    bool hasPinList;
};

// May return null, so test the result before use; missingFieldError turns a null into error 0.
const ecoKindInfo* ecoKindInfoOf(int kind);

class fieldECO : public ecoObj {
public:
    // Each value is tied to its slot by the ecoField beside it, so the pairs need not follow the
    // order of the field line. Kinds without pins leave pinListText at null.
    fieldECO(int kind, uint32_t timeStamp, std::initializer_list<std::pair<ecoField, const char*>> fields,
             const char* pinListText = nullptr);
    // The source may be a plain ecoObj that knows only its kind and time stamp, as in
    // frsimECOReader::read. Its text getters then return null, and the fields stay unset until
    // read fills them.
    fieldECO(const ecoObj* source, int kind);
    int write(zfile* file) override;
    char* read(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter) override;
    const char* describe(char* buffer, int size) const override;
    int compare(const ecoObj* other) const override;
    void normalizePinList() override;
    std::unique_ptr<ecoObj> clone() const override;
    const char* pinList() const override;
    int setPinList(const char* text) override;
    // Renames that belong together share one passKey, so each is judged against the list as it
    // stood before the first. With pins R1.1,R2.1 the renames R1 to R2 and R2 to R1 then give
    // R2.1,R1.1; applied to the changing text, the second would turn both entries into R1.
    int renameRefInPinList(const char* oldRef, const char* newRef, int32_t passKey) override;

protected:
    bool hasField(ecoField f) const override;
    const ecoKindInfo& info() const { return *info_; }
    // Stores the reference and moves the old one's entries in the pin list to it.
    int setRefFollowingPins(const char* name, int32_t passKey);
    // References also occur inside these entries, as in R1.1, so changing the ref slot alone would
    // leave the old name here.
    netPinList pins_;

private:
    // Not owned. The entry has to outlive the object, and info() dereferences the pointer without
    // a test.
    const ecoKindInfo* info_;
};

// Component kinds.
class refRenameECO : public fieldECO {
public:
    refRenameECO(uint32_t t, const char* oldRef, const char* newRef)
        : fieldECO(ecokind::refRename, t, {{ecoField::ref, oldRef}, {ecoField::ref2, newRef}}) {}
    explicit refRenameECO(const ecoObj* s) : fieldECO(s, ecokind::refRename) {}
    // An override works on the whole set and may take earlier ECOs out of it, but it must not
    // remove the object it runs on: it returns 3 and leaves that to the caller.
    int mergeEarlier(frsimECO* set) override;
};
class pinSwapECO : public fieldECO {
public:
    // Both references are stored even for a swap within one part: addPinSwap("U1", "3", "4") gives
    // ref U1, pin 3, ref2 U1, pin2 4.
    pinSwapECO(uint32_t t, const char* r, const char* p, const char* r2, const char* p2)
        : fieldECO(ecokind::pinSwap, t,
                   {{ecoField::ref, r}, {ecoField::pin, p}, {ecoField::ref2, r2}, {ecoField::pin2, p2}}) {}
    explicit pinSwapECO(const ecoObj* s) : fieldECO(s, ecokind::pinSwap) {}
};
class gateSwapECO : public fieldECO {
public:
    gateSwapECO(uint32_t t, const char* r, const char* p, const char* r2, const char* p2)
        : fieldECO(ecokind::gateSwap, t,
                   {{ecoField::ref, r}, {ecoField::pin, p}, {ecoField::ref2, r2}, {ecoField::pin2, p2}}) {}
    explicit gateSwapECO(const ecoObj* s) : fieldECO(s, ecokind::gateSwap) {}
};
class addCompECO : public fieldECO {
public:
    addCompECO(uint32_t t, const char* type, const char* fp, const char* r)
        : fieldECO(ecokind::addComp, t,
                   {{ecoField::compType, type}, {ecoField::footprint, fp}, {ecoField::ref, r}}) {}
    explicit addCompECO(const ecoObj* s);
    // The five extra values are members of this class and not ecoField slots, so a copy made from
    // the slots alone would lose them.
    std::unique_ptr<ecoObj> clone() const override;
    double extraReal1() const override { return x1_; }
    double extraReal2() const override { return x2_; }
    int extraInt1() const override { return i1_; }
    double extraReal3() const override { return x3_; }
    int extraInt2() const override { return i2_; }
    // The integers sit between the reals: setExtraValues(1.5, 2.5, 3, 4.5, 5) stores x1_ 1.5, x2_
    // 2.5, i1_ 3, x3_ 4.5 and i2_ 5.
    void setExtraValues(double a, double b, int c, double d, int e) override {
        x1_ = a, x2_ = b, i1_ = c, x3_ = d, i2_ = e;
    }

private:
    double x1_ = 0, x2_ = 0, x3_ = 0;
    int i1_ = 0, i2_ = 0;
};
class delCompECO : public fieldECO {
public:
    delCompECO(uint32_t t, const char* r) : fieldECO(ecokind::delComp, t, {{ecoField::ref, r}}) {}
    explicit delCompECO(const ecoObj* s) : fieldECO(s, ecokind::delComp) {}
    int mergeEarlier(frsimECO* set) override;
};
class footprintChangeECO : public fieldECO {
public:
    // The footprint comes before the type here, while compChangeECO takes the type first. All are
    // plain strings, so the compiler accepts them in the wrong order.
    footprintChangeECO(uint32_t t, const char* r, const char* fp, const char* type)
        : fieldECO(ecokind::footprintChange, t,
                   {{ecoField::ref, r}, {ecoField::footprint, fp}, {ecoField::compType, type}}) {}
    explicit footprintChangeECO(const ecoObj* s);
    int mergeEarlier(frsimECO* set) override;
};
class compChangeECO : public fieldECO {
public:
    compChangeECO(uint32_t t, const char* r, const char* type, const char* fp)
        : fieldECO(ecokind::compChange, t,
                   {{ecoField::ref, r}, {ecoField::compType, type}, {ecoField::footprint, fp}}) {}
    explicit compChangeECO(const ecoObj* s) : fieldECO(s, ecokind::compChange) {}
};
class addAttrToCompECO : public fieldECO {
public:
    addAttrToCompECO(uint32_t t, const char* r, const char* n, const char* v)
        : fieldECO(ecokind::addAttrToComp, t,
                   {{ecoField::ref, r}, {ecoField::attrName, n}, {ecoField::attrValue, v}}) {}
    explicit addAttrToCompECO(const ecoObj* s) : fieldECO(s, ecokind::addAttrToComp) {}
};
class delAttrFromCompECO : public fieldECO {
public:
    delAttrFromCompECO(uint32_t t, const char* r, const char* n)
        : fieldECO(ecokind::delAttrFromComp, t, {{ecoField::ref, r}, {ecoField::attrName, n}}) {}
    explicit delAttrFromCompECO(const ecoObj* s) : fieldECO(s, ecokind::delAttrFromComp) {}
    int mergeEarlier(frsimECO* set) override;
};
class changeCompAttrValECO : public fieldECO {
public:
    changeCompAttrValECO(uint32_t t, const char* r, const char* n, const char* v)
        : fieldECO(ecokind::changeCompAttrVal, t,
                   {{ecoField::ref, r}, {ecoField::attrName, n}, {ecoField::attrValue, v}}) {}
    explicit changeCompAttrValECO(const ecoObj* s) : fieldECO(s, ecokind::changeCompAttrVal) {}
    int mergeEarlier(frsimECO* set) override;
};

// Net kinds (all but addNetECO carry the net's pins).
class netRenameECO : public fieldECO {
public:
    // The pins stand between the two names, not last as in the fieldECO constructor.
    netRenameECO(uint32_t t, const char* oldNet, const char* pins, const char* newNet)
        : fieldECO(ecokind::netRename, t, {{ecoField::net, oldNet}, {ecoField::net2, newNet}}, pins) {}
    explicit netRenameECO(const ecoObj* s) : fieldECO(s, ecokind::netRename) {}
    int mergeEarlier(frsimECO* set) override;
    int setPinList(const char* text) override;
};
class addPinToNetECO : public fieldECO {
public:
    addPinToNetECO(uint32_t t, const char* n, const char* pins, const char* r, const char* p)
        : fieldECO(ecokind::addPinToNet, t, {{ecoField::net, n}, {ecoField::ref, r}, {ecoField::pin, p}},
                   pins) {}
    explicit addPinToNetECO(const ecoObj* s) : fieldECO(s, ecokind::addPinToNet) {}
    int mergeEarlier(frsimECO* set) override;
    int setRef(const char* name, int32_t passKey) override;
};
class delPinFromNetECO : public fieldECO {
public:
    delPinFromNetECO(uint32_t t, const char* n, const char* pins, const char* r, const char* p)
        : fieldECO(ecokind::delPinFromNet, t, {{ecoField::net, n}, {ecoField::ref, r}, {ecoField::pin, p}},
                   pins) {}
    explicit delPinFromNetECO(const ecoObj* s) : fieldECO(s, ecokind::delPinFromNet) {}
    int mergeEarlier(frsimECO* set) override;
    int setRef(const char* name, int32_t passKey) override;
};
class addAttrToNetECO : public fieldECO {
public:
    addAttrToNetECO(uint32_t t, const char* n, const char* pins, const char* a, const char* v)
        : fieldECO(ecokind::addAttrToNet, t,
                   {{ecoField::net, n}, {ecoField::attrName, a}, {ecoField::attrValue, v}}, pins) {}
    explicit addAttrToNetECO(const ecoObj* s) : fieldECO(s, ecokind::addAttrToNet) {}
};
class delAttrFromNetECO : public fieldECO {
public:
    delAttrFromNetECO(uint32_t t, const char* n, const char* pins, const char* a)
        : fieldECO(ecokind::delAttrFromNet, t, {{ecoField::net, n}, {ecoField::attrName, a}}, pins) {}
    explicit delAttrFromNetECO(const ecoObj* s) : fieldECO(s, ecokind::delAttrFromNet) {}
    int mergeEarlier(frsimECO* set) override;
};
class changeNetAttrValECO : public fieldECO {
public:
    // Fields and argument order match addAttrToNetECO; the kind code tells the two records apart,
    // and only this class overrides mergeEarlier.
    changeNetAttrValECO(uint32_t t, const char* n, const char* pins, const char* a, const char* v)
        : fieldECO(ecokind::changeNetAttrVal, t,
                   {{ecoField::net, n}, {ecoField::attrName, a}, {ecoField::attrValue, v}}, pins) {}
    explicit changeNetAttrValECO(const ecoObj* s) : fieldECO(s, ecokind::changeNetAttrVal) {}
    int mergeEarlier(frsimECO* set) override;
};
class addNetECO : public fieldECO {
public:
    addNetECO(uint32_t t, const char* n) : fieldECO(ecokind::addNet, t, {{ecoField::net, n}}) {}
    explicit addNetECO(const ecoObj* s) : fieldECO(s, ecokind::addNet) {}
};

} // namespace capture
