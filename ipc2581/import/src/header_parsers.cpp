// The document's header sections: the logistic header, history records and change records.

#include "creators.h"
#include "readers.h"

#include "ipc2581/enum_texts.h"

namespace IPC2581ImportModule {

// The positive numbers are the case labels used in CLogisticInfoParser, so a number changed here
// must change there as well. The table is built on the first call, and the returned reference
// stays valid afterwards.
const TagTable& LogisticTags() {
    static const TagTable table{{"LogisticHeader", -1}, {"Role", 2}, {"Enterprise", 3}, {"Person", 4}};
    return table;
}

const TagTable& HistoryTags() {
    static const TagTable table{
        {"HistoryRecord", -1}, {"FileRevision", 2}, {"SoftwarePackage", 3}, {"Certification", 4}};
    return table;
}

const TagTable& ChangeRecTags() {
    static const TagTable table{{"ChangeRec", -1}, {"Approval", 2}};
    return table;
}

namespace {

// Announces the header to the client without data, gathers roles, enterprises and persons into
// header_ as their start tags arrive, and hands over the whole at the closing tag.
class CLogisticInfoParser final : public CFlowParser<API::ILogisticDataFlow, KIND_LOGISTIC, LogisticTags> {
public:
    using CFlowParser::CFlowParser;
    // Empties the gathered header as well as the base state, so that entries of one section cannot
    // show up in the next.
    void Reset() override {
        CIPC2581ElementParser::Reset();
        header_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        switch (GetElementId(tag)) {
        case 1: {
            // The client's answer to the announcement becomes the result of this method.
            return ClientAnswer<CIPC2581LogisticHeaderConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { return flow_->BeginLogisticHeader(Manager()); });
        }
        case 2: {
            S::Role role;
            // The function is read from roleFunction and the identifier from id, as written by
            // the schema; a file that gives the function as the name is read too.
            std::string text;
            if (Optional(a, "roleFunction", text))
                role.roleFunction = CodeOfText(&S::RoleFunctionText, 1, 9, text);
            // The name attribute is consulted only when there is no id. A name that matches a role
            // function sets the code and leaves id empty; a name that yields code 0 is kept as the
            // id, except the word OTHER, which is a function and not an identifier.
            if (!Optional(a, "id", role.id) && Required(a, tag, "name", text)) {
                role.roleFunction = CodeOfText(&S::RoleFunctionText, 1, 9, text);
                if (role.roleFunction == 0 && text != "OTHER")
                    role.id = text;
            }
            Optional(a, "description", role.description);
            Optional(a, "publicKey", role.publicKey);
            Optional(a, "authority", role.authority);
            header_.roles.push_back(role);
            break;
        }
        case 3: {
            S::Enterprise e;
            Required(a, tag, "id", e.id);
            Required(a, tag, "code", e.code);
            std::string codeType;
            // CAGE gives 2 and whatever other text is present gives 1. Without the attribute the
            // field keeps its initial value.
            if (Optional(a, "codeType", codeType))
                e.codeType = codeType == "CAGE" ? 2 : 1;
            // Each attribute name is paired with the address of its field in the local e, so the
            // loop writes directly into the structure before it is copied into the list. A new
            // optional attribute needs just another pair.
            for (auto [name, field] : {std::pair{"name", &e.name},
                                       {"address1", &e.address1},
                                       {"address2", &e.address2},
                                       {"city", &e.city},
                                       {"stateProvince", &e.stateProvince},
                                       {"country", &e.country},
                                       {"postalCode", &e.postalCode},
                                       {"phone", &e.phone},
                                       {"fax", &e.fax},
                                       {"email", &e.email},
                                       {"url", &e.url}})
                Optional(a, name, *field);
            header_.enterprises.push_back(e);
            break;
        }
        case 4: {
            S::Person p;
            Required(a, tag, "name", p.name);
            Required(a, tag, "enterpriseRef", p.enterpriseRef);
            // roleNameRef takes precedence; roleRef is looked up only when the first is absent,
            // and both end in the same field.
            if (!Optional(a, "roleNameRef", p.roleRef))
                Optional(a, "roleRef", p.roleRef);
            for (auto [name, field] : {std::pair{"title", &p.title},
                                       {"email", &p.email},
                                       {"phone", &p.phone},
                                       {"fax", &p.fax},
                                       {"mailstop", &p.mailstop},
                                       {"publicKey", &p.publicKey}})
                Optional(a, name, *field);
            header_.persons.push_back(p);
            break;
        }
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        // The child elements were stored completely on their start tags, so their end tags need no
        // work. False is returned only when the section's own element closes.
        if (GetElementId(tag) != 1)
            return true;
        CallClient<CIPC2581LogisticHeaderConverterSuspectExcpt>(
            EndConvertingText(tag), [&] { flow_->EndLogisticHeader(Manager(), header_); },
            [&] { header_.Clear(); });
        return false;
    }

private:
    S::LogisticHeader header_;
};

// Unlike the logistic header, the record's own attributes go to the client at the start tag. File
// revisions follow one at a time as each closes, and the end call carries no data.
class CHistoryRecordParser final
    : public CFlowParser<API::IHistoryRecordDataFlow, KIND_HISTORY, HistoryTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        header_.Clear();
        revision_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        switch (GetElementId(tag)) {
        case 1: {
            // The attributes are read before the client hears of the record. If one of them
            // throws, the client never gets a begin call for it.
            try {
                Required(a, tag, "number", header_.number);
                Required(a, tag, "origination", header_.origination, StringToDateTime);
                Required(a, tag, "lastChange", header_.lastChange, StringToDateTime);
                // Two spellings feed one field. If neither is present, the gap is reported once,
                // under the name software.
                if (!Optional(a, "software", header_.software) && !Optional(a, "toolRef", header_.software))
                    ReportMissingAttribute("software", this, tag);
                Optional(a, "externalConfigurationEntryPoint", header_.externalConfigurationEntryPoint);
            } catch (...) {
                // Raised before the exception leaves, because the caller gets no return value on
                // this path. Clearing header_ keeps a half-read record from being used.
                ++skipDepth_;
                header_.Clear();
                throw;
            }
            return ClientAnswer<CIPC2581HistoryRecordConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { return flow_->BeginHistoryRecord(Manager(), header_); },
                [&] { header_.Clear(); });
        }
        case 2:
            // Starts from an empty revision; otherwise the package and certifications of an
            // earlier one could be carried over.
            revision_.Clear();
            Required(a, tag, "fileRevisionId", revision_.fileRevisionId);
            Required(a, tag, "comment", revision_.comment);
            Optional(a, "label", revision_.label);
            break;
        case 3: {
            // A revision holds a single package, so its attributes are written straight into
            // revision_ and nothing has to be added at the package's end tag.
            S::SoftwarePackage& package = revision_.softwarePackage;
            Required(a, tag, "name", package.name);
            Required(a, tag, "vendor", package.vendor);
            Required(a, tag, "revision", package.revision);
            Optional(a, "model", package.model);
            break;
        }
        case 4: {
            S::Certification c;
            if (Required(a, tag, "certificationStatus", text))
                c.certificationStatus = CodeOfText(&S::CertificationStatusText, 1, 4, text);
            if (Optional(a, "certificationCategory", text)) {
                // The lookup runs first and the two special spellings then replace its result, so
                // MULTIBOARDPARTLIST ends as 17 and SINGLEBOARDPARTLIST as 20 whatever the lookup
                // returned.
                c.certificationCategory = CodeOfText(&S::CertificationCategoryText, 1, 22, text);
                // The two part-list categories as files without the schema's "S" spell them.
                if (text == "MULTIBOARDPARTLIST")
                    c.certificationCategory = 17;
                else if (text == "SINGLEBOARDPARTLIST")
                    c.certificationCategory = 20;
            }
            // Certifications are appended to the package of the revision being read, in file
            // order, and reach the client together with that revision.
            revision_.softwarePackage.certifications.push_back(c);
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
            CallClient<CIPC2581HistoryRecordConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndHistoryRecord(Manager()); },
                [&] { header_.Clear(); });
            return false;
        case 2: {
            // Sent at the end tag because the nested package and its certifications have been read
            // by then. The result is not looked at here: the method returns true either way.
            ClientAgrees<CIPC2581HistoryRecordConverterSuspectExcpt>(
                ConvertingText(tag), [&] { return flow_->AddFileRevision(Manager(), revision_); },
                [&] { revision_.Clear(); });
            // Clears once more on the ordinary path, without depending on when the callback passed
            // above is run.
            revision_.Clear();
            break;
        }
        default:
            break;
        }
        return true;
    }

