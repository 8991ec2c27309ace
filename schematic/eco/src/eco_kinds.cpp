// The kinds' table entries and the reading, writing, describing and comparing they drive.
#include "capture/eco/eco_kinds.h"
#include "capture/zfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace capture {
namespace {

using F = ecoField;
namespace k = ecokind;
namespace e = ecoerr;

// Each entry drives fieldECO for one kind. In order it holds the kind, the format of the fields
// line, the tokens in line order, extra fields kept but not written, the message id, two field
// lists for describing and comparing, and the pin list flag. Placeholders and tokens must agree in
// number and order, because write fills the format from the tokens and read parses by the same
// tokens. A token's extra delimiters apply to that token alone, so in "A.B U1.3" the net stays
// "A.B" while "U1.3" splits into ref and pin.
const ecoKindInfo kindInfos[] = {
    {k::refRename,
     "%s %s\n",
     {{F::ref, "", e::noOldRef}, {F::ref2, "", e::noNewRef}},
     {},
     31235,
     {F::ref, F::ref2},
     {F::ref, F::ref2},
     false},
    {k::pinSwap,
     "%s.%s %s.%s\n",
     {{F::ref, ".", e::noOldRef},
      {F::pin, ".", e::noOldPin},
      {F::ref2, ".", e::noNewRef},
      {F::pin2, ".", e::noNewPin}},
     {},
     31237,
     {F::ref, F::pin, F::ref2, F::pin2},
     {F::ref, F::pin, F::ref2, F::pin2},
     false},
    {k::gateSwap,
     "%s.%s %s.%s\n",
     {{F::ref, ".", e::noOldRef},
      {F::pin, ".", e::noOldPin},
      {F::ref2, ".", e::noNewRef},
      {F::pin2, ".", e::noNewPin}},
     {},
     31238,
     {F::ref, F::pin, F::ref2, F::pin2},
     {F::ref, F::pin, F::ref2, F::pin2},
     false},
    {k::addComp,
     "%s %s %s\n",
     {{F::compType, "", e::noCompType}, {F::footprint, "", e::noFootprint}, {F::ref, "", e::noRef}},
     {},
     31239,
     {F::compType, F::footprint, F::ref},
     {F::compType, F::footprint, F::ref},
     false},
    {k::delComp, "%s\n", {{F::ref, "", e::noRef}}, {}, 31240, {F::ref}, {F::ref}, false},
    {k::footprintChange,
     "%s %s\n",
     {{F::ref, "", e::noRef}, {F::footprint, "", e::noFootprint}},
     {F::compType},
     31246,
     {F::ref, F::footprint},
     {F::ref, F::footprint},
     false},
    {k::compChange,
     "%s %s %s\n",
     {{F::ref, "", e::noRef}, {F::compType, "", e::noCompType}, {F::footprint, "", e::noFootprint}},
     {},
     31247,
     {F::ref, F::compType, F::footprint},
     {F::ref, F::compType, F::footprint},
     false},
    {k::addAttrToComp,
     "%s %s=%s\n",
     {{F::ref, "", e::noRef}, {F::attrName, "=", e::noAttrName}, {F::attrValue, "=", e::noAttrValue}},
     {},
     31248,
     {F::attrName, F::attrValue, F::ref},
     {F::attrName, F::attrValue, F::ref},
     false},
    {k::delAttrFromComp,
     "%s %s\n",
     {{F::ref, "", e::noRef}, {F::attrName, "", e::noAttrName}},
     {},
     31249,
     {F::attrName, F::ref},
     {F::attrName, F::ref},
     false},
    {k::changeCompAttrVal,
     "%s %s=%s\n",
     {{F::ref, "", e::noRef}, {F::attrName, "=", e::noAttrName}, {F::attrValue, "=", e::noAttrValue}},
     {},
     31250,
     {F::attrName, F::attrValue, F::ref},
     {F::attrName, F::attrValue, F::ref},
     false},
    {k::netRename,
     "%s %s\n",
     {{F::net, "", e::noOldNet}, {F::net2, "", e::noNewNet}},
     {},
     31236,
     {F::net, F::net2},
     {F::net, F::net2},
     true},
    {k::addPinToNet,
     "%s %s.%s\n",
     {{F::net, "", e::noNet}, {F::ref, ".", e::noRef}, {F::pin, ".", e::noPin}},
     {},
     31241,
     {F::ref, F::pin, F::net},
     {F::ref, F::pin, F::net},
     true},
    {k::delPinFromNet,
     "%s %s.%s\n",
     {{F::net, "", e::noNet}, {F::ref, ".", e::noRef}, {F::pin, ".", e::noPin}},
     {},
     31242,
     {F::ref, F::pin, F::net},
     {F::ref, F::pin, F::net},
     true},
    {k::addAttrToNet,
     "%s %s=%s\n",
     {{F::net, "", e::noNet}, {F::attrName, "=", e::noAttrName}, {F::attrValue, "=", e::noAttrValue}},
     {},
     31243,
     {F::attrName, F::attrValue, F::net},
     {F::attrName, F::attrValue, F::net},
     true},
    {k::delAttrFromNet,
     "%s %s\n",
     {{F::net, "", e::noNet}, {F::attrName, "", e::noAttrName}},
     {},
     31244,
     {F::attrName, F::net},
     {F::attrName, F::net},
     true},
    {k::changeNetAttrVal,
     "%s %s=%s\n",
     {{F::net, "", e::noNet}, {F::attrName, "=", e::noAttrName}, {F::attrValue, "=", e::noAttrValue}},
     {},
     31245,
     {F::attrName, F::attrValue, F::net},
     {F::attrName, F::attrValue, F::net},
     true},
    {k::addNet, "%s\n", {{F::net, "", e::noNet}}, {}, 31251, {F::net}, {F::net}, false},
};

// Longest name a field token may hold.
constexpr size_t maxToken = 99;

std::string fill(const char* text, const std::vector<const char*>& values) {
    return ecoFormat(text, values);
}

// Cuts the text to size - 1 characters and always terminates it. The size must be positive, since
// a negative one would turn into a huge size_t; describe checks this before calling.
const char* copyCut(const std::string& text, char* buffer, int size) {
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
    return buffer;
}

} // namespace

