/*
 * Receives an import's callbacks in one object and turns them into data that a test can inspect
 * afterwards. A getter goes through give, which hands the same object out again under the next
 * interface; the other callbacks go straight to at, which logs the name and then applies the
 * faults set up in throwAt, abortAt and refuse. A callback that keeps its argument stores it
 * before calling at, so the record is there even when that call throws or answers false. Switches
 * have to be set before the import starts, and reader must point at the running manager for
 * abortAt to work. Nothing here empties the log or the containers, so a second import with the
 * same object appends to the first one's results.
 */
#pragma once
// A client of the reader for tests: implements every data flow, keeps a copy of what arrives
// and a log of the calls, and can be told to hand out no flow, to answer false, to throw or to
// abort at a named call.

#include "ipc2581/import_api.h"

#include <deque>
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

// A kept record must not point into the run's dictionaries, which go with the run: a dictionary
// entry is kept as a reference to its name.
inline void detach(S::FeatureShape& feature) {
    // Three cases are left alone: no shape, a shape without a name, and a shape that is already a
    // reference. For a named shape the argument of reset is built first, so the name is read while
    // the old shape is still held. A feature that is an entry named "PAD1" thus becomes a
    // reference named "PAD1", and a test has to look for the reference type and the name, not for
    // the geometry.
    if (feature && !feature->name.empty() && feature->GetShapeType() != S::Shape::SHAPE_REFERENCE)
        feature.reset(S::ShapeReference::Create(feature->name));
}
// Works for a record with a feature member of its own, such as a pad, a pin or a layer feature.
// Records that hold their shapes one level down, in a list of pads or points, need a loop over
// that list instead.
template <class T> T detached(const T& record) {
    // The change is made on the copy because the argument still belongs to the reader, which may
    // go on using its feature after the callback.
    T copy = record;
    detach(copy.feature);
    return copy;
}