private:
    S::HistoryRecordHeader header_;
    S::FileRevision revision_;
};

// One class for both places a change record stands; exactly one of the two flows is set.
class CChangeRecParser final : public CIPC2581ElementParser {
public:
    // Pass exactly one non-null flow. cad_ is tested first in both client calls, and history_ is
    // used without a test when cad_ is null.
    CChangeRecParser(CIPC2581ImportImpl* reader, API::ICADDataFlow* cad, API::IHistoryRecordDataFlow* history)
        : CIPC2581ElementParser(reader), cad_(cad), history_(history) {}

    // Kind and tag lookup are supplied here because CFlowParser is bound to one flow type, while
    // this class serves two.
    int GetParserKind() const override { return KIND_CHANGE_REC; }
    int GetElementId(const std::string& tag) const override { return GetTagId(ChangeRecTags(), tag); }
    void Reset() override {
        CIPC2581ElementParser::Reset();
        change_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        // Approvals are nested in an open change record. They are only collected here and become
        // visible to the client in EndChangeRec.
        if (GetElementId(tag) == 2) {
            S::Approval approval;
            Required(a, tag, "datetime", approval.datetime, StringToDateTime);
            Required(a, tag, "personRef", approval.personRef);
            change_.approvals.push_back(approval);
            return true;
        }
        try {
            // Removes the approvals of the preceding record, which would otherwise be appended to
            // and delivered again.
            change_.Clear();
            Required(a, tag, "datetime", change_.datetime, StringToDateTime);
            Required(a, tag, "personRef", change_.personRef);
            Required(a, tag, "application", change_.application);
            Required(a, tag, "change", change_.change);
        } catch (...) {
            // As in the history record, the counter is raised before the exception is passed on,
            // and the client has not yet been told of this record.
            ++skipDepth_;
            throw;
        }
        // Stays true unless the client call gets as far as assigning its own answer.
        bool answer = true;
        CallClient<CIPC2581ChangeRecFinishConverterSuspectExcpt>(
            StartConvertingText(tag),
            [&] {
                // At this point change_ holds the attributes but no approvals; the client gets the
                // same structure again, with the approvals filled in, when the element closes.
                answer = cad_ ? cad_->BeginChangeRec(Manager(), change_)
                              : history_->BeginChangeRec(Manager(), change_);
            },
            [&] { change_.Clear(); });
        return answer;
    }

