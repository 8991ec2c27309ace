// The five dictionaries of Content read by their own parsers: standard and user primitives,
// fonts, line descriptions and colours. In Import mode each also fills its run table, against
// which later references are resolved, and hands its entries to the user primitives that
// referred to them before they were defined.

#include "creators.h"
#include "readers.h"

#include <charconv>

namespace IPC2581ImportModule {

// The table is built on the first call, so it can be used while other statics are still being set
// up. A negative number marks a tag that CollectRootTags returns, and GetTagId drops the sign:
// DictionaryStandard gives 1 and EntryStandard gives 2.
const TagTable& DictStandardTags() {
    static const TagTable table{{"DictionaryStandard", -1}, {"EntryStandard", 2}};
    return table;
}
const TagTable& DictUserTags() {
    static const TagTable table{{"DictionaryUser", -1}, {"EntryUser", 2}};
    return table;
}
// These numbers must agree with the FontElement enum below, because CDictFontParser switches on
// its names.
const TagTable& DictFontTags() {
    static const TagTable table{{"DictionaryFont", -1}, {"EntryFont", 2}, {"FontDefEmbedded", 3},
                                {"FontDefExternal", 4}, {"Glyph", 5},     {"LineDesc", 6},
                                {"LineDescRef", 7}};
    return table;
}
const TagTable& DictLineDescTags() {
    static const TagTable table{{"DictionaryLineDesc", -1}, {"EntryLineDesc", 2}, {"LineDesc", 3}};
    return table;
}
const TagTable& DictColorTags() {
    static const TagTable table{{"DictionaryColor", -1}, {"EntryColor", 2}, {"Color", 3}};
    return table;
}

namespace {

// What the five dictionaries share: the client flow (null when the client gave none, which
// only Import mode allows), the no-client flag, and what a declined call does.
template <class Flow, ParserKind Kind, const TagTable& (*Tags)()>
class CDictionaryParser : public CIPC2581ElementParser {
public:
    // A null flow sets noClient_ from the start, so the parser runs for the tables alone.
    CDictionaryParser(CIPC2581ImportImpl* reader, Flow* flow)
        : CIPC2581ElementParser(reader), flow_(flow), noClient_(flow == nullptr) {}

    int GetParserKind() const override { return Kind; }
    int GetElementId(const std::string& tag) const override { return GetTagId(Tags(), tag); }
    // Parsers derived from this one call it first and then drop their own half-built entry. The
    // client is asked again after a reset, even if it had declined before.
    void Reset() override {
        CIPC2581ElementParser::Reset();
        units_ = 0;
        identifier_.clear();
        noClient_ = flow_ == nullptr;
    }

protected:
    // The gate for calls to the client. Once noClient_ is set, begin, add and finish leave the
    // client alone, so a client that declined gets no End call either.
    Flow* client() const { return noClient_ ? nullptr : flow_; }

    // The dictionary's units, which also become the import's current units.
    int readUnits(const std::string& tag, const AttributeTable& a) {
        std::string text;
        // Zero stands for no units. When the attribute is absent, Required has already given a
        // warning, and the caller decides whether that is also an error.
        units_ = Required(a, tag, "units", text) ? StringToUnits(text) : 0;
        return units_;
    }
    // Code outside this class reads units from the root and not from units_, as does the text
    // branch of CDictUserParser, so this has to run before the entries are read.
    void useUnits() { Reader()->Root().currentUnits = units_; }

    // A declined Begin: Import mode reads on for the run's tables; otherwise the dictionary is
    // dropped.
    bool afterBegin(bool answer) {
        if (answer)
            return true;
        if (IsImportMode()) {
            noClient_ = true;
            return true;
        }
        // This false goes back through OnStartElement and StartElement, and the parent then pops
        // this parser.
        return false;
    }
    // A declined Add: Import mode reads on quietly; otherwise the rest of the dictionary passes.
    void afterAdd(bool answer) {
        // Raising skipDepth_ at an entry's end skips up to the dictionary's own end tag. With
        // depth 1, the next entry takes it to 2 and back to 1; the dictionary's end brings it to 0
        // with no open tags left, so EndElement returns false without calling OnEndElement, and
        // the client gets no End call.
        if (answer)
            return;
        if (IsImportMode())
            noClient_ = true;
        else
            ++skipDepth_;
    }

