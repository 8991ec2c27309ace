#pragma once
// A client of the reader for tests: implements every data flow, keeps a copy of what arrives
// and a log of the calls, and can be told to hand out no flow, to answer false, to throw or to
// abort at a named call.

#include "ipc2581/import_api.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ipc2581_import_test {

namespace IAPI = IPC2581ImportAPI;
namespace S = IPC2581Structures;

struct ReceivedFont {
    S::Font font; // glyphs copied
};

class RecordingFlow : public IAPI::IIPC2581DataFlow,
                      public IAPI::IContentDataFlow,
                      public IAPI::IStandardDictionaryDataFlow,
                      public IAPI::IUserDictionaryDataFlow,
                      public IAPI::IFontDictionaryDataFlow,
                      public IAPI::IColorDictionaryDataFlow,
                      public IAPI::ILineDescDictionaryDataFlow,
                      public IAPI::ILogisticDataFlow,
                      public IAPI::IHistoryRecordDataFlow,
                      public IAPI::IBOMDataFlow,
                      public IAPI::IAvlDataFlow,
                      public IAPI::ICADDataFlow,
                      public IAPI::IStepDataFlow,
                      public IAPI::IVplDataFlow {
public:
    RecordingFlow() = default;
    virtual ~RecordingFlow() = default;

    // Flows handed out: a getter whose name is in `noFlow` answers null.
    std::set<std::string> noFlow;
    // Calls (by name) that answer false.
    std::set<std::string> refuse;
    // The call (by name) that throws std::runtime_error("client fault"), or aborts.
    std::string throwAt;
    std::string abortAt;
    std::string password = "secret";

    std::vector<std::string> calls;
    int revision = -1;
    std::vector<S::ContentInfo> contentInfos;
    std::vector<std::unique_ptr<S::Shape>> standardEntries;
    std::vector<std::unique_ptr<S::Shape>> userEntries;
    std::vector<S::Font> fonts;
    std::vector<const S::Font*> fontPointers;
    std::vector<S::ColorGroup> colors;
    std::vector<S::LineDescGroup> lineDescs;
    std::vector<int> dictionaryUnits;
    std::vector<S::FirmwareGroup> firmware;
    std::vector<S::LogisticHeader> logistic;
    std::vector<S::HistoryRecordHeader> histories;
    std::vector<S::FileRevision> revisions;
    std::vector<S::ChangeRec> changeBegins;
    std::vector<S::ChangeRec> changeEnds;
    std::vector<S::BOMHeader> boms;
    std::vector<S::BOMItemHeader> bomItems;
    std::vector<S::RefDes> refDes;
    std::vector<S::Characteristics> characteristics;
    std::vector<S::AvlItem> avlItems;
    std::vector<S::AvlItem> avlBegins;
    std::vector<S::VplPackage> vplPackages;
    std::vector<S::VplComponent> vplComponents;
    // Seen during the call (for checks of what the manager answers inside a run).
    IAPI::ImportMode modeSeen = IAPI::ImportMode::Analyze;

    bool called(const std::string& name) const {
        for (const std::string& c : calls)
            if (c == name)
                return true;
        return false;
    }

    // IIPC2581DataFlow
    IAPI::IContentDataFlow* GetContentDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Content", m, this);
    }
    IAPI::ILogisticDataFlow* GetLogisticDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Logistic", m, this);
    }
    IAPI::IHistoryRecordDataFlow* GetHistoryRecordDataFlow(IAPI::CDataFlowManager* m) override {
        return give("History", m, this);
    }
    IAPI::IBOMDataFlow* GetBOMDataFlow(IAPI::CDataFlowManager* m) override { return give("BOM", m, this); }
    IAPI::ICADDataFlow* GetCADDataFlow(IAPI::CDataFlowManager* m) override { return give("CAD", m, this); }
    IAPI::IAvlDataFlow* GetAvlDataFlow(IAPI::CDataFlowManager* m) override { return give("Avl", m, this); }
    bool BeginImport(IAPI::CDataFlowManager* m, int rev) override {
        revision = rev;
        modeSeen = m->GetImportMode();
        return at("BeginImport", m);
    }
    bool GetPassword(IAPI::CDataFlowManager* m, std::string* out) override {
        *out = password;
        return at("GetPassword", m);
    }
    void EndImport(IAPI::CDataFlowManager* m) override { at("EndImport", m); }

    // IContentDataFlow
    IAPI::IStandardDictionaryDataFlow* GetStandardDictionaryDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Standard", m, this);
    }
    IAPI::IUserDictionaryDataFlow* GetUserDictionaryDataFlow(IAPI::CDataFlowManager* m) override {
        return give("User", m, this);
    }
    IAPI::IFontDictionaryDataFlow* GetFontDictionaryDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Font", m, this);
    }
    IAPI::IColorDictionaryDataFlow* GetColorDictionaryDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Color", m, this);
    }
    IAPI::ILineDescDictionaryDataFlow* GetLineDescDictionaryDataFlow(IAPI::CDataFlowManager* m) override {
        return give("LineDesc", m, this);
    }
    bool BeginContent(IAPI::CDataFlowManager* m) override { return at("BeginContent", m); }
    bool SetContentInfo(IAPI::CDataFlowManager* m, S::ContentInfo& info) override {
        contentInfos.push_back(info);
        return at("SetContentInfo", m);
    }
    bool BeginDictionaryFirmware(IAPI::CDataFlowManager* m) override {
        return at("BeginDictionaryFirmware", m);
    }
    bool EndDictionaryFirmware(IAPI::CDataFlowManager* m, S::DictFirmware& list) override {
        firmware.insert(firmware.end(), list.entries.begin(), list.entries.end());
        return at("EndDictionaryFirmware", m);
    }
    void EndContent(IAPI::CDataFlowManager* m) override {
        at("EndContent", m);
        if (onEndContent)
            onEndContent(m);
    }
    // Runs at the end of Content, while the run's tables are there.
    std::function<void(IAPI::CDataFlowManager*)> onEndContent;

    // Dictionaries
    bool BeginDictionaryStandard(IAPI::CDataFlowManager* m, int units) override {
        dictionaryUnits.push_back(units);
        return at("BeginDictionaryStandard", m);
    }
    bool AddEntryStandard(IAPI::CDataFlowManager* m, S::Shape* shape) override {
        standardEntries.emplace_back(shape->Clone());
        return at("AddEntryStandard", m);
    }
    void EndDictionaryStandard(IAPI::CDataFlowManager* m) override { at("EndDictionaryStandard", m); }
    bool BeginDictionaryUser(IAPI::CDataFlowManager* m, int units) override {
        dictionaryUnits.push_back(units);
        return at("BeginDictionaryUser", m);
    }
    bool AddEntryUser(IAPI::CDataFlowManager* m, S::Shape* shape) override {
        userEntries.emplace_back(shape->Clone());
        return at("AddEntryUser", m);
    }
    void EndDictionaryUser(IAPI::CDataFlowManager* m) override { at("EndDictionaryUser", m); }
    bool BeginDictionaryFont(IAPI::CDataFlowManager* m, const int& units) override {
        dictionaryUnits.push_back(units);
        return at("BeginDictionaryFont", m);
    }
    bool AddEntryFont(IAPI::CDataFlowManager* m, S::Font* font) override {
        fonts.push_back(*font);
        fontPointers.push_back(font);
        return at("AddEntryFont", m);
    }
    void EndDictionaryFont(IAPI::CDataFlowManager* m) override { at("EndDictionaryFont", m); }
    bool BeginDictionaryColor(IAPI::CDataFlowManager* m) override { return at("BeginDictionaryColor", m); }
    bool AddEntryColor(IAPI::CDataFlowManager* m, const S::ColorGroup& color) override {
        colors.push_back(color);
        return at("AddEntryColor", m);
    }
    void EndDictionaryColor(IAPI::CDataFlowManager* m) override { at("EndDictionaryColor", m); }
    bool BeginDictionaryLineDesc(IAPI::CDataFlowManager* m, int units) override {
        dictionaryUnits.push_back(units);
        return at("BeginDictionaryLineDesc", m);
    }
    bool AddEntryLineDesc(IAPI::CDataFlowManager* m, const S::LineDescGroup& lineDesc) override {
        lineDescs.push_back(lineDesc);
        return at("AddEntryLineDesc", m);
    }
    void EndDictionaryLineDesc(IAPI::CDataFlowManager* m) override { at("EndDictionaryLineDesc", m); }

    // Sections
    bool BeginLogisticHeader(IAPI::CDataFlowManager* m) override { return at("BeginLogisticHeader", m); }
    void EndLogisticHeader(IAPI::CDataFlowManager* m, const S::LogisticHeader& header) override {
        logistic.push_back(header);
        at("EndLogisticHeader", m);
    }
    bool BeginHistoryRecord(IAPI::CDataFlowManager* m, const S::HistoryRecordHeader& header) override {
        histories.push_back(header);
        return at("BeginHistoryRecord", m);
    }
    bool AddFileRevision(IAPI::CDataFlowManager* m, const S::FileRevision& revision_) override {
        revisions.push_back(revision_);
        return at("AddFileRevision", m);
    }
    bool BeginChangeRec(IAPI::CDataFlowManager* m, const S::ChangeRec& change) override {
        changeBegins.push_back(change);
        return at("BeginChangeRec", m);
    }
    void EndChangeRec(IAPI::CDataFlowManager* m, const S::ChangeRec& change) override {
        changeEnds.push_back(change);
        at("EndChangeRec", m);
    }
    void EndHistoryRecord(IAPI::CDataFlowManager* m) override { at("EndHistoryRecord", m); }
    bool BeginBOM(IAPI::CDataFlowManager* m, const S::BOMHeader& header) override {
        boms.push_back(header);
        return at("BeginBOM", m);
    }
    void BeginBomItem(IAPI::CDataFlowManager* m, const S::BOMItemHeader&) override { at("BeginBomItem", m); }
    bool AddRefDes(IAPI::CDataFlowManager* m, const S::RefDes& r) override {
        refDes.push_back(r);
        return at("AddRefDes", m);
    }
    bool AddCharacteristics(IAPI::CDataFlowManager* m, const S::Characteristics& c) override {
        characteristics.push_back(c);
        return at("AddCharacteristics", m);
    }
    bool EndBomItem(IAPI::CDataFlowManager* m, const S::BOMItemHeader& item) override {
        bomItems.push_back(item);
        return at("EndBomItem", m);
    }
    void EndBOM(IAPI::CDataFlowManager* m, const S::BOMHeader&) override { at("EndBOM", m); }
    bool BeginAvl(IAPI::CDataFlowManager* m, const S::AvlItem& avl) override {
        avlBegins.push_back(avl);
        return at("BeginAvl", m);
    }
    bool AddAvlItem(IAPI::CDataFlowManager* m, const S::AvlItem& item) override {
        avlItems.push_back(item);
        return at("AddAvlItem", m);
    }
    void EndAvl(IAPI::CDataFlowManager* m, const S::AvlItem&) override { at("EndAvl", m); }
    IAPI::IStepDataFlow* GetStepDataFlow(IAPI::CDataFlowManager* m) override { return give("Step", m, this); }
    IAPI::IVplDataFlow* GetVplDataFlow(IAPI::CDataFlowManager* m) override { return give("Vpl", m, this); }
    bool BeginVplPackage(IAPI::CDataFlowManager* m, const S::VplPackage&) override {
        return at("BeginVplPackage", m);
    }
    void EndVplPackage(IAPI::CDataFlowManager* m, const S::VplPackage& package) override {
        vplPackages.push_back(package);
        at("EndVplPackage", m);
    }
    bool BeginVplComponent(IAPI::CDataFlowManager* m, const S::VplComponent&) override {
        return at("BeginVplComponent", m);
    }
    void EndVplComponent(IAPI::CDataFlowManager* m, const S::VplComponent& component) override {
        vplComponents.push_back(component);
        at("EndVplComponent", m);
    }

    // The manager of the running import, for AbortImport from a callback.
    IAPI::CImportManager* reader = nullptr;

private:
    template <class T> T* give(const std::string& name, IAPI::CDataFlowManager* m, T* flow) {
        at(("Get" + name).c_str(), m);
        return noFlow.count(name) ? nullptr : flow;
    }
    bool at(const char* name, IAPI::CDataFlowManager*) {
        calls.emplace_back(name);
        if (throwAt == name)
            throw std::runtime_error("client fault");
        if (abortAt == name && reader)
            reader->AbortImport();
        return refuse.count(name) == 0;
    }
};

} // namespace ipc2581_import_test