// One class implements all the interfaces so that calls from every flow land in a single log, and
// their order across flows can be checked. The lists of unique_ptr make the object impossible to
// copy, so tests pass it by reference.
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
                      public IAPI::IVplDataFlow,
                      public IAPI::ILayerDataFlow,
                      public IAPI::ILayerFeatureDataFlow,
                      public IAPI::IRouteDataFlow,
                      public IAPI::IPadStackDataFlow,
                      public IAPI::IPackageDataFlow,
                      public IAPI::IComponentDataFlow,
                      public IAPI::INetDataFlow,
                      public IAPI::IDfxMeasurementDataFlow {
public:
    RecordingFlow() = default;
    virtual ~RecordingFlow() = default;

    // Flows handed out: a getter whose name is in `noFlow` answers null.
    std::set<std::string> noFlow;
    // Calls (by name) that answer false.
    std::set<std::string> refuse;
    // The call (by name) that throws std::runtime_error("client fault"), or aborts.
    std::string throwAt;
    // Takes effect only while reader is set. The callback still gives its usual answer after
    // asking for the abort, so a test sees the effect of AbortImport itself and not that of a
    // refusal.
    std::string abortAt;
    // What GetPassword hands out; a test for another password changes it before the import.
    std::string password = "secret";

    // Names in order of arrival, repeated calls included. Getters appear in the short form that
    // give builds, for example "GetHistory" for GetHistoryRecordDataFlow.
    std::vector<std::string> calls;
    // Stays at -1 until BeginImport arrives, which tells a run that never got that far from one
    // that reported a revision.
    int revision = -1;
    std::vector<S::ContentInfo> contentInfos;
    // Clones owned by this object, so they can be examined after the reader has been deleted.
    std::vector<std::unique_ptr<S::Shape>> standardEntries;
    std::vector<std::unique_ptr<S::Shape>> userEntries;
    std::vector<S::Font> fonts;
    // The addresses as they were passed in, index for index with fonts. Nothing here keeps those
    // fonts alive: use the copies in fonts to read the contents once the callback is over, and
    // these only to compare identity.
    std::vector<const S::Font*> fontPointers;
    std::vector<S::ColorGroup> colors;
    std::vector<S::LineDescGroup> lineDescs;
    // Shared by the standard, user, font and line description dictionaries, one entry for each
    // Begin call in order of arrival. A run that opens the standard and then the font dictionary
    // leaves two entries, standard first. The color and firmware dictionaries pass no units and
    // add nothing, so an index here is not an index of dictionaries.
    std::vector<int> dictionaryUnits;
    std::vector<S::FirmwareGroup> firmware;
    std::vector<S::LogisticHeader> logistic;
    std::vector<S::HistoryRecordHeader> histories;
    std::vector<S::FileRevision> revisions;
    // The same change record is kept as it looked at its Begin and at its End call, so that a test
    // can compare what was known at each point. When a run stops between the two, this list is
    // longer than changeEnds.
    std::vector<S::ChangeRec> changeBegins;
    std::vector<S::ChangeRec> changeEnds;
    std::vector<S::BOMHeader> boms;
    std::vector<S::BOMItemHeader> bomItems;
    std::vector<S::RefDes> refDes;
    std::vector<S::Characteristics> characteristics;
    std::vector<S::AvlItem> avlItems;
    // The records given to BeginAvl, kept apart from avlItems because both calls carry the same
    // type.
    std::vector<S::AvlItem> avlBegins;
    std::vector<S::VplPackage> vplPackages;
    std::vector<S::VplComponent> vplComponents;
    // The board side (deques: their records are never relocated).
    std::vector<std::string> ecads;
    // Units of the CAD header only; those of the dictionaries go to dictionaryUnits.
    std::vector<int> cadUnits;
    std::deque<S::CADHeaderSpec> specs;
    std::deque<S::CADHeaderSurfaceFinish> finishes;
    std::deque<S::Layer> layers;
    std::vector<std::string> layerDescs;
    std::deque<S::StackUpHeader> stackups;
    std::deque<S::StackUpGroup> stackupGroups;
    std::deque<S::StackUpImpedance> impedances;
    std::vector<std::string> steps;
    std::deque<S::IPC2581Attribute> stepAttributes;
    std::deque<S::Point> datums;
    std::deque<std::unique_ptr<S::Shape>> profiles;
    std::deque<S::StepRepeat> stepRepeats;
    std::deque<S::LayerFeatureSetHeader> layerFeatures;
    // Has the same record type as layerFeatures but is filled by BeginSet, so one layer feature
    // can be followed by several entries here. The two lists have no link between them; the order
    // in calls shows which set came under which layer feature.
    std::deque<S::LayerFeatureSetHeader> sets;
    std::deque<S::IPC2581Attribute> setAttributes;
    std::deque<S::Pad> pads;
    std::deque<S::Fiducial> fiducials;
    std::deque<S::Hole> holes;
    std::deque<S::Slot> slots;
    std::deque<S::LayerFeature> features;
    std::deque<S::ColorGroup> setColors;
    std::deque<S::LineDescGroup> setLineDescs;
    std::vector<std::string> routes;
    std::deque<S::PadStack> padStacks;
    std::deque<S::PackageHeader> packages;
    std::deque<std::unique_ptr<S::Shape>> packageOutlines;
    std::deque<S::PackageLandPattern> landPatterns;
    std::deque<S::Pin> packagePins;
    std::deque<S::Silkscreen> silkscreens;
    std::deque<S::AssemblyDrawings> drawings;
    std::deque<S::Component> components;
    std::deque<S::LogicalNet> logicalNets;
    std::deque<S::PhyNet> phyNets;
    std::deque<S::DfxMeasurementListHeader> dfxLists;
    std::deque<S::DfxMeasurement> dfxMeasurements;
    // Seen during the call (for checks of what the manager answers inside a run).
    IAPI::ImportMode modeSeen = IAPI::ImportMode::Analyze;

    // Looks for an exact, case-sensitive match anywhere in the log. A getter has to be asked for
    // with its prefix, as "GetRoute", although noFlow takes the same flow as "Route".
    bool called(const std::string& name) const {
        for (const std::string& c : calls)
            if (c == name)
                return true;
        return false;
    }

    // IIPC2581DataFlow
    IAPI::IContentDataFlow* GetContentDataFlow(IAPI::CDataFlowManager* m) override {
        // The object is passed as its own class and converted to the interface on return. That
        // conversion adjusts the pointer for the base in question and keeps null as null, so a
        // withheld flow really arrives as a null pointer.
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
        // Asked of the manager inside the callback, since the point is what it answers while the
        // import is under way. The member starts as Analyze, so for a run in Import mode the value
        // changes only if this call was made.
        modeSeen = m->GetImportMode();
        return at("BeginImport", m);
    }
    bool GetPassword(IAPI::CDataFlowManager* m, std::string* out) override {
        *out = password;
        // The password has been written by now, so naming this call in refuse gives a false answer
        // together with a filled string.
        return at("GetPassword", m);
    }
    // A void callback drops what at returns, so listing its name in refuse changes nothing.
    // throwAt and abortAt work on it as on the others.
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
        // The entries arrive together at the end of the dictionary, not one by one, and are
        // appended so that a further firmware dictionary does not replace the earlier ones.
        firmware.insert(firmware.end(), list.entries.begin(), list.entries.end());
        return at("EndDictionaryFirmware", m);
    }
    void EndContent(IAPI::CDataFlowManager* m) override {
        at("EndContent", m);
        // Calling an empty std::function would throw bad_function_call, hence the test. The hook
        // comes after at, so it is skipped when throwAt names EndContent, as the exception leaves
        // first.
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
        // The shape is passed by pointer and stays with the caller, so a clone is stored. The
        // pointer must not be null, as it is dereferenced without a test.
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
        // Copies the font and also notes its address; the two lists grow together and must stay
        // the same length.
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
    // The underscore keeps the parameter from hiding the member revision, which holds the number
    // from BeginImport.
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
    // The header is not kept here; bomItems takes it from EndBomItem. A run that stops inside an
    // item therefore shows "BeginBomItem" in the log without an entry in bomItems.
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
    IAPI::IVplDataFlow* GetVplDataFlow(IAPI::CDataFlowManager* m) override { return give("Vpl", m, this); }
    bool BeginVplPackage(IAPI::CDataFlowManager* m, const S::VplPackage&) override {
        return at("BeginVplPackage", m);
    }
    void EndVplPackage(IAPI::CDataFlowManager* m, const S::VplPackage& package) override {
        vplPackages.push_back(package);
        // Walks the pins of the stored copy, not those of the argument. Copies of records are
        // deep, so replacing a feature here leaves the reader's own pins as they were.
        for (S::Pin* pin : vplPackages.back().pins)
            detach(pin->feature);
        at("EndVplPackage", m);
    }
    bool BeginVplComponent(IAPI::CDataFlowManager* m, const S::VplComponent&) override {
        return at("BeginVplComponent", m);
    }
    void EndVplComponent(IAPI::CDataFlowManager* m, const S::VplComponent& component) override {
        vplComponents.push_back(component);
        at("EndVplComponent", m);
    }

    // ICADDataFlow
    IAPI::ILayerDataFlow* GetLayerDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Layer", m, this);
    }
    IAPI::IStepDataFlow* GetStepDataFlow(IAPI::CDataFlowManager* m) override { return give("Step", m, this); }
    IAPI::IDfxMeasurementDataFlow* GetDfxMeasurementDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Dfx", m, this);
    }
    bool BeginEcad(IAPI::CDataFlowManager* m, const std::string& name) override {
        ecads.push_back(name);
        return at("BeginEcad", m);
    }
    bool BeginCadHeader(IAPI::CDataFlowManager* m, const int& units) override {
        cadUnits.push_back(units);
        return at("BeginCadHeader", m);
    }
    bool BeginSpec(IAPI::CDataFlowManager* m, S::CADHeaderSpec&) override { return at("BeginSpec", m); }
    void EndSpec(IAPI::CDataFlowManager* m, S::CADHeaderSpec& spec) override {
        // The template keeps the full static type, so the base fields of the specification are
        // copied along with its feature.
        specs.push_back(detached(spec));
        at("EndSpec", m);
    }
    bool BeginSurfaceFinish(IAPI::CDataFlowManager* m, S::CADHeaderSurfaceFinish&) override {
        return at("BeginSurfaceFinish", m);
    }
    void EndSurfaceFinish(IAPI::CDataFlowManager* m, S::CADHeaderSurfaceFinish& finish) override {
        finishes.push_back(finish);
        at("EndSurfaceFinish", m);
    }
    bool EndCadHeader(IAPI::CDataFlowManager* m) override { return at("EndCadHeader", m); }
    bool BeginCadData(IAPI::CDataFlowManager* m) override { return at("BeginCadData", m); }
    bool EndCadData(IAPI::CDataFlowManager* m) override { return at("EndCadData", m); }
    void EndEcad(IAPI::CDataFlowManager* m, const std::string&) override { at("EndEcad", m); }

    // ILayerDataFlow
    bool BeginLayerDesc(IAPI::CDataFlowManager* m, const std::string& name) override {
        layerDescs.push_back(name);
        return at("BeginLayerDesc", m);
    }
    // Logged without its record; layers is filled by EndLayer. The other pairs whose Begin leaves
    // its argument unnamed and whose End stores it work the same way, so for them a count of
    // records is a count of completed elements.
    bool BeginLayer(IAPI::CDataFlowManager* m, const S::Layer&) override { return at("BeginLayer", m); }
    bool EndLayer(IAPI::CDataFlowManager* m, const S::Layer& layer) override {
        layers.push_back(layer);
        return at("EndLayer", m);
    }
    bool BeginStackup(IAPI::CDataFlowManager* m, const S::StackUpHeader& header) override {
        stackups.push_back(header);
        return at("BeginStackup", m);
    }
    bool BeginStackupGroup(IAPI::CDataFlowManager* m, const S::StackUpGroup&) override {
        return at("BeginStackupGroup", m);
    }
    bool EndStackupGroup(IAPI::CDataFlowManager* m, const S::StackUpGroup& group) override {
        stackupGroups.push_back(group);
        return at("EndStackupGroup", m);
    }
    bool BeginStackupImpedance(IAPI::CDataFlowManager* m, const S::StackUpImpedance&) override {
        return at("BeginStackupImpedance", m);
    }
    bool EndStackupImpedance(IAPI::CDataFlowManager* m, const S::StackUpImpedance& impedance) override {
        impedances.push_back(impedance);
        return at("EndStackupImpedance", m);
    }
    void EndStackup(IAPI::CDataFlowManager* m, const S::StackUpHeader&) override { at("EndStackup", m); }
    void EndLayerDesc(IAPI::CDataFlowManager* m, const std::string&) override { at("EndLayerDesc", m); }

    // IStepDataFlow
    IAPI::IPadStackDataFlow* GetPadStackDataFlow(IAPI::CDataFlowManager* m) override {
        return give("PadStack", m, this);
    }
    IAPI::IRouteDataFlow* GetRouteDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Route", m, this);
    }
    IAPI::IPackageDataFlow* GetPackageDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Package", m, this);
    }
    IAPI::IComponentDataFlow* GetComponentDataFlow(IAPI::CDataFlowManager* m) override {
        return give("Component", m, this);
    }
    IAPI::INetDataFlow* GetNetDataFlow(IAPI::CDataFlowManager* m) override { return give("Net", m, this); }
    IAPI::ILayerFeatureDataFlow* GetLayerFeatureDataFlow(IAPI::CDataFlowManager* m) override {
        return give("LayerFeature", m, this);
    }
    bool BeginStep(IAPI::CDataFlowManager* m, const std::string& name) override {
        steps.push_back(name);
        return at("BeginStep", m);
    }
    bool AddStepAttribute(IAPI::CDataFlowManager* m, const S::IPC2581Attribute& attribute) override {
        stepAttributes.push_back(attribute);
        return at("AddStepAttribute", m);
    }
    bool SetDatum(IAPI::CDataFlowManager* m, const S::Point& datum) override {
        datums.push_back(datum);
        return at("SetDatum", m);
    }
    bool SetProfile(IAPI::CDataFlowManager* m, S::Shape* profile) override {
        // Cloned for the same reason as the dictionary entries: the outline remains the caller's.
        // It must not be null.
        profiles.emplace_back(profile->Clone());
        return at("SetProfile", m);
    }
    bool AddStepRepeat(IAPI::CDataFlowManager* m, const S::StepRepeat& repeat) override {
        stepRepeats.push_back(repeat);
        return at("AddStepRepeat", m);
    }
    void EndStep(IAPI::CDataFlowManager* m, const std::string&) override { at("EndStep", m); }

    // ILayerFeatureDataFlow
    bool BeginLayerFeature(IAPI::CDataFlowManager* m, const S::LayerFeatureSetHeader& header) override {
        layerFeatures.push_back(header);
        return at("BeginLayerFeature", m);
    }
    bool BeginSet(IAPI::CDataFlowManager* m, const S::LayerFeatureSetHeader& header) override {
        // Stored at the start of the set, so a set refused or aborted at this call still counts.
        sets.push_back(header);
        return at("BeginSet", m);
    }
    bool AddSetAttribute(IAPI::CDataFlowManager* m, const S::IPC2581Attribute& attribute) override {
        setAttributes.push_back(attribute);
        return at("AddSetAttribute", m);
    }
    bool AddPad(IAPI::CDataFlowManager* m, const S::Pad& pad) override {
        pads.push_back(detached(pad));
        return at("AddPad", m);
    }
    bool AddFiducial(IAPI::CDataFlowManager* m, const S::Fiducial& fiducial) override {
        fiducials.push_back(detached(fiducial));
        return at("AddFiducial", m);
    }
    bool AddHole(IAPI::CDataFlowManager* m, const S::Hole& hole) override {
        holes.push_back(hole);
        return at("AddHole", m);
    }
    bool AddSlot(IAPI::CDataFlowManager* m, const S::Slot& slot) override {
        slots.push_back(slot);
        return at("AddSlot", m);
    }
    bool BeginFeatures(IAPI::CDataFlowManager* m) override { return at("BeginFeatures", m); }
    bool AddFeature(IAPI::CDataFlowManager* m, const S::LayerFeature& feature) override {
        features.push_back(detached(feature));
        return at("AddFeature", m);
    }
    bool EndFeatures(IAPI::CDataFlowManager* m) override { return at("EndFeatures", m); }
    bool SetColor(IAPI::CDataFlowManager* m, const S::ColorGroup& color) override {
        setColors.push_back(color);
        return at("SetColor", m);
    }
    bool SetLineDesc(IAPI::CDataFlowManager* m, const S::LineDescGroup& lineDesc) override {
        setLineDescs.push_back(lineDesc);
        return at("SetLineDesc", m);
    }
    bool EndSet(IAPI::CDataFlowManager* m) override { return at("EndSet", m); }
    void EndLayerFeature(IAPI::CDataFlowManager* m, const S::LayerFeatureSetHeader&) override {
        at("EndLayerFeature", m);
    }

    // IRouteDataFlow (its layer features go to the same recorder)
    bool BeginRoute(IAPI::CDataFlowManager* m, const std::string& net) override {
        // Stored at the Begin call, so the name is present even if the route is refused and no
        // EndRoute follows.
        routes.push_back(net);
        return at("BeginRoute", m);
    }
    void EndRoute(IAPI::CDataFlowManager* m, const std::string&) override { at("EndRoute", m); }

    // IPadStackDataFlow
    bool BeginPadStack(IAPI::CDataFlowManager* m, const S::PadStack&) override {
        return at("BeginPadStack", m);
    }
    void EndPadStack(IAPI::CDataFlowManager* m, const S::PadStack& padStack) override {
        padStacks.push_back(padStack);
        // Each layer pad of the copy holds its own feature. The hole needs no such step, as it has
        // no feature member and its layer span consists of names.
        for (S::LayerPad* pad : padStacks.back().layerPads)
            detach(pad->feature);
        at("EndPadStack", m);
    }

    // IPackageDataFlow
    bool BeginPackage(IAPI::CDataFlowManager* m, const S::PackageHeader& header) override {
        // Taken at the Begin call, unlike the pad stacks: the package's outline, pins and drawings
        // arrive through calls of their own and go to separate lists. Which package they belong to
        // can be read only from the order in calls, because the name passed with them is not kept.
        packages.push_back(header);
        return at("BeginPackage", m);
    }
    bool SetPackageOutline(IAPI::CDataFlowManager* m, const std::string&, S::Shape* outline) override {
        packageOutlines.emplace_back(outline->Clone());
        return at("SetPackageOutline", m);
    }
    bool BeginLandPattern(IAPI::CDataFlowManager* m, const std::string&) override {
        return at("BeginLandPattern", m);
    }
    bool SetLandPattern(IAPI::CDataFlowManager* m, const std::string&,
                        const S::PackageLandPattern& lp) override {
        landPatterns.push_back(lp);
        // The list holds pointers, so a copied pointer in the loop still reaches the stored pad.
        for (S::Pad* pad : landPatterns.back().pads)
            detach(pad->feature);
        for (S::Target* target : landPatterns.back().targets)
            detach(target->feature);
        return at("SetLandPattern", m);
    }
    bool AddPackagePin(IAPI::CDataFlowManager* m, const std::string&, S::Pin* pin) override {
        // The pin comes by pointer and must not be null; a detached copy of it is stored.
        packagePins.push_back(detached(*pin));
        return at("AddPackagePin", m);
    }
    bool BeginSilkScreen(IAPI::CDataFlowManager* m, const std::string&) override {
        return at("BeginSilkScreen", m);
    }
    bool SetSilkScreen(IAPI::CDataFlowManager* m, const std::string&, const S::Silkscreen& silk) override {
        silkscreens.push_back(silk);
        for (S::Target* target : silkscreens.back().targets)
            detach(target->feature);
        for (S::Marking* marking : silkscreens.back().markings)
            detach(marking->feature);
        return at("SetSilkScreen", m);
    }
    bool BeginAssemblyDrawing(IAPI::CDataFlowManager* m, const std::string&) override {
        return at("BeginAssemblyDrawing", m);
    }
    bool SetAssemblyDrawing(IAPI::CDataFlowManager* m, const std::string&,
                            const S::AssemblyDrawings& d) override {
        drawings.push_back(d);
        for (S::Marking* marking : drawings.back().markings)
            detach(marking->feature);
        for (S::Target* target : drawings.back().targets)
            detach(target->feature);
        return at("SetAssemblyDrawing", m);
    }
    void EndPackage(IAPI::CDataFlowManager* m, const std::string&) override { at("EndPackage", m); }

    // IComponentDataFlow
    void AddComponent(IAPI::CDataFlowManager* m, const S::Component& component) override {
        components.push_back(component);
        at("AddComponent", m);
    }

    // INetDataFlow
    bool BeginLogicalNet(IAPI::CDataFlowManager* m, const S::LogicalNet&) override {
        return at("BeginLogicalNet", m);
    }
    void EndLogicalNet(IAPI::CDataFlowManager* m, const S::LogicalNet& net) override {
        logicalNets.push_back(net);
        at("EndLogicalNet", m);
    }
    bool BeginPhyNetGroup(IAPI::CDataFlowManager* m, const S::PhyNetHeader&) override {
        return at("BeginPhyNetGroup", m);
    }
    bool AddPhyNet(IAPI::CDataFlowManager* m, const S::PhyNet& net) override {
        phyNets.push_back(net);
        // The points are held by value, so the loop needs a reference. Without it, detach would
        // change a temporary and the stored point would keep its named shape.
        for (S::PhyNetPoint& point : phyNets.back().points)
            detach(point.feature);
        return at("AddPhyNet", m);
    }
    void EndPhyNetGroup(IAPI::CDataFlowManager* m, const S::PhyNetHeader&) override {
        at("EndPhyNetGroup", m);
    }

    // IDfxMeasurementDataFlow
    bool BeginDfxMeasurementList(IAPI::CDataFlowManager* m,
                                 const S::DfxMeasurementListHeader& header) override {
        dfxLists.push_back(header);
        return at("BeginDfxMeasurementList", m);
    }
    bool AddDfxMeasurement(IAPI::CDataFlowManager* m, const S::DfxMeasurement& measurement) override {
        dfxMeasurements.push_back(measurement);
        return at("AddDfxMeasurement", m);
    }
    void EndDfxMeasurementList(IAPI::CDataFlowManager* m, const S::DfxMeasurementListHeader&) override {
        at("EndDfxMeasurementList", m);
    }

    // The manager of the running import, for AbortImport from a callback.
    IAPI::CImportManager* reader = nullptr;