    bool OnEndElement(const std::string& tag) override {
        if (GetElementId(tag) != 1)
            return true;
        CallClient<CIPC2581ChangeRecFinishConverterSuspectExcpt>(
            EndConvertingText(tag),
            [&] {
                if (cad_)
                    cad_->EndChangeRec(Manager(), change_);
                else
                    history_->EndChangeRec(Manager(), change_);
            },
            [&] { change_.Clear(); });
        return false;
    }

private:
    API::ICADDataFlow* cad_;
    API::IHistoryRecordDataFlow* history_;
    S::ChangeRec change_;
};

// The client decides by its flow whether the section is read: a null flow gives no parser. The
// other three factories follow the same rule.
CIPC2581ElementParser* createLogisticParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    API::ILogisticDataFlow* flow = rootFlow->GetLogisticDataFlow(reader);
    return flow ? new CLogisticInfoParser(reader, flow) : nullptr;
}
CIPC2581ElementParser* createHistoryParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    API::IHistoryRecordDataFlow* flow = rootFlow->GetHistoryRecordDataFlow(reader);
    return flow ? new CHistoryRecordParser(reader, flow) : nullptr;
}
// The two change record factories differ just in which flow they ask for and which constructor
// argument they leave null.
CIPC2581ElementParser* createChangeRecCAD(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    API::ICADDataFlow* flow = rootFlow->GetCADDataFlow(reader);
    return flow ? new CChangeRecParser(reader, flow, nullptr) : nullptr;
}
CIPC2581ElementParser* createChangeRecHistory(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    API::IHistoryRecordDataFlow* flow = rootFlow->GetHistoryRecordDataFlow(reader);
    return flow ? new CChangeRecParser(reader, nullptr, flow) : nullptr;
}

} // namespace

// The factories are local to this file, and these objects are how they are reached from outside.
// Change records have two, because the place of the element in the document decides which flow
// receives it.
const CElementParserCreator kLogisticInfoParserCreator(&createLogisticParser);
const CElementParserCreator kHistoryRecordParserCreator(&createHistoryParser);
const CElementParserCreator kChangeRecCADParserCreator(&createChangeRecCAD);
const CElementParserCreator kChangeRecHistoryParserCreator(&createChangeRecHistory);

} // namespace IPC2581ImportModule