    // The dictionary's start: the client's Begin call, and what its answer does.
    template <class Suspect, class Begin> bool begin(const std::string& tag, Begin call) {
        // The answer starts as true so that having no client counts as acceptance.
        bool answer = true;
        if (auto* flow = client())
            CallClient<Suspect>(StartConvertingText(tag), [&] { answer = call(flow); });
        return afterBegin(answer);
    }
    // An entry for the client, and what its answer does.
    template <class Suspect, class Add> void add(const std::string& tag, Add call) {
        bool answer = true;
        if (auto* flow = client())
            CallClient<Suspect>(ConvertingText(tag), [&] { answer = call(flow); });
        afterAdd(answer);
    }
    // The entry's identifier; an empty one is an error of the family.
    template <class Error>
    void readIdentifier(const std::string& tag, const AttributeTable& a, const char* missing) {
        // Cleared first because Required leaves its target untouched when the attribute is absent,
        // and the entry would otherwise take the identifier of an earlier one.
        identifier_.clear();
        Required(a, tag, "id", identifier_);
        if (identifier_.empty())
            Raise(Error(missing));
    }

    // The end of the dictionary: the last call, and the parser has finished.
    template <class Suspect, class End> bool finish(const std::string& tag, End end) {
        if (auto* flow = client())
            CallClient<Suspect>(EndConvertingText(tag), [&] { end(flow); });
        // False tells EndElement that this parser is done; EndElement then reports it to the
        // parent through ChildFinished.
        return false;
    }

    // Hands each pending reference of `name` to `apply` and forgets them.
    template <class T, class Apply>
    void resolvePending(std::map<std::string, std::vector<T*>>& pending, const std::string& name,
                        Apply apply) {
        auto it = pending.find(name);
        if (it == pending.end())
            return;
        // The list is taken out of the map before it is used, so a second entry with the same name
        // finds nothing here and cannot overwrite what the first one resolved. The pointers are
        // borrowed: their owners in the run tables must still be alive.
        std::vector<T*> waiting = std::move(it->second);
        pending.erase(it);
        for (T* item : waiting)
            apply(*item);
    }

