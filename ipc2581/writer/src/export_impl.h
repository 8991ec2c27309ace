#pragma once
// The writer object: it owns the serialiser, the six dictionary managers and the registries of
// names that later elements refer to, and writes the document section by section from the
// client's data flows.

#include "dictionary_managers.h"
#include "ipc2581/export_api.h"
#include "ipc2581/export_errors.h"
#include "ipc2581/standard_guard.h"
#include "ipc2581/xml_writer.h"
#include "name_set.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace IPC2581ExportModule {

using namespace IPC2581ExportAPI;
namespace S = IPC2581Structures;

class CIPC2581ExportImpl final : public CExportManager, public CDataFlowManager {
public:
    // The software name the history record writes when the client gives none.
    static constexpr const char* DefaultSoftwareName = "Qvdipc5281module";

    CIPC2581ExportImpl(IIPC2581DataFlow* flow, IErrorHandler* handler);
    ~CIPC2581ExportImpl() override;

    bool StartExport(const std::string& path, const std::string& name, IPC2581FileFormat format,
                     const S::ContentInfo& info, IIPC2581Output* output) override;
    [[noreturn]] void AbortExport() override;
    void Abort() override { AbortExport(); }
    IErrorHandler* GetErrorHandler() override { return handler_; }

    // Announces the categories to the handler and binds the dictionary managers.
    bool RegisterCategories();
    // Closes the output and empties the registries; false when the output was not completed.
    bool CloseExport();

    CIPC2581XmlWriter& Writer() { return writer_; }
    IErrorHandler* Handler() const { return handler_; }
    CDataFlowManager* Face() { return this; }
    int Format() const { return format_; }
    // True for revision A and later files, whose schema names some codes its own way.
    bool RevisionA() const { return format_ >= FORMAT_REVISION_A; }
    int Units() const { return units_; }
    void SetUnits(int units) { units_ = units; }
    const S::ContentInfo& Info() const { return info_; }
    const std::string& ExportName() const { return name_; }

    // Problems the writer finds itself, by the error rule.
    template <class Problem>
    void Raise(const Problem& problem) const {
        IpcExchangeErrorHandling::RaiseByRule(handler_, problem);
    }

    // Name registries of one export. Empty names are never defined.
    bool IsStepDefined(const std::string& name) const { return isIn(steps_, name); }
    bool IsLayerDefined(const std::string& name) const { return isIn(layers_, name); }
    void AddLayerName(const std::string& name) { layers_.insert(name); }
    bool IsComponentDefined(const std::string& name) const { return isIn(components_, name); }
    void AddComponentName(const std::string& name) { components_.insert(name); }
    bool IsPackageDefined(const std::string& name) const { return isIn(packages_, name); }
    void AddPackageName(const std::string& name) { packages_.insert(name); }
    bool IsVplPackageDefined(const std::string& name) const { return isIn(vplPackages_, name); }
    void AddVplPackageName(const std::string& name) { vplPackages_.insert(name); }
    bool IsPersonDefined(const std::string& name) const { return isIn(persons_, name); }
    void AddPersonName(const std::string& name) { persons_.insert(name); }
    // The first enterprise written is the one the writer's own placeholders refer to.
    void AddEnterpriseName(const std::string& name) {
        if (enterprises_.empty())
            defaultEnterprise_ = name;
        enterprises_.insert(name);
    }
    const std::string& DefaultEnterprise() const { return defaultEnterprise_; }
    void AddAvlItemName(const std::string& name) { avlItems_.insert(name); }
    // BOM items are keyed by their OEMDesignNumberRef across all BOMs of the file.
    bool AddBomItemName(const std::string& name) { return bomItems_.insert(name); }
    bool IsBomItemDefined(const std::string& name) const { return bomItems_.count(name) != 0; }

    // References the schema does not check. Each is looked up when the document has been
    // written, so forward references (a BOM naming components, the AVL after the BOM) count.
    enum class ReferenceKind { Person, Enterprise, AvlItem, BomItem, Component };
    void AddReference(ReferenceKind kind, const std::string& name, const std::string& where) {
        references_.push_back({kind, name, where});
    }

