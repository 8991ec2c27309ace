// The Content element: function mode, the references it lists, and the firmware dictionary.
// The other five dictionaries are read by child parsers.

#include "creators.h"
#include "readers.h"

#include "ipc2581/enum_texts.h"

#include <set>

namespace IPC2581ImportModule {

const TagTable& ContentTags() {
    static const TagTable table{{"Content", -1},      {"FunctionMode", 2},  {"StepRef", 3},
                                {"StepListRef", 3},   {"LayerRef", 4},      {"LayerDescRef", 4},
                                {"BomRef", 5},        {"AvlRef", 6},        {"DictionaryFirmware", 7},
                                {"EntryFirmware", 8}, {"CachedFirmware", 9}};
    return table;
}

// "FULL" 1, "DESIGN" 2, "FABRICATION" 3, "ASSEMBLY" 4, "TEST" 5, any other 0.
int FunctionModeCode(const std::string& text) {
    return CodeOfText(&S::FunctionModeText, 1, 5, text);
}

namespace {

enum ContentElement {
    C_CONTENT = 1,
    C_FUNCTION_MODE,
    C_STEP_REF,
    C_LAYER_REF,
    C_BOM_REF,
    C_AVL_REF,
    C_DICT_FIRMWARE,
    C_ENTRY_FIRMWARE,
    C_CACHED_FIRMWARE
};

class CContentParser final : public CFlowParser<API::IContentDataFlow, KIND_CONTENT, ContentTags> {
public:
    using CFlowParser::CFlowParser;

    void Reset() override {
        CIPC2581ElementParser::Reset();
        info_.Clear();
        infoPending_ = false;
        firmwareId_.clear();
        entry_.reset();
        firmwareList_.Clear();
        firmwareReportingOff_ = false;
        flowDropped_ = false;
        textJoined_ = false;
        textTooLong_ = false;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& attributes) override {
        const int id = GetElementId(tag);
        std::string text;
        switch (id) {
        case C_CONTENT: {
            Optional(attributes, "roleRef", info_.roleRef);
            bool answer = true;
            if (auto* f = flow())
                CallClient<CIPC2581ContentConverterSuspectExcpt>(
                    StartConvertingText(tag), [&] { answer = f->BeginContent(Manager()); });
            return answer;
        }
        case C_FUNCTION_MODE:
            if (Required(attributes, tag, "mode", text))
                info_.functionMode.mode = FunctionModeCode(text);
            if (Required(attributes, tag, "level", text))
                info_.functionMode.level = static_cast<int>(StringToUnsigned(text));
            Optional(attributes, "comment", info_.functionMode.comment);
            infoPending_ = true;
            break;
        case C_STEP_REF:
        case C_LAYER_REF:
        case C_BOM_REF:
        case C_AVL_REF:
            familyState_ = id;
            textJoined_ = false;
            if (Optional(attributes, "name", text))
                addName(text);
            break;
        case C_DICT_FIRMWARE: {
            familyState_ = id;
            bool answer = true;
            if (auto* f = flow())
                CallClient<CIPC2581ContentConverterSuspectExcpt>(
                    StartConvertingText(tag), [&] { answer = f->BeginDictionaryFirmware(Manager()); });
            if (!answer) {
                if (IsImportMode())
                    firmwareReportingOff_ = true;
                else
                    ++skipDepth_;
            }
            break;
        }
        case C_ENTRY_FIRMWARE:
            firmwareId_.clear();
            entry_.reset();
            Required(attributes, tag, "id", firmwareId_);
            if (firmwareId_.empty())
                Raise(CIPC2581FirmDictParserErrorExcpt("Missing EntryFirmware identifier"));
            break;
        case C_CACHED_FIRMWARE:
            entry_ = ReadCachedFirmware(*this, attributes);
            entry_->firmwareRef = firmwareId_;
            break;
        default:
            break;
        }
        return true;
    }