    Flow* flow_;
    // Kept apart from flow_ so that a declined call can silence the client while Reset can still
    // restore it.
    bool noClient_;
    int units_ = 0;
    std::string identifier_;
};

// Reads entries that hold one geometry each. The shape arrives through ChildFinished, waits in
// held_ and is named, stored and passed on when the entry ends.
class CDictStandardParser final
    : public CDictionaryParser<API::IStandardDictionaryDataFlow, KIND_DICT_STANDARD, &DictStandardTags> {
public:
    using CDictionaryParser::CDictionaryParser;

    void Reset() override {
        CDictionaryParser::Reset();
        held_.reset();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        if (GetElementId(tag) == 1) {
            if (readUnits(tag, a) == 0)
                Raise(CIPC2581StandardDictParserErrorExcpt("Measurement units are not specified"));
            useUnits();
            return begin<CIPC2581DictStandardConverterSuspectExcpt>(
                tag, [&](auto* flow) { return flow->BeginDictionaryStandard(Manager(), units_); });
        }
        // An entry starts with nothing held, so one without geometry cannot pass on the shape of
        // the entry before it.
        held_.reset();
        readIdentifier<CIPC2581StandardDictParserErrorExcpt>(tag, a, "Missing EntryStandard identifier");
        return true;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        // A second geometry in the same entry replaces the first.
        if (child->GetParserKind() == KIND_GEOMETRY)
            held_ = TakeChildShape(child);
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        if (GetElementId(tag) == 1)
            return finish<CIPC2581DictStandardConverterSuspectExcpt>(
                tag, [&](API::IStandardDictionaryDataFlow* flow) { flow->EndDictionaryStandard(Manager()); });
        // Taking the identifier also empties the member, so it cannot leak into the next entry.
        const std::string id = std::exchange(identifier_, std::string());
        if (!held_) {
            Raise(CIPC2581StandardDictParserErrorExcpt("Missing geometry for StandardEntry " + id));
            return true;
        }
        held_->name = id;
        // The bare pointer is taken before the move below, because held_ is empty once the table
        // has accepted the shape and the client still needs it.
        S::Shape* shape = held_.get();
        bool inTable = false;
        // try_emplace does not move from its argument when the key exists. A duplicate therefore
        // stays in held_, the table keeps the first shape, and the pointer above is valid in both
        // cases.
        if (IsImportMode())
            inTable = Reader()->Tables().standardPrimitives.try_emplace(id, std::move(held_)).second;
        add<CIPC2581DictStandardConverterSuspectExcpt>(
            tag, [&](auto* flow) { return flow->AddEntryStandard(Manager(), shape); });
        // The client is given duplicates too. Outside Import mode there is no table to compare
        // with, so repeated identifiers go unreported.
        if (!inTable && IsImportMode())
            CIPC2581StandardDictParserWarningExcpt("Duplication of EntryStandard identifier " + id)
                .Handle(Handler());
        // Deletes a duplicate, or the shape itself outside Import mode. In those cases the pointer
        // given to the client is good only during the Add call.
        held_.reset();
        return true;
    }

private:
    std::unique_ptr<S::Shape> held_;
};

// Accepts simple geometry, complex geometry or text as the content of an entry. Shapes that the
// table keeps are also searched for references that later dictionaries will fill in.
class CDictUserParser final
    : public CDictionaryParser<API::IUserDictionaryDataFlow, KIND_DICT_USER, &DictUserTags> {
public:
    using CDictionaryParser::CDictionaryParser;

    void Reset() override {
        CDictionaryParser::Reset();
        held_.reset();
        firstEntry_ = true;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        if (GetElementId(tag) == 1) {
            readUnits(tag, a);
            useUnits();
            return begin<CIPC2581UserDictConverterSuspectExcpt>(
                tag, [&](auto* flow) { return flow->BeginDictionaryUser(Manager(), units_); });
        }
        // The missing units are reported at the first entry and not at the dictionary's start, so
        // an empty dictionary without units gets no more than the attribute warning.
        if (units_ == 0 && firstEntry_)
            Raise(CIPC2581UserDictParserErrorExcpt("Measurement units are not specified"));
        firstEntry_ = false;
        held_.reset();
        readIdentifier<CIPC2581UserDictParserErrorExcpt>(tag, a, "Missing EntryUser identifier");
        return true;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        if (child->GetParserKind() == KIND_GEOMETRY || child->GetParserKind() == KIND_COMPLEX_GEOMETRY) {
            // A child that yields no shape leaves the one already held in place.
            if (std::unique_ptr<S::Shape> shape = TakeAnyShape(child))
                held_ = std::move(shape);
        } else if (child->GetParserKind() == KIND_TEXT) {
            // The text takes the root's current units, which this dictionary set at its start.
            auto text = std::make_unique<S::ShapeText>(ChildText(child));
            text->units = Reader()->Root().currentUnits;
            held_ = std::move(text);
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        if (GetElementId(tag) == 1)
            return finish<CIPC2581UserDictConverterSuspectExcpt>(
                tag, [&](API::IUserDictionaryDataFlow* flow) { flow->EndDictionaryUser(Manager()); });
        const std::string id = std::exchange(identifier_, std::string());
        // Unlike in the standard dictionary, an entry without a shape is dropped without an error,
        // and neither the table nor the client sees it.
        if (!held_)
            return true;
        held_->name = id;
        S::Shape* shape = held_.get();
        bool inTable = false;
        if (IsImportMode()) {
            inTable = Reader()->Tables().userPrimitives.try_emplace(id, std::move(held_)).second;
            // The pending lists keep bare pointers into the shape. A duplicate is deleted at the
            // end of this method, so registering it would leave them dangling.
            if (inTable)
                registerReferences(*shape);
        }
        add<CIPC2581UserDictConverterSuspectExcpt>(
            tag, [&](auto* flow) { return flow->AddEntryUser(Manager(), shape); });
        if (!inTable && IsImportMode())
            CIPC2581UserDictParserWarningExcpt("Duplication of EntryUser identifier " + id).Handle(Handler());
        held_.reset();
        return true;
    }

private:
    // References to line descriptions, colours and fonts that later dictionaries define.
    void registerReferences(S::Shape& shape) {
        RunTables& tables = Reader()->Tables();
        // Works on the shape in place, since the queued pointers must lead to the object that the
        // table owns.
        switch (shape.GetShapeType()) {
        case S::Shape::SHAPE_SIMPLE: {
            auto& simple = static_cast<S::ShapeSimple&>(shape);
            if (simple.lineDesc.IsReference())
                tables.pendingLineDescs[simple.lineDesc.refId].push_back(&simple);
            break;
        }
        // A complex shape has its parts searched in turn, to whatever depth they nest. With two
        // simple parts that both refer to line description L1, two pointers are queued under L1.
        case S::Shape::SHAPE_COMPLEX:
            for (S::Shape* part : static_cast<S::ShapeComplex&>(shape).shapes)
                if (part)
                    registerReferences(*part);
            break;
        case S::Shape::SHAPE_TEXT: {
            S::Text& text = static_cast<S::ShapeText&>(shape).text;
            if (text.color.IsReference())
                tables.pendingColors[text.color.refId].push_back(&text);
            // The name STANDARD is left alone: it is neither looked up nor queued, and text.font
            // stays as it was.
            if (!text.fontRef.empty() && text.fontRef != "STANDARD") {
                // A font defined before the text is given at once.
                if (auto font = tables.fonts.find(text.fontRef); font != tables.fonts.end())
                    text.font = font->second.get();
                else
                    tables.pendingFonts[text.fontRef].push_back(&text);
            }
            break;
        }
        default:
            break;
        }
    }

    std::unique_ptr<S::Shape> held_;
    // True until the first entry has been checked for units, which keeps that error from being
    // repeated for later entries.
    bool firstEntry_ = true;
};

// Numbering starts at 1 and follows DictFontTags: ENTRY_FONT is 2, GLYPH is 5 and
// FONT_LINE_DESC_REF is 7. Zero stays free for tags that GetTagId does not find.
enum FontElement {
    DICT_FONT = 1,
    ENTRY_FONT,
    FONT_EMBEDDED,
    FONT_EXTERNAL,
    GLYPH,
    FONT_LINE_DESC,
    FONT_LINE_DESC_REF
};

// Builds a font over nested elements: EntryFont gives the identifier, FontDefEmbedded or
// FontDefExternal opens the font, and Glyph collects shapes from geometry children. The font is
// stored and passed on when its definition ends, not when EntryFont ends.
class CDictFontParser final
    : public CDictionaryParser<API::IFontDictionaryDataFlow, KIND_DICT_FONT, &DictFontTags> {
public:
    using CDictionaryParser::CDictionaryParser;

    void Reset() override {
        CDictionaryParser::Reset();
        font_.reset();
        glyph_.reset();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        switch (GetElementId(tag)) {
        case DICT_FONT: {
            if (readUnits(tag, a) == 0)
                Raise(CIPC2581FontDictParserErrorExcpt("Measurement units are not specified"));
            useUnits();
            return begin<CIPC2581FontDictConverterSuspectExcpt>(
                tag, [&](auto* flow) { return flow->BeginDictionaryFont(Manager(), units_); });
        }
        case ENTRY_FONT:
            readIdentifier<CIPC2581FontDictParserErrorExcpt>(tag, a, "Missing EntryFont identifier");
            break;
        case FONT_EMBEDDED:
        case FONT_EXTERNAL:
            // A new definition starts from an empty font, and one still held is deleted.
            font_ = std::make_unique<S::Font>();
            font_->kind =
                GetElementId(tag) == FONT_EMBEDDED ? S::Font::FONT_EMBEDDED : S::Font::FONT_EXTERNAL;
            Required(a, tag, "name", font_->name);
            // An embedded font has no urn to read, so its absence is reported for external fonts
            // alone.
            if (font_->kind == S::Font::FONT_EXTERNAL)
                Required(a, tag, "urn", font_->urn);
            break;
        case GLYPH:
            glyph_ = std::make_unique<S::FontGlyph>();
            if (Required(a, tag, "charCode", text)) {
                // The character code is written in hexadecimal digits.
                unsigned code = 0;
                // For example, "41" gives 65. Text that does not start with a hexadecimal digit,
                // or a number too large for unsigned, gives 0. Characters after the digits are
                // ignored.
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code, 16);
                (void)end;
                glyph_->charCode = ec == std::errc() ? static_cast<int>(code) : 0;
            }
            // The first pair fixes the element type for the braces that follow. A missing
            // coordinate is reported by Required, and the loop goes on to the next.
            for (auto [name, field] : {std::pair{"lowerLeftX", &glyph_->lowerLeftX},
                                       {"lowerLeftY", &glyph_->lowerLeftY},
                                       {"upperRightX", &glyph_->upperRightX},
                                       {"upperRightY", &glyph_->upperRightY}})
                Required(a, tag, name, *field, StringToDouble);
            break;
        case FONT_LINE_DESC:
            // A line description outside a font definition has nothing to attach to and is passed
            // over.
            if (font_)
                font_->lineDesc = ReadLineDesc(*this, a);
            break;
        case FONT_LINE_DESC_REF:
            if (font_)
                font_->lineDesc = ReadLineDescRef(*this, a);
            break;
        default:
            break;
        }
        return true;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        if (child->GetParserKind() != KIND_GEOMETRY)
            return true;
        // The shape is owned here until a glyph takes it; with no open glyph it is deleted on
        // return.
        std::unique_ptr<S::Shape> shape = TakeChildShape(child);
        if (!shape)
            Raise(CIPC2581FontDictParserErrorExcpt("Missing geometry for font Glypth"));
        else if (glyph_)
            glyph_->shapes.push_back(shape.release());
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        switch (GetElementId(tag)) {
        case DICT_FONT:
            return finish<CIPC2581FontDictConverterSuspectExcpt>(
                tag, [&](API::IFontDictionaryDataFlow* flow) { flow->EndDictionaryFont(Manager()); });
        case GLYPH:
            // The font's list takes over the bare pointer. A glyph with no font around it stays in
            // glyph_ and is deleted by the reset below.
            if (font_ && glyph_)
                font_->glyphs.push_back(glyph_.release());
            glyph_.reset();
            break;
        case FONT_EMBEDDED:
        case FONT_EXTERNAL:
            endFont(tag);
            break;
        default:
            break;
        }
        return true;
    }

private:
    void endFont(const std::string& tag) {
        if (!font_)
            return;
        // Copied and not emptied, because the identifier belongs to the surrounding EntryFont. Two
        // definitions inside one entry thus share an identifier, and in Import mode the second
        // counts as a duplicate.
        const std::string id = identifier_;
        font_->units = units_;
        font_->id = id;
        // Stays valid after the move below: the font then belongs to the table, or remains in
        // font_ if the identifier was taken.
        S::Font* font = font_.get();
        bool inTable = false;
        if (IsImportMode()) {
            const auto [entry, inserted] = Reader()->Tables().fonts.try_emplace(id, std::move(font_));
            inTable = inserted;
            if (!inTable)
                CIPC2581FontDictParserWarningExcpt("Duplication of EntryFont identifier " + id)
                    .Handle(Handler());
            // Texts get the font the table keeps: a duplicate is deleted after the client's call.
            const S::Font* kept = entry->second.get();
            RunTables& tables = Reader()->Tables();
            // Only a font that the table keeps may be queued, because the list holds a bare
            // pointer until the line description is read. A description already in the table needs
            // no queue.
            if (inTable && font->lineDesc.IsReference() && !tables.lineDescs.count(font->lineDesc.refId))
                tables.pendingFontLineDescs[font->lineDesc.refId].push_back(font);
            CallClient<CIPC2581FontDictParserSuspectExcpt>("Error on resolving FontRef " + id, [&] {
                resolvePending(Reader()->Tables().pendingFonts, id, [&](S::Text& text) { text.font = kept; });
            });
        }
        add<CIPC2581FontDictConverterSuspectExcpt>(
            tag, [&](auto* flow) { return flow->AddEntryFont(Manager(), font); });
        // Deletes the font unless the table took it, so this must come after the client's call.
        font_.reset();
    }

    std::unique_ptr<S::Font> font_;
    std::unique_ptr<S::FontGlyph> glyph_;
};

// Entries are plain values that are copied into the table and into the waiting shapes and fonts,
// so no pointer to entry_ has to outlive the entry.
class CDictLineDescParser final
    : public CDictionaryParser<API::ILineDescDictionaryDataFlow, KIND_DICT_LINE_DESC, &DictLineDescTags> {
public:
    using CDictionaryParser::CDictionaryParser;

    void Reset() override {
        CDictionaryParser::Reset();
        entry_ = S::LineDescGroup();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        switch (GetElementId(tag)) {
        case 1: {
            if (readUnits(tag, a) == 0)
                Raise(CIPC2581LineDictParserErrorExcpt("Measurement units are not specified"));
            useUnits();
            return begin<CIPC2581LineDictConverterSuspectExcpt>(
                tag, [&](auto* flow) { return flow->BeginDictionaryLineDesc(Manager(), units_); });
        }
        case 2:
            readIdentifier<CIPC2581LineDictParserErrorExcpt>(tag, a, "Missing EntryLineDescr identifier");
            break;
        case 3: {
            // The fields are copied one by one to leave refId alone; it receives the entry's own
            // identifier when the entry ends.
            const S::LineDescGroup read = ReadLineDesc(*this, a);
            entry_.units = read.units;
            entry_.lineWidth = read.lineWidth;
            entry_.lineEnd = read.lineEnd;
            break;
        }
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        switch (GetElementId(tag)) {
        case 1:
            // Set in both modes and before the client's End call, so the flag is already up when
            // the client runs.
            Reader()->Tables().lineDescsRead = true;
            return finish<CIPC2581LineDictConverterSuspectExcpt>(
                tag, [&](API::ILineDescDictionaryDataFlow* flow) { flow->EndDictionaryLineDesc(Manager()); });
        case 2: {
            const std::string id = std::exchange(identifier_, std::string());
            entry_.refId = id;
            if (IsImportMode()) {
                // emplace keeps the first description stored under an identifier; a repeat changes
                // nothing in the table.
                if (!Reader()->Tables().lineDescs.emplace(id, entry_).second)
                    CIPC2581LineDictParserWarningExcpt("Duplication of EntryLineDescr identifier " + id)
                        .Handle(Handler());
                CallClient<CIPC2581LineDictParserSuspectExcpt>("Error on resolving LineDescrRef " + id, [&] {
                    // User shapes and fonts wait in separate maps because they are different
                    // types, and one entry can serve both. The whole group is replaced, so each
                    // gets the width, the line end and the identifier together.
                    resolvePending(Reader()->Tables().pendingLineDescs, id,
                                   [&](S::ShapeSimple& shape) { shape.lineDesc = entry_; });
                    resolvePending(Reader()->Tables().pendingFontLineDescs, id,
                                   [&](S::Font& font) { font.lineDesc = entry_; });
                });
            }
            add<CIPC2581LineDictConverterSuspectExcpt>(
                tag, [&](auto* flow) { return flow->AddEntryLineDesc(Manager(), entry_); });
            // Cleared so that an entry without a LineDesc child does not inherit the width or line
            // end of the one before.
            entry_.refId.clear();
            entry_.lineWidth = 0;
            entry_.lineEnd = S::NONE;
            break;
        }
        default:
            break;
        }
        return true;
    }

private:
    S::LineDescGroup entry_;
};

// Works like the line description parser with colours as values, but reads no units and leaves the
// root's current units unchanged.
class CDictColorParser final
    : public CDictionaryParser<API::IColorDictionaryDataFlow, KIND_DICT_COLOR, &DictColorTags> {
public:
    using CDictionaryParser::CDictionaryParser;

    void Reset() override {
        CDictionaryParser::Reset();
        color_ = S::ColorGroup();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        switch (GetElementId(tag)) {
        case 1: {
            return begin<CIPC2581ColorDictConverterSuspectExcpt>(
                tag, [&](auto* flow) { return flow->BeginDictionaryColor(Manager()); });
        }
        case 2:
            readIdentifier<CIPC2581ColorDictParserErrorExcpt>(tag, a, "Missing EntryColor identifier");
            break;
        case 3:
            // Only the colour value is taken; refId is set from the entry's identifier at its end.
            color_.rgb = ReadColor(*this, a).rgb;
            break;
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        switch (GetElementId(tag)) {
        case 1:
            return finish<CIPC2581ColorDictConverterSuspectExcpt>(
                tag, [&](API::IColorDictionaryDataFlow* flow) { flow->EndDictionaryColor(Manager()); });
        case 2: {
            const std::string id = std::exchange(identifier_, std::string());
            color_.refId = id;
            if (IsImportMode()) {
                if (!Reader()->Tables().colors.emplace(id, color_).second)
                    CIPC2581ColorDictParserWarningExcpt("Duplication of EntryColor identifier " + id)
                        .Handle(Handler());
                CallClient<CIPC2581ColorDictParserSuspectExcpt>("Error on resolving ColorRef " + id, [&] {
                    // Texts queued by the user dictionary get a copy of the colour, so resetting
                    // color_ below does not affect them.
                    resolvePending(Reader()->Tables().pendingColors, id,
                                   [&](S::Text& text) { text.color = color_; });
                });
            }
            add<CIPC2581ColorDictConverterSuspectExcpt>(
                tag, [&](auto* flow) { return flow->AddEntryColor(Manager(), color_); });
            // Without this, an entry that has no Color child would repeat the previous colour.
            color_ = S::ColorGroup();
            break;
        }
        default:
            break;
        }
        return true;
    }

private:
    S::ColorGroup color_;
};

// A dictionary parser is made even without a client flow in Import mode: its entries fill
// the run's tables.
template <class Parser, class Flow>
CIPC2581ElementParser* makeDictionaryParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow,
                                            Flow* (API::IContentDataFlow::*getter)(API::CDataFlowManager*)) {
    // The client may lack the whole content flow or just this dictionary's flow; both end as a
    // null flow.
    API::IContentDataFlow* content = rootFlow->GetContentDataFlow(reader);
    Flow* flow = content ? (content->*getter)(reader) : nullptr;
    // With neither a client nor run tables to fill, the entries would have no receiver, so no
    // parser is made.
    if (!flow && !reader->IsImportMode())
        return nullptr;
    return new Parser(reader, flow);
}

CIPC2581ElementParser* createDictStandard(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    return makeDictionaryParser<CDictStandardParser>(reader, rootFlow,
                                                     &API::IContentDataFlow::GetStandardDictionaryDataFlow);
}
CIPC2581ElementParser* createDictUser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    return makeDictionaryParser<CDictUserParser>(reader, rootFlow,
                                                 &API::IContentDataFlow::GetUserDictionaryDataFlow);
}
CIPC2581ElementParser* createDictFont(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    return makeDictionaryParser<CDictFontParser>(reader, rootFlow,
                                                 &API::IContentDataFlow::GetFontDictionaryDataFlow);
}
CIPC2581ElementParser* createDictLineDesc(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    return makeDictionaryParser<CDictLineDescParser>(reader, rootFlow,
                                                     &API::IContentDataFlow::GetLineDescDictionaryDataFlow);
}
CIPC2581ElementParser* createDictColor(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    return makeDictionaryParser<CDictColorParser>(reader, rootFlow,
                                                  &API::IContentDataFlow::GetColorDictionaryDataFlow);
}

} // namespace

// Create calls the wrapped function and stores the creator's address in the new parser, so these
// objects must outlive the parsers made through them.
const CElementParserCreator kDictStandardParserCreator(&createDictStandard);
const CElementParserCreator kDictUserParserCreator(&createDictUser);
const CElementParserCreator kDictFontParserCreator(&createDictFont);
const CElementParserCreator kDictLineDescParserCreator(&createDictLineDesc);
const CElementParserCreator kDictColorParserCreator(&createDictColor);

} // namespace IPC2581ImportModule
