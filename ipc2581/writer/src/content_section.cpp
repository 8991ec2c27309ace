// The Content and LogisticHeader sections.

#include "export_impl.h"
#include "ipc2581/enum_texts.h"
#include "writer_guards.h"

namespace IPC2581ExportModule {

// Writes the Content element and the LogisticHeader element from the export's settings and the
// client's data flow. Content takes its references from info_ and then lets the dictionary
// managers call the client for their entries, while the logistic header is fetched whole before
// its element is started. The value of format_ decides whether names go out as attributes or text
// and how roles are identified. Missing roles, enterprises or persons are replaced by placeholder
// elements, and the enterprise ids and person names written are also registered with the export
// object.
bool CIPC2581ExportImpl::WriteContent() {
    return GuardedWrite<CContentSuspectErrExcpt>(handler_, writer_, "", [&] {
        writer_.StartTag("Content");
        if (format_ >= FORMAT_REVISION_A)
            writer_.WriteAttribute("roleRef", info_.roleRef);
        bool written = WriteContentRefs();
        if (written)
            written = WriteDictionaries();
        // Reached with written false too, so Content is closed before the failure is passed on.
        writer_.EndTag("Content");
        return written;
    });
}

bool CIPC2581ExportImpl::WriteContentRefs() {
    return GuardedWrite<CContentSuspectErrExcpt>(handler_, writer_, "", [&] {
        writer_.StartTag("FunctionMode");
        writer_.WriteAttribute("mode", S::FunctionModeText(info_.functionMode.mode));
        writer_.WriteUnsignedAttribute("level", static_cast<unsigned>(info_.functionMode.level));
        if (!info_.functionMode.comment.empty())
            writer_.WriteAttribute("comment", info_.functionMode.comment);
        writer_.EndTag("FunctionMode");

        // Revision A and later put the referenced name in an attribute; the older formats put it
        // in the element's text, which is what the next helper does.
        const auto named = [&](const char* element, const std::string& name) {
            writer_.StartTag(element);
            writer_.WriteAttribute("name", name);
            writer_.EndTag(element);
        };
        const auto text = [&](const char* element, const std::string& value) {
            writer_.StartTag(element);
            writer_.WriteText(value);
            writer_.EndTag(element);
        };
        if (format_ >= FORMAT_REVISION_A) {
            for (const std::string& step : info_.stepRefs)
                named("StepRef", step);
            for (const std::string& layer : info_.layerRefs)
                named("LayerRef", layer);
            for (const std::string& bom : info_.bomRefs)
                named("BomRef", bom);
            if (!info_.avlRef.empty())
                named("AvlRef", info_.avlRef);
            // The older layout below must not follow, or the BOM and AVL references would be
            // written twice.
            return;
        }
        if (format_ == FORMAT_1) {
            // This format refers to the steps and layers as whole lists named after the export;
            // WriteSteps puts the same name_ on its StepList, so the two must change together.
            text("StepListRef", name_);
            text("LayerDescRef", name_);
        } else if (format_ == FORMAT_2) {
            for (const std::string& step : info_.stepRefs)
                text("StepRef", step);
            for (const std::string& layer : info_.layerRefs)
                text("LayerRef", layer);
        }
        for (const std::string& bom : info_.bomRefs)
            text("BomRef", bom);
        if (!info_.avlRef.empty())
            text("AvlRef", info_.avlRef);
    });
}

bool CIPC2581ExportImpl::WriteDictionaries() {
    IContentDataFlow* content = nullptr;
    // Without a flow_ the pointer stays null, which is a valid answer: the method then returns
    // true and Content has no dictionaries. A failing client call returns false instead.
    if (!GuardedCall<CContentSuspectErrExcpt>(handler_, DataflowErrorPrefix, [&] {
            if (flow_)
                content = flow_->GetContentDataFlow(Face());
        }))
        return false;
    if (!content)
        return true;
    IpcExchangeErrorHandling::SETranslatorScope scope(handler_);
    // The chain stops at the first dictionary that answers false, and the order of the calls is
    // the order of the elements in the file.
    return standardDictionary_.Run(content) && userDictionary_.Run(content) && fontDictionary_.Run(content) &&
           lineDescDictionary_.Run(content) && colorDictionary_.Run(content) && firmwareDictionary_.Run(content);
}

bool CIPC2581ExportImpl::WriteLogisticHeader() {
    S::LogisticHeader header;
    IpcExchangeErrorHandling::SETranslatorScope scope(handler_);
    // Asked before LogisticHeader is started, so a failing client call leaves no half-written
    // element behind.
    if (!GuardedCall<CLogisticSuspectErrExcpt>(handler_, DataflowErrorPrefix, [&] {
            ILogisticDataFlow* logistic = flow_ ? flow_->GetLogisticDataFlow(Face()) : nullptr;
            // A client that answers false may already have filled part of the header; clearing it
            // makes the placeholders below apply.
            if (logistic && !logistic->GetLogisticHeader(Face(), header))
                header.Clear();
        }))
        return false;

    const bool older = format_ == FORMAT_1 || format_ == FORMAT_2;
    return GuardedWrite<CLogisticSuspectErrExcpt>(handler_, writer_, "", [&] {
        writer_.StartTag("LogisticHeader");
        std::string defaultRole;
        // With no roles, one placeholder is written. In the newer formats its id becomes the
        // default role, so a person without a role refers to UNDEFINED, an element that exists.
        if (header.roles.empty()) {
            writer_.StartTag("Role");
            if (older) {
                writer_.WriteAttribute("name", "OTHER");
            } else {
                writer_.WriteAttribute("id", "UNDEFINED");
                writer_.WriteAttribute("roleFunction", "OTHER");
                defaultRole = "UNDEFINED";
            }
            writer_.EndTag("Role");
        }
        for (const S::Role& role : header.roles) {
            writer_.StartTag("Role");
            if (older) {
                writer_.WriteAttribute("name", S::RoleFunctionText(role.roleFunction));
            } else {
                writer_.WriteAttribute("id", role.id);
                writer_.WriteAttribute("roleFunction", S::RoleFunctionText(role.roleFunction));
                defaultRole = role.id;
            }
            if (!role.description.empty())
                writer_.WriteAttribute("description", role.description);
            if (!role.publicKey.empty())
                writer_.WriteAttribute("publicKey", role.publicKey);
            if (!role.authority.empty())
                writer_.WriteAttribute("authority", role.authority);
            writer_.EndTag("Role");
        }

        // Matches the id of the placeholder enterprise, so a placeholder person refers to an
        // enterprise that is in the file.
        std::string defaultEnterprise = "NONE";
        if (header.enterprises.empty()) {
            writer_.StartTag("Enterprise");
            writer_.WriteAttribute("id", "NONE");
            AddEnterpriseName("NONE");
            writer_.WriteAttribute("code", "NONE");
            writer_.EndTag("Enterprise");
        }
        bool first = true;
        for (const S::Enterprise& e : header.enterprises) {
            const auto optional = [&](const char* attribute, const std::string& value) {
                if (!value.empty())
                    writer_.WriteAttribute(attribute, value);
            };
            writer_.StartTag("Enterprise");
            // The replacement is made once, so the id written, the one registered and the default
            // reference agree when the client gave none.
            const std::string id = e.id.empty() ? "NONE" : e.id;
            writer_.WriteAttribute("id", id);
            AddEnterpriseName(id);
            // The first enterprise wins: for E1 and E2 with no persons, the placeholder person
            // refers to E1.
            if (first)
                defaultEnterprise = id;
            first = false;
            optional("name", e.name);
            // Written even when empty, as NONE, unlike the optional attributes around it.
            writer_.WriteAttribute("code", e.code.empty() ? "NONE" : e.code);
            // The revision A schema spells the DUNS code type "DUNNS".
            if (e.codeType != 0)
                writer_.WriteAttribute("codeType", e.codeType != 2 && format_ >= FORMAT_REVISION_A
                                                       ? "DUNNS"
                                                       : S::EnterpriseCodeTypeText(e.codeType));
            optional("address1", e.address1);
            optional("address2", e.address2);
            optional("city", e.city);
            optional("stateProvince", e.stateProvince);
            optional("country", e.country);
            optional("postalCode", e.postalCode);
            optional("phone", e.phone);
            optional("fax", e.fax);
            optional("email", e.email);
            optional("url", e.url);
            writer_.EndTag("Enterprise");
        }

        if (header.persons.empty()) {
            writer_.StartTag("Person");
            writer_.WriteAttribute("name", "UNDEFINED");
            writer_.WriteAttribute("enterpriseRef", defaultEnterprise);
            writer_.WriteAttribute("roleRef", defaultRole);
            writer_.EndTag("Person");
            AddPersonName("UNDEFINED");
        }
        for (const S::Person& p : header.persons) {
            const auto optional = [&](const char* attribute, const std::string& value) {
                if (!value.empty())
                    writer_.WriteAttribute(attribute, value);
            };
            // The same text is written and registered, so a nameless person is known as UNDEFINED
            // in both places.
            const std::string name = p.name.empty() ? "UNDEFINED" : p.name;
            writer_.StartTag("Person");
            writer_.WriteAttribute("name", name);
            writer_.WriteAttribute("enterpriseRef", p.enterpriseRef.empty() ? "UNDEFINED" : p.enterpriseRef);
            optional("title", p.title);
            optional("email", p.email);
            optional("phone", p.phone);
            optional("fax", p.fax);
            optional("mailstop", p.mailstop);
            optional("publicKey", p.publicKey);
            writer_.WriteAttribute("roleRef", p.roleRef.empty() ? defaultRole : p.roleRef);
            writer_.EndTag("Person");
            AddPersonName(name);
        }
        writer_.EndTag("LogisticHeader");
    });
}

} // namespace IPC2581ExportModule