    // Expat may hand one text in several pieces: they make one name.
    bool OnText(const std::string& text) override {
        if (!textJoined_) {
            addName(text);
            textJoined_ = true;
        } else if (std::string* last = lastName()) {
            if (last->size() + text.size() > CExpat::kMemoryBudget) {
                if (!textTooLong_)
                    CIPC2581ParserErrorExcpt(
                        "A reference name is longer than 32 MiB: the rest of it is dropped")
                        .Handle(Handler());
                textTooLong_ = true;
            } else {
                last->append(text);
            }
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        const int id = GetElementId(tag);
        textJoined_ = false;
        if (id == familyState_)
            familyState_ = 0;
        switch (id) {
        case C_CONTENT:
            // Names that no dictionary was read after are handed over at the end.
            if (infoPending_)
                handOverInfo();
            reportUnresolvedLineDescs();
            if (auto* f = flow())
                CallClient<CIPC2581ContentConverterSuspectExcpt>(EndConvertingText(tag),
                                                                 [&] { f->EndContent(Manager()); });
            return false;
        case C_DICT_FIRMWARE:
            if (auto* f = firmwareReportingOff_ ? nullptr : flow()) {
                bool answer = true;
                CallClient<CIPC2581ContentConverterSuspectExcpt>(EndConvertingText(tag), [&] {
                    answer = f->EndDictionaryFirmware(Manager(), firmwareList_);
                });
                if (!answer) {
                    if (IsImportMode())
                        flowDropped_ = true;
                    else
                        ++skipDepth_;
                }
            }
            firmwareList_.Clear();
            firmwareReportingOff_ = false;
            break;
        case C_ENTRY_FIRMWARE:
            endEntry();
            break;
        default:
            break;
        }
        return true;
    }

    bool AcceptChild(CIPC2581ElementParser* child) override {
        // The content description goes to the client once, before the first dictionary.
        if (child->GetParserKind() == KIND_DICT_STANDARD || infoPending_)
            return handOverInfo();
        return true;
    }

private:
    API::IContentDataFlow* flow() const { return flowDropped_ ? nullptr : flow_; }

    // The name the current reference element's text goes to.
    std::string* lastName() {
        switch (familyState_) {
        case C_STEP_REF:
            return info_.stepRefs.empty() ? nullptr : &info_.stepRefs.back();
        case C_LAYER_REF:
            return info_.layerRefs.empty() ? nullptr : &info_.layerRefs.back();
        case C_BOM_REF:
            return info_.bomRefs.empty() ? nullptr : &info_.bomRefs.back();
        case C_AVL_REF:
            return &info_.avlRef;
        default:
            return nullptr;
        }
    }

    void addName(const std::string& name) {
        switch (familyState_) {
        case C_STEP_REF:
            info_.stepRefs.push_back(name);
            break;
        case C_LAYER_REF:
            info_.layerRefs.push_back(name);
            break;
        case C_BOM_REF:
            info_.bomRefs.push_back(name);
            break;
        case C_AVL_REF:
            info_.avlRef = name;
            break;
        default:
            return;
        }
        infoPending_ = true;
    }

    // Content has ended: references to line descriptions that no dictionary defined are reported
    // (once per name) and stay references.
    void reportUnresolvedLineDescs() {
        RunTables& tables = Reader()->Tables();
        tables.lineDescsRead = true;
        std::set<std::string> names;
        for (const auto& [name, waiting] : tables.pendingLineDescs)
            names.insert(name);
        for (const auto& [name, waiting] : tables.pendingFontLineDescs)
            names.insert(name);
        tables.pendingLineDescs.clear();
        tables.pendingFontLineDescs.clear();
        if (IsImportMode())
            for (const std::string& name : names)
                CIPC2581ParserErrorExcpt("Unresolved LineDescrRef " + name).Handle(Handler());
    }

    bool handOverInfo() {
        bool answer = true;
        if (auto* f = flow())
            CallClient<CIPC2581ContentConverterSuspectExcpt>(
                ConvertingText("Geometry"), [&] { answer = f->SetContentInfo(Manager(), info_); });
        const S::FunctionMode mode = info_.functionMode;
        const std::string role = info_.roleRef;
        info_.Clear();
        info_.functionMode.mode = mode.mode;
        info_.functionMode.level = mode.level;
        info_.roleRef = role;
        infoPending_ = false;
        return answer;
    }

    void endEntry() {
        if (!entry_) {
            // An entry without cached firmware has nothing to store or hand over.
            firmwareId_.clear();
            return;
        }
        bool stored = false;
        if (IsImportMode()) {
            auto& table = Reader()->Tables().firmware;
            if (!table.count(firmwareId_)) {
                firmwareList_.entries.push_back(*entry_);
                table.try_emplace(firmwareId_, std::move(entry_));
                stored = true;
            } else {
                CIPC2581FirmwDictParserWarningExcpt("Duplication of EntryFirmware identifier " + firmwareId_)
                    .Handle(Handler());
            }
        }
        if (!stored)
            firmwareList_.entries.push_back(*entry_);
        entry_.reset();
        firmwareId_.clear();
    }

    S::ContentInfo info_;
    bool infoPending_ = false;
    std::string firmwareId_;
    std::unique_ptr<S::FirmwareGroup> entry_;
    S::DictFirmware firmwareList_;
    bool firmwareReportingOff_ = false;
    bool flowDropped_ = false;
    bool textJoined_ = false;
    bool textTooLong_ = false;
};

CIPC2581ElementParser* createContentParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    API::IContentDataFlow* flow = rootFlow->GetContentDataFlow(reader);
    if (!flow && !reader->IsImportMode())
        return nullptr;
    return new CContentParser(reader, flow);
}

} // namespace

const CElementParserCreator kContentParserCreator(&createContentParser);

} // namespace IPC2581ImportModule
