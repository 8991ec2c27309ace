// The families whose elements this writer does not write yet: their runs keep the document's
// order of client calls, and their Add operations report that nothing was written.

#include "element_managers.h"

namespace IPC2581ExportModule {

namespace {

// Turns away the elements of the families below while still letting the client make its calls.
// Each Run passes RunClientWrite a lambda that calls the client's flow, the client calls back into
// the matching Add method, and that ends in refuseElement, which raises an exception object on the
// engine and returns false. The Add methods leave their argument unnamed, so a valid record and a
// faulty one get the same answer. Families that belong to a step set its name as context before
// the client is called.
template <class Error>
bool refuseElement(CIPC2581ExportImpl& engine, const char* element) {
    // The first literal is made a std::string because two character pointers cannot be added.
    // "Spec" gives "Spec elements are not written by this version of the writer".
    engine.Raise(Error(std::string(element) + " elements are not written by this version of the writer"));
    return false;
}

} // namespace

bool CChangeRecDataFlowManagerImpl::AddChangeRec(const S::ChangeRec&) {
    // The template argument picks the class that the handler gets: a warning type here and for
    // AvlItem, an error type for the other families.
    return refuseElement<CChangeRecExportWrnExcpt>(Engine(), "ChangeRec");
}
// Change records can come from two kinds of flow, the history record and the CAD data. Both runs
// end in the same AddChangeRec.
bool CChangeRecDataFlowManagerImpl::RunHistory(IHistoryRecordDataFlow* flow) {
    return RunClientWrite<CChangeRecSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteChangeRecs(this); });
}
bool CChangeRecDataFlowManagerImpl::RunCad(ICADDataFlow* flow) {
    return RunClientWrite<CChangeRecSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteChangeRecs(this); });
}

bool CCADSpecDataFlowManagerImpl::AddSpec(const S::CADHeaderSpec&) {
    // Raised as the general CAD error, while the run below names the Spec family's own type; code
    // that sorts reports by type meets both.
    return refuseElement<CCADExportErrExcpt>(Engine(), "Spec");
}
bool CCADSpecDataFlowManagerImpl::Run(ICADDataFlow* flow) {
    return RunClientWrite<CCADSpecSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteSpecs(this); });
}

bool CBOMItemDataFlowManagerImpl::AddBomItem(const S::BOMItemHeader&) {
    return refuseElement<CBOMItemExportErrExcpt>(Engine(), "BomItem");
}
bool CBOMItemDataFlowManagerImpl::Run(IBOMDataFlow* flow, const S::BOMHeader& bom) {
    // Stored before the client is called, so the header is in place for whatever the client calls
    // on this manager.
    bom_ = bom;
    return RunClientWrite<CBOMItemSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteBomItems(this); });
}

bool CAvlItemDataFlowManagerImpl::AddAvlItem(const std::string&) {
    return refuseElement<CAvlExportWrnExcpt>(Engine(), "AvlItem");
}
bool CAvlItemDataFlowManagerImpl::Run(IAvlDataFlow* flow) {
    return RunClientWrite<CAvlSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteAvlItems(this); });
}

bool CStepRepeatDataFlowManagerImpl::AddStepRepeat(const S::StepRepeat&) {
    return refuseElement<CStepRepeatExportErrExcpt>(Engine(), "StepRepeat");
}
bool CStepRepeatDataFlowManagerImpl::Run(IStepDataFlow* flow, const std::string& stepName) {
    // The context has to be set first, because the client's calls arrive while the next statement
    // is still running.
    SetContext(stepName);
    return RunClientWrite<CStepRepeatSuspectErrExcpt>(Engine(), flow != nullptr,
                                                      [&] { flow->WriteStepRepeats(this); });
}

bool CPackageDataFlowManagerImpl::AddPackage(const S::PackageHeader&) {
    return refuseElement<CPackageExportErrExcpt>(Engine(), "Package");
}
bool CPackageDataFlowManagerImpl::Run(IPackageDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CPackageSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WritePackages(this); });
}

bool CVplPackageDataFlowManagerImpl::AddVplPackage(const S::VplPackage&) {
    return refuseElement<CVplPackageExportErrExcpt>(Engine(), "VplPackage");
}
bool CVplPackageDataFlowManagerImpl::Run(IVplDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CVplPackageSuspectErrExcpt>(Engine(), flow != nullptr,
                                                      [&] { flow->WriteVplPackages(this); });
}

bool CVplComponentDataFlowManagerImpl::AddVplComponent(const S::VplComponent&) {
    return refuseElement<CVplComponentExportErrExcpt>(Engine(), "VplComponent");
}
bool CVplComponentDataFlowManagerImpl::Run(IVplDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CVplComponentSuspectErrExcpt>(Engine(), flow != nullptr,
                                                        [&] { flow->WriteVplComponents(this); });
}

bool CLogicalNetDataFlowManagerImpl::AddLogicalNet(const S::LogicalNetHeader&) {
    return refuseElement<CNetExportErrExcpt>(Engine(), "LogicalNet");
}
// Logical nets and physical net groups share the INetDataFlow interface, but each has its own
// manager and its own client method, so one client object can serve both.
bool CLogicalNetDataFlowManagerImpl::Run(INetDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CNetSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteLogicalNets(this); });
}

bool CPhyNetGroupDataFlowManagerImpl::AddPhyNetGroup(const S::PhyNetHeader&) {
    return refuseElement<CPhyNetGroupExportErrExcpt>(Engine(), "PhyNetGroup");
}
bool CPhyNetGroupDataFlowManagerImpl::Run(INetDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CPhyNetGroupSuspectErrExcpt>(Engine(), flow != nullptr,
                                                       [&] { flow->WritePhyNetGroups(this); });
}

bool CDfxMListDataFlowManagerImpl::AddDfxMeasurementList(const S::DfxMeasurementListHeader&) {
    return refuseElement<CDFXListExportErrExcpt>(Engine(), "DfxMeasurementList");
}
// The client may offer several lists in one run; each call to AddDfxMeasurementList is refused
// separately.
bool CDfxMListDataFlowManagerImpl::Run(IDfxMeasurementDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CDFXListSuspectErrExcpt>(Engine(), flow != nullptr,
                                                   [&] { flow->WriteDfxMeasurementLists(this); });
}

} // namespace IPC2581ExportModule
