// The HistoryRecord, Bom and Avl sections.

#include "element_managers.h"
#include "ipc2581/enum_texts.h"

namespace IPC2581ExportModule {

namespace {

// A stamp the client left unset (no date at all) becomes the current time. Any other stamp goes
// to the serialiser as given, which checks its ranges: midnight and whole hours are valid, and a
// stamp out of range is replaced there and reported.
S::DateTime validOrNow(const S::DateTime& stamp) {
    // Only the date decides. 2024-05-01 00:00:00 is kept because its year is set, while a stamp of
    // 0-0-0 with a time of 14:30 is replaced as a whole, time included.
    const bool unset = stamp.year == 0 && stamp.month == 0 && stamp.day == 0;
    return unset ? CurrentDateTime() : stamp;
}

} // namespace

// The client is asked for its data flow and header before the first tag is started, so a failed
// query returns false with no element begun.
bool CIPC2581ExportImpl::WriteHistoryRecord() {
    S::HistoryRecordHeader header;
    IpcExchangeErrorHandling::SETranslatorScope scope(handler_);
    // Stays null when there is no flow_ or the client offers no history. The section is still
    // written then, from the fallbacks below; just the change records are left out.
    IHistoryRecordDataFlow* history = nullptr;
    if (!GuardedCall<CHistorySuspectErrExcpt>(handler_, DataflowErrorPrefix, [&] {
            history = flow_ ? flow_->GetHistoryRecordDataFlow(Face()) : nullptr;
            if (history && !history->GetHistoryRecordHeader(Face(), header))
                header.Clear();
        }))
        return false;

    return GuardedWrite<CHistorySuspectErrExcpt>(handler_, writer_, "", [&] {
        writer_.StartTag("HistoryRecord");
        // An empty number becomes 1. The same fallback serves fileRevisionId and the package
        // revision further down.
        if (header.number.empty())
            writer_.WriteDoubleAttribute("number", 1);
        else
            writer_.WriteAttribute("number", header.number);
        writer_.WriteDateTimeAttribute("origination", validOrNow(header.origination));
        writer_.WriteAttribute(format_ == FORMAT_1 ? "toolRef" : "software",
                               header.software.empty() ? softwareName_ : header.software);
        writer_.WriteDateTimeAttribute("lastChange", validOrNow(header.lastChange));
        if (!header.externalConfigurationEntryPoint.empty())
            writer_.WriteAttribute("externalConfigurationEntryPoint", header.externalConfigurationEntryPoint);

        S::FileRevision revision;
        // The revision is fetched while HistoryRecord is already open, and the outcome of the call
        // is not examined: FileRevision is written either way. Clearing a refused revision drops
        // fields the client may have half filled, so the fallbacks below apply to all of them.
        if (history)
            ReportedCall<CHistoryFileRevExportErrExcpt>(handler_, std::string(DataflowErrorPrefix), [&] {
                if (!history->GetFileRevision(Face(), revision))
                    revision.Clear();
            });
        writer_.StartTag("FileRevision");
        if (revision.fileRevisionId.empty())
            writer_.WriteDoubleAttribute("fileRevisionId", 1);
        else
            writer_.WriteAttribute("fileRevisionId", revision.fileRevisionId);
        // Written even when empty, unlike label and model, which are omitted.
        writer_.WriteAttribute("comment", revision.comment);
        if (!revision.label.empty())
            writer_.WriteAttribute("label", revision.label);

        const S::SoftwarePackage& package = revision.softwarePackage;
        writer_.StartTag("SoftwarePackage");
        writer_.WriteAttribute("name", package.name.empty() ? softwareName_ : package.name);
        writer_.WriteAttribute("vendor", package.vendor.empty() ? vendorName_ : package.vendor);
        if (package.revision.empty())
            writer_.WriteDoubleAttribute("revision", 1);
        else
            writer_.WriteAttribute("revision", package.revision);
        if (!package.model.empty())
            writer_.WriteAttribute("model", package.model);
        // With no certifications the loop below runs zero times, so this ALPHA entry is the single
        // one written. With two given, just those two appear.
        if (package.certifications.empty()) {
            writer_.StartTag("Certification");
            writer_.WriteAttribute("certificationStatus", "ALPHA");
            writer_.EndTag("Certification");
        }
        for (const S::Certification& c : package.certifications) {
            writer_.StartTag("Certification");
            writer_.WriteAttribute("certificationStatus", S::CertificationStatusText(c.certificationStatus));
            // A category the schema has no text for is left out, as category 0 is.
            const std::string category = S::CertificationCategoryText(c.certificationCategory);
            if (!category.empty())
                writer_.WriteAttribute("certificationCategory", category);
            writer_.EndTag("Certification");
        }
        writer_.EndTag("SoftwarePackage");
        writer_.EndTag("FileRevision");

        // The change records go through the same writer while HistoryRecord is still open, which
        // nests them after FileRevision. This must stay ahead of the closing tag.
        if (history) {
            CChangeRecDataFlowManagerImpl changes(*this, writer_);
            changes.RunHistory(history);
        }
        writer_.EndTag("HistoryRecord");
    });
}

// Writes one Bom for each non-empty name in info_.bomRefs that yields items, in list order.
// Without a client BOM flow the header holds nothing but its name, and the missing data is warned
// about. The result is true only if the guarded write succeeded and no item run asked to stop.
bool CIPC2581ExportImpl::WriteBom() {
    IpcExchangeErrorHandling::SETranslatorScope scope(handler_);
    IBOMDataFlow* bomFlow = nullptr;
    if (!GuardedCall<CBOMSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                          [&] { bomFlow = flow_ ? flow_->GetBOMDataFlow(Face()) : nullptr; }))
        return false;