    // Step repeats: a step may repeat another only when that adds no cycle (itself included).
    // Answers false, and records nothing, for a repeat that would close a cycle.
    bool AddStepRepeatEdge(const std::string& step, const std::string& repeated);
    void AddStepRepeat(const std::string& step, const S::StepRepeat& repeat) { repeats_.push_back({step, repeat}); }
    void SetStepExtent(const std::string& step, const S::Rectangle& extent) { extents_[step] = extent; }
    // The look-ups the schema leaves to the writer, and the overlap of step repeats: reported
    // once the whole document is known.
    void CheckReferences();
    void CheckStepRepeatOverlaps();

    CStandardDictDataFlowManagerImpl& StandardDictionary() { return standardDictionary_; }
    CUserDictDataFlowManagerImpl& UserDictionary() { return userDictionary_; }
    CFontDictDataFlowManagerImpl& FontDictionary() { return fontDictionary_; }
    CLineDescDictDataFlowManagerImpl& LineDescDictionary() { return lineDescDictionary_; }
    CColorDictDataFlowManagerImpl& ColorDictionary() { return colorDictionary_; }
    CFirmwareDictDataFlowManagerImpl& FirmwareDictionary() { return firmwareDictionary_; }

    // The typed element of a user attribute; with checkName an empty name is an error.
    bool WriteAttributeElement(const S::IPC2581Attribute& attribute, bool checkName);

private:
    static bool isIn(const NameSet& names, const std::string& name) {
        return !name.empty() && names.count(name) != 0;
    }
    bool CheckContentInfo(const S::ContentInfo& info, IPC2581FileFormat format, const std::string& name);
    void ResetForExport();
    void ClearRegistries();
    bool WriteDocument();

    bool WriteContent();
    bool WriteContentRefs();
    bool WriteDictionaries();
    bool WriteLogisticHeader();
    bool WriteHistoryRecord();
    bool WriteBom();
    bool WriteEcad();
    bool WriteCadLayers(ICADDataFlow* cad);
    bool WriteSteps(ICADDataFlow* cad);
    bool WriteStep(IStepDataFlow* stepFlow, const std::string& stepName);
    bool WriteProfile(IStepDataFlow* stepFlow, const std::string& stepName, bool& goOn);
    void RecordStepExtent(const std::string& stepName, const S::Geometry& outline);
    bool WriteAvl();

    IIPC2581DataFlow* flow_;
    IErrorHandler* handler_;
    CIPC2581XmlWriter writer_;
    S::ContentInfo info_;
    int format_ = FORMAT_REVISION_A;
    std::string name_;
    int units_ = 0;
    std::string softwareName_ = DefaultSoftwareName;
    std::string vendorName_;

    CStandardDictDataFlowManagerImpl standardDictionary_;
    CUserDictDataFlowManagerImpl userDictionary_;
    CFontDictDataFlowManagerImpl fontDictionary_;
    CLineDescDictDataFlowManagerImpl lineDescDictionary_;
    CColorDictDataFlowManagerImpl colorDictionary_;
    CFirmwareDictDataFlowManagerImpl firmwareDictionary_;

    NameSet steps_;
    NameSet layers_;
    NameSet components_;
    NameSet packages_;
    NameSet vplPackages_;
    NameSet persons_;
    NameSet enterprises_;
    std::string defaultEnterprise_ = "NONE";
    NameSet avlItems_;
    NameSet bomItems_;
    bool avlWritten_ = false;
    struct Reference {
        ReferenceKind kind;
        std::string name;
        std::string where;
    };
    std::vector<Reference> references_;
    std::map<std::string, std::set<std::string>> repeatEdges_;
    struct PlacedRepeat {
        std::string step;
        S::StepRepeat repeat;
    };
    std::vector<PlacedRepeat> repeats_;
    std::map<std::string, S::Rectangle> extents_;
};

} // namespace IPC2581ExportModule