// The result points into the static table, so objects can keep it for good. Kinds without an
// entry, such as groupHeader and synchronized, give nullptr, so a fieldECO must be built with a
// kind that is listed here.
const ecoKindInfo* ecoKindInfoOf(int kind) {
    for (const auto& s : kindInfos)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

fieldECO::fieldECO(int kind, uint32_t timeStamp,
                   std::initializer_list<std::pair<ecoField, const char*>> fields, const char* pinListText)
    : ecoObj(kind, timeStamp), info_(ecoKindInfoOf(kind)) {
    // A null value leaves its field unset, and write and describe later decline to work while a
    // field they need is unset.
    for (const auto& [f, v] : fields)
        if (v)
            storeField(f, v);
    if (pinListText && info_->hasPinList)
        pins_.set(pinListText);
}

// Can also turn an ECO of one kind into another, because the target kind's table entry decides
// which fields are taken over. A null source gives an object with time stamp 0 and no fields.
fieldECO::fieldECO(const ecoObj* source, int kind) : ecoObj(source, kind), info_(ecoKindInfoOf(kind)) {
    // The base constructor has just taken the source's kind, so the requested kind must be set
    // again to agree with info_.
    kind_ = kind;
    if (!source)
        return;
    static const auto get = [](const ecoObj* s, ecoField f) -> const char* {
        switch (f) {
        case F::ref:
            return s->ref();
        case F::net:
            return s->net();
        case F::ref2:
            return s->ref2();
        case F::net2:
            return s->net2();
        case F::pin:
            return s->pin();
        case F::pin2:
            return s->pin2();
        case F::compType:
            return s->compType();
        case F::footprint:
            return s->footprint();
        case F::attrName:
            return s->attrName();
        case F::attrValue:
            return s->attrValue();
        }
        return nullptr;
    };
    for (const auto& t : info_->tokens)
        if (const char* v = get(source, t.field))
            storeField(t.field, v);
    // Extra fields have no place on the record's line but still have to survive a copy, like the
    // compType of a footprintChange.
    for (F f : info_->extraFields)
        if (const char* v = get(source, f))
            storeField(f, v);
    if (info_->hasPinList && source->pinList())
        pins_.set(source->pinList());
}

// Decides what setField accepts. A footprintChange takes a compType through its extra fields,
// while a delComp refuses a net.
bool fieldECO::hasField(ecoField f) const {
    for (const auto& t : info_->tokens)
        if (t.field == f)
            return true;
    for (F x : info_->extraFields)
        if (x == f)
            return true;
    return false;
}

int fieldECO::write(zfile* file) {
    if (!file)
        return 0;
    // All values are gathered before the first output, so an ECO with an unset field returns 0 and
    // leaves the file untouched instead of ending after its keyword line.
    std::vector<const char*> values;
    for (const auto& t : info_->tokens) {
        values.push_back(field(t.field));
        if (!values.back())
            return 0;
    }
    if (int r = ecoObj::write(file))
        return r;
    // The finished text goes through "%s", so a percent sign inside a name is not taken as a
    // format. An addPinToNet with net GND, ref U1 and pin 3 gives "GND U1.3", and its pin list
    // follows only if this line was written without error.
    status_ = file->printf("%s", fill(info_->fieldFormat, values).c_str());
    if (status_ == 0 && info_->hasPinList)
        pins_.write(file);
    return status_;
}

// Expects lineBuffer to hold the fields line already, as ecoObj::read leaves it. On success the
// buffer holds the first line after this record and the return value is that of the last line
// read. On a token error, the fields parsed before it stay stored.
char* fieldECO::read(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter) {
    if (!file || !lineBuffer || !errorOut)
        return nullptr;
    char* cursor = lineBuffer;
    for (const auto& t : info_->tokens) {
        std::string delimiters = std::string(" \t\n") + t.extraDelimiters;
        // Leading delimiters are skipped as a run, so extra blanks do no harm. For a pinSwap,
        // "u1.3 u2.5" yields U1, 3, U2 and 5. An empty token therefore means the line has ended,
        // and the token's own error code tells which field is missing.
        cursor += std::strspn(cursor, delimiters.c_str());
        size_t n = std::strcspn(cursor, delimiters.c_str());
        if (n == 0) {
            status_ = *errorOut = t.errorCode;
            return nullptr;
        }
        // A token of 99 characters still passes and one of 100 is refused.
        if (n > maxToken) {
            status_ = *errorOut = ecoerr::nameTooLong;
            return nullptr;
        }
        std::string token(cursor, n);
        cursor += n;
        // Steps over the one delimiter that ended the token, so the next token's set need not
        // contain it. At the end of the text the cursor stays on the terminator.
        if (*cursor)
            ++cursor;
        // Names and attribute values are stored in upper case. The cast to unsigned char is needed
        // because toupper is undefined for negative values.
        for (char& c : token)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        storeField(t.field, token.c_str());
    }
    char* next = nextLine(file, lineBuffer, bufferSize, errorOut, lineCounter, false);
    // A line starting with '*' is the keyword line of the next record, so this ECO has no pin list
    // in the file. Any other line is handed to the pin list reader, which goes on from the same
    // buffer.
    if (next && info_->hasPinList && lineBuffer[0] != '*')
        next = pins_.readLines(file, lineBuffer, bufferSize, errorOut, lineCounter);
    return next;
}

const char* fieldECO::describe(char* buffer, int size) const {
    if (!buffer || size <= 0)
        return nullptr;
    std::vector<const char*> values;
    for (F f : info_->describeFields) {
        values.push_back(field(f));
        if (!values.back())
            return nullptr;
    }
    const char* text = ecoMessageText(info_->describeId);
    if (!info_->hasPinList)
        return copyCut(fill(text, values), buffer, size);
    // The message of a pin list kind takes one value more than describeFields names. It is first
    // filled with an empty one to learn how much room the rest needs.
    values.push_back("");
    std::string bare = fill(text, values);
    int needed = static_cast<int>(bare.size()) + 1;
    // The summary is added only if more than five characters would be left. With size 80 and a
    // bare text of 30, needed is 31 and the summary may use 49. With size 40 and a bare text of
    // 35, 36 + 5 is not below 40 and the bare text is returned.
    if (needed + 5 < size) {
        std::string summary = pins_.summary(size - needed);
        values.back() = summary.c_str();
        return copyCut(fill(text, values), buffer, size);
    }
    return copyCut(bare, buffer, size);
}

int fieldECO::compare(const ecoObj* other) const {
    if (!other)
        return 1;
    // Kinds order downwards: if this kind is 3 and the other 5, the result is 2, which puts this
    // one after the other. Within a kind the keys order upwards. Time stamps play no part, so two
    // ECOs with the same keys compare equal.
    if (other->kind() != kind_)
        return other->kind() - kind_;
    // The cast relies on an object of the same kind being a fieldECO as well.
    const auto* o = static_cast<const fieldECO*>(other);
    for (F f : info_->compareKeys)
        if (int r = ecoNameCompare(field(f), o->field(f)))
            return r;
    return 0;
}

void fieldECO::normalizePinList() {
    if (info_->hasPinList)
        pins_.normalize(timeStamp_);
}

std::unique_ptr<ecoObj> fieldECO::clone() const {
    return makeEcoOfKind(*this);
}

const char* fieldECO::pinList() const {
    return info_->hasPinList ? pins_.text() : nullptr;
}

// Kinds without a pin list ignore the call and report 0. For the others a null text returns 1 and
// leaves the list as it was.
int fieldECO::setPinList(const char* text) {
    if (!info_->hasPinList)
        return 0;
    if (!text)
        return 1;
    return pins_.set(text);
}

int fieldECO::renameRefInPinList(const char* oldRef, const char* newRef, int32_t passKey) {
    if (!info_->hasPinList)
        return 0;
    return pins_.renameRef(oldRef, newRef, passKey);
}

addCompECO::addCompECO(const ecoObj* s) : fieldECO(s, ecokind::addComp) {
    // These five values are not table fields, so the base constructor does not carry them over.
    if (s)
        setExtraValues(s->extraReal1(), s->extraReal2(), s->extraInt1(), s->extraReal3(), s->extraInt2());
}

std::unique_ptr<ecoObj> addCompECO::clone() const {
    return std::make_unique<addCompECO>(this);
}

footprintChangeECO::footprintChangeECO(const ecoObj* s) : fieldECO(s, ecokind::footprintChange) {
    // Makes sure compType is at least an empty string after a copy, also when the source had none
    // or is null.
    if (!compType())
        storeField(ecoField::compType, "");
}

int fieldECO::setRefFollowingPins(const char* name, int32_t passKey) {
    if (!name)
        return 1;
    const bool had = ref() != nullptr;
    // The old name is copied because storeField may replace the text that ref() points to, and the
    // pin list rename still needs it afterwards.
    const std::string before = had ? ref() : "";
    storeField(ecoField::ref, name);
    if (!had || !pins_.text())
        return 0;
    return pins_.renameRef(before.c_str(), name, passKey);
}

int netRenameECO::setPinList(const char* text) {
    // Here a null text clears the list, unlike in fieldECO::setPinList, but the return value is 1
    // all the same.
    if (!text) {
        pins_.clear();
        return 1;
    }
    return fieldECO::setPinList(text);
}

} // namespace capture