    // Declared outside the lambda because the return value needs it after the write has ended.
    bool goOn = true;
    bool affectingGiven = false;
    const bool written = GuardedWrite<CBOMSuspectErrExcpt>(handler_, writer_, "BOM export failure", [&] {
        for (const std::string& bomName : info_.bomRefs) {
            // Tested at the top of the next round, so the Bom whose item run asked to stop still
            // gets its end tag or its message.
            if (!goOn)
                break;
            if (bomName.empty())
                continue;
            S::BOMHeader header;
            if (bomFlow) {
                // The name is filled in beforehand, so a client that sets just the other fields
                // keeps it. A refused header is cleared, its name included, and the empty name
                // then leads to the warning below, which also restores it.
                header.name = bomName;
                ReportedCall<CBOMSuspectErrExcpt>(handler_, header.name + ": " + std::string(DataflowErrorPrefix), [&] {
                    if (!bomFlow->GetBOMHeader(Face(), header))
                        header.Clear();
                });
            }
            if (header.name.empty()) {
                header.name = bomName;
                CBOMExportWrnExcpt(bomName + ": Missing BomHeader data").Handle(handler_);
            }
            // FORMAT_1 writes name_ as stepListRef and never uses header.stepRef, so the step is
            // checked for the other formats alone.
            if (format_ != FORMAT_1 && !IsStepDefined(header.stepRef))
                Raise(CBOMExportErrExcpt(header.name + ": The Step is not defined -  " + header.stepRef));
            // Only one BOM of the file may affect the design.
            if (affectingGiven && header.affecting)
                header.affecting = false;
            // The first header that asks for it gets the flag: requests of false, true, true are
            // written as false, true, false.
            if (!affectingGiven)
                affectingGiven = header.affecting;
            // The schema asks a Bom for one item at least: the element and its header are
            // written right before the first item.
            const auto openBom = [&] {
                // Bom is left open on purpose, as the items belong inside it; just BomHeader is
                // closed here. The lambda refers to this round's header and bomName, so it must
                // not be kept beyond the round.
                writer_.StartTag("Bom");
                // Uses the name from info_.bomRefs, not header.name, which the client may have
                // changed.
                writer_.WriteAttribute("name", bomName);
                writer_.StartTag("BomHeader");
                writer_.WriteAttribute("assembly", header.assembly);
                writer_.WriteAttribute("revision", header.revision);
                writer_.WriteBoolAttribute("affecting", header.affecting);
                if (format_ == FORMAT_1) {
                    writer_.WriteAttribute("stepListRef", name_);
                } else {
                    writer_.StartTag("StepRef");
                    writer_.WriteAttribute("name", header.stepRef);
                    writer_.EndTag("StepRef");
                }
                writer_.EndTag("BomHeader");
            };
            CBOMItemDataFlowManagerImpl items(*this, writer_);
            goOn = items.Run(bomFlow, header, openBom);
            // Opened() tells whether the start tag was written. Ending Bom without that check
            // would unbalance the document when there were no items.
            if (items.Opened())
                writer_.EndTag("Bom");
            else
                Raise(CBOMExportErrExcpt(header.name + ": Missing BomItems - the Bom is not written"));
        }
    });
    return written && goOn;
}

bool CIPC2581ExportImpl::WriteAvl() {
    if (info_.avlRef.empty())
        return true;
    IpcExchangeErrorHandling::SETranslatorScope scope(handler_);
    IAvlDataFlow* avl = nullptr;
    if (!GuardedCall<CAvlSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                          [&] { avl = flow_ ? flow_->GetAvlDataFlow(Face()) : nullptr; }))
        return false;
    S::AvlHeader header;
    header.name = info_.avlRef;
    if (avl) {
        // Starts as true, so the Avl is dropped only when the client explicitly answers false.
        bool given = true;
        GuardedCall<CAvlSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                         [&] { given = avl->GetAvlHeader(Face(), header); });
        if (!given) {
            // The Content's AvlRef then names no Avl: the user is told.
            Raise(CAvlExportErrExcpt(info_.avlRef + ": Missing AvlHeader - the Avl is not written"));
            // A refused header counts as handled, not as a failure: the caller gets true, and
            // avlWritten_ is not set here.
            return true;
        }
    }
    GuardedWrite<CAvlSuspectErrExcpt>(handler_, writer_, "", [&] {
        writer_.StartTag("Avl");
        writer_.WriteAttribute("name", info_.avlRef);
        writer_.StartTag("AvlHeader");
        writer_.WriteAttribute("title", header.title);
        writer_.WriteAttribute("source", header.source);
        writer_.WriteAttribute("author", header.author);
        writer_.WriteDateTimeAttribute("datetime", validOrNow(header.datetime));
        // The sign is tested before the cast, since -1 as an unsigned number would become a huge
        // version. Versions 0 and -1 are written as 1, and 3 stays 3.
        writer_.WriteUnsignedAttribute("version", static_cast<unsigned>(header.version > 0 ? header.version : 1));
        if (!header.comment.empty())
            writer_.WriteAttribute("comment", header.comment);
        if (header.modeRef != 0)
            writer_.WriteAttribute("modRef", S::FunctionModeText(header.modeRef));
        writer_.EndTag("AvlHeader");
        CAvlItemDataFlowManagerImpl items(*this, writer_);
        items.Run(avl);
        writer_.EndTag("Avl");
        // Set as the last step, after the end tag, so the flag stands for an Avl written to its
        // end.
        avlWritten_ = true;
    });
    return true;
}

} // namespace IPC2581ExportModule