private:
    // Logs the request before it decides, so a withheld flow still shows that it was asked for:
    // with "Route" in noFlow, GetRouteDataFlow logs "GetRoute" and answers null. The result of at
    // is ignored, so refuse cannot withhold a flow, while throwAt and abortAt do apply and expect
    // the prefixed name "GetRoute".
    template <class T> T* give(const std::string& name, IAPI::CDataFlowManager* m, T* flow) {
        at(("Get" + name).c_str(), m);
        return noFlow.count(name) ? nullptr : flow;
    }
    // The order of the steps matters. The name is logged first, so the call that throws or aborts
    // is the last one recorded up to that point. The throw comes next, so it wins if throwAt and
    // abortAt name the same call.
    bool at(const char* name, IAPI::CDataFlowManager*) {
        calls.emplace_back(name);
        if (throwAt == name)
            throw std::runtime_error("client fault");
        // reader is null outside importFile, which sets it after creating the manager and clears
        // it before deleting it. The test keeps a callback made without a running import from
        // calling through a null pointer.
        if (abortAt == name && reader)
            reader->AbortImport();
        // True unless the name is listed, so a flow with no switches set accepts everything: with
        // "BeginStep" in refuse, each BeginStep answers false and AddPad still answers true.
        return refuse.count(name) == 0;
    }
};

} // namespace ipc2581_import_test
