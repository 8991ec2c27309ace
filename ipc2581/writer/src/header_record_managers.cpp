// The managers of the header sections: CAD specs and change records, BOM items with their
// reference designators, AVL items with their vendor part numbers.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"

#include <cmath>

namespace IPC2581ExportModule {

namespace {

// Turns the records a client hands over into the CAD spec, change record, BOM item and AVL item
// elements. A Run method starts the client's callback, and the client calls back the matching Add
// method once per record, which checks it, notes its references for the look-up at the end of the
// document and writes it through the shared writer. BOM items and AVL items run a nested manager
// while they are being written. Enclosing BOM and AVL item elements are opened on the first
// accepted child, so checks must come before the opening.
bool isBomCategory(int category) { return category >= 1 && category <= 4; }
bool isMoistureCode(int code) { return code >= 1 && code <= 8; }

} // namespace

// ---- CAD specs ------------------------------------------------------------------------------------

bool CCADSpecDataFlowManagerImpl::AddSpec(const S::CADHeaderSpec& spec) {
    // A bad outline costs the spec just its outline: the problem becomes a warning and the rest is
    // still written. The check runs before any tag is opened.
    bool withOutline = static_cast<bool>(spec.feature);
    if (withOutline) {
        std::string message;
        if (!ValidateOutline(&*spec.feature, message, Engine())) {
            CCADSpecExportWrnExcpt(message).Handle(Handler());
            withOutline = false;
        }
    }
    return GuardedWrite<CCADSpecSuspectErrExcpt>(Handler(), Writer(), "", [&] {
        CIPC2581XmlWriter& w = Writer();
        const int units = Engine().Units();
        w.StartTag("Spec");
        w.WriteAttribute("name", spec.name);
        w.WriteAttribute("value", spec.value);
        if (!spec.instruction.empty())
            w.WriteAttribute("instruction", spec.instruction);
        w.WriteDoubleAttribute("tolPlus", spec.tolPlus);
        w.WriteDoubleAttribute("tolMinus", spec.tolMinus);
        w.WriteBoolAttribute("global", spec.global);
        if (!spec.comment.empty())
            w.WriteAttribute("comment", spec.comment);
        // Attributes of Spec have to be complete by now, because the child elements start here.
        // The identity transform is left out, as it changes nothing.
        if (!spec.xform.IsIdentityMatrix())
            WriteXform(Engine(), spec.xform);
        // Source and target units are the same, so the client's coordinates are taken to be in the
        // export's units already.
        WriteLocation(Engine(), spec.location, units, units);
        // Validation is switched off because ValidateOutline has passed this shape above.
        if (withOutline)
            WriteShape(Engine(), *spec.feature, units, false);
        // The element is written even when neither of its attributes is.
        w.StartTag("Modification");
        if (!spec.repairInfo.empty())
            w.WriteAttribute("repairInfo", spec.repairInfo);
        // The value has three states: 0 leaves the attribute out, 1 writes true and any other
        // value writes false.
        if (spec.weldsPermitted != 0)
            w.WriteBoolAttribute("weldsPermitted", spec.weldsPermitted == 1);
        w.EndTag("Modification");
        w.EndTag("Spec");
    });
}

bool CCADSpecDataFlowManagerImpl::Run(ICADDataFlow* flow) {
    // The lambda dereferences flow, so it may be run only when the flag passed beside it is true.
    // The other Run methods follow the same pattern.
    return RunClientWrite<CCADSpecSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteSpecs(this); });
}

// ---- Change records -------------------------------------------------------------------------------

bool CChangeRecDataFlowManagerImpl::AddChangeRec(const S::ChangeRec& record) {
    // An unwritable date is a warning and does not stop the record; the attribute is still written
    // from the same value.
    if (!IsWritableDateTime(record.datetime))
        CChangeRecExportWrnExcpt("Invalid DateTime value").Handle(Handler());
    // The person is noted, not looked up, since the check takes place after the whole document is
    // written. The reference is recorded before the write and stays recorded whatever the write's
    // outcome.
    Engine().AddReference(CIPC2581ExportImpl::ReferenceKind::Person, record.personRef, "ChangeRec");
    return GuardedWrite<CChangeRecSuspectErrExcpt>(Handler(), Writer(), "", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("ChangeRec");
        w.WriteDateTimeAttribute("datetime", record.datetime);
        w.WriteAttribute("personRef", record.personRef);
        w.WriteAttribute("application", record.application);
        w.WriteAttribute("change", record.change);
        // Approvals are children of the open ChangeRec, each with its own date warning and its own
        // person reference. An empty list adds no element.
        for (const S::Approval& approval : record.approvals) {
            w.StartTag("Approval");
            if (!IsWritableDateTime(approval.datetime))
                CChangeRecExportWrnExcpt("Invalid DateTime value").Handle(Handler());
            w.WriteDateTimeAttribute("datetime", approval.datetime);
            Engine().AddReference(CIPC2581ExportImpl::ReferenceKind::Person, approval.personRef, "Approval");
            w.WriteAttribute("personRef", approval.personRef);
            w.EndTag("Approval");
        }
        w.EndTag("ChangeRec");
    });
}

// History and CAD share AddChangeRec and differ in the client callback and in the exception type
// under which a failure is reported.
bool CChangeRecDataFlowManagerImpl::RunHistory(IHistoryRecordDataFlow* flow) {
    return RunClientWrite<CHistorySuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteChangeRecs(this); });
}

bool CChangeRecDataFlowManagerImpl::RunCad(ICADDataFlow* flow) {
    return RunClientWrite<CCADSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteChangeRecs(this); });
}

// ---- BOM items ------------------------------------------------------------------------------------

namespace {

// NaN and infinities cannot stand in a BOM's numbers: "true" when every value is finite.
template <class... Values>
bool allFinite(Values... values) {
    // The fold stops at the first value that is not finite: for 1.0, NaN, 2.0 the third is never
    // tested.
    return (std::isfinite(values) && ...);
}

void writeNumberIfSet(CIPC2581XmlWriter& w, const char* name, double value) {
    // Zero stands for "not given", so a real zero is not written either. NaN differs from zero and
    // would pass, which is why the characteristics are run through allFinite first.
    if (value != 0)
        w.WriteDoubleAttribute(name, value);
}

void writeTextIfSet(CIPC2581XmlWriter& w, const char* name, const std::string& value) {
    if (!value.empty())
        w.WriteAttribute(name, value);
}

// One characteristic with a name and a single value (Enumerated, Textual).
template <class Record>
void writeNamedValue(CIPC2581XmlWriter& w, const char* element, const char* prefix, const Record& r) {
    // A record left at its defaults produces no element at all.
    if (r.value == 0 && r.name.empty() && r.definitionSource.empty())
        return;
    w.StartTag(element);
    writeTextIfSet(w, "definitionSource", r.definitionSource);
    // The attribute name is put together from the prefix: "enumerated" gives
    // "enumeratedCharacteristicName". The temporary string lives until the call returns, so its
    // c_str() is valid throughout the call.
    writeTextIfSet(w, (std::string(prefix) + "CharacteristicName").c_str(), r.name);
    writeNumberIfSet(w, (std::string(prefix) + "CharacteristicValue").c_str(), r.value);
    w.EndTag(element);
}

} // namespace

// The BOM's opening is kept as a function and not called here. AddBomItem calls it for the first
// item it accepts, so a BOM whose items are all refused does not get opened by this manager. The
// flow is stored because each item needs it again for its designators and characteristics.
bool CBOMItemDataFlowManagerImpl::Run(IBOMDataFlow* flow, const S::BOMHeader& bom, std::function<void()> openBom) {
    bom_ = bom;
    flow_ = flow;
    openBom_ = std::move(openBom);
    opened_ = false;
    return RunClientWrite<CBOMItemSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteBomItems(this); });
}

bool CBOMItemDataFlowManagerImpl::AddBomItem(const S::BOMItemHeader& item) {
    const std::string who = item.OEMDesignNumberRef + ": ";
    if (!isBomCategory(item.category)) {
        Engine().Raise(CBOMItemExportErrExcpt(who + "Undefined BOM category " + std::to_string(item.category)));
        return false;
    }
    if (!allFinite(item.quantity)) {
        Engine().Raise(CBOMItemExportErrExcpt(who + "The quantity is not a number"));
        return false;
    }
    // The count is cast to unsigned when written; without this test -1 would come out as
    // 4294967295 where unsigned has 32 bits.
    if (item.numberIO < 0) {
        Engine().Raise(CBOMItemExportErrExcpt(who + "Negative numberIO " + std::to_string(item.numberIO)));
        return false;
    }
    // The key is unique across all BOMs of the file, so an item of an earlier BOM also blocks this
    // one.
    if (Engine().IsBomItemDefined(item.OEMDesignNumberRef)) {
        Engine().Raise(CBOMItemExportErrExcpt(item.OEMDesignNumberRef +
                                              " - BomItem with the OEMDesignNumberRef is already defined"));
        return false;
    }
    // All refusals lie above this point, so a rejected item cannot open the BOM. The flag is set
    // after the call and keeps later items from opening it again.
    if (!opened_) {
        if (openBom_)
            openBom_();
        opened_ = true;
    }
    // The key is taken before the element is written, so a second item with the same key is
    // refused even if this write fails. The AVL is written after the BOM, which is why the
    // matching AVL item is noted as a reference and not looked up now.
    Engine().AddBomItemName(item.OEMDesignNumberRef);
    Engine().AddReference(CIPC2581ExportImpl::ReferenceKind::AvlItem, item.OEMDesignNumberRef, "BomItem");
    return GuardedWrite<CBOMItemSuspectErrExcpt>(Handler(), Writer(), "BOM export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("BomItem");
        w.WriteAttribute("OEMDesignNumberRef", item.OEMDesignNumberRef);
        w.WriteDoubleAttribute("quantity", item.quantity);
        w.WriteUnsignedAttribute("numberIO", static_cast<unsigned>(item.numberIO));
        w.WriteAttribute("category", S::BomCategoryText(item.category));
        writeTextIfSet(w, "internalPartNumber", item.internalPartNumber);
        writeTextIfSet(w, "description", item.description);
        writeTextIfSet(w, "packageRef", item.packageRef);

        // The nested manager uses the same writer, so its RefDes elements land inside the open
        // BomItem. It must run after the last attribute of BomItem and before Characteristics is
        // started.
        CBOMItemRefDesDataFlowManagerImpl designators(Engine(), w, designators_);
        bool result = designators.Run(flow_, item, bom_);

        // The schema asks every item for its characteristics; after a failed designator run the
        // client is not asked again and the element carries the item's category alone.
        S::Characteristics characteristics;
        if (result && flow_)
            result = IpcExchangeErrorHandling::RunGuarded<CBOMItemSuspectErrExcpt>(
                Handler(), DataflowErrorPrefix, [&] { flow_->GetCharacteristics(this, item, characteristics); });
        // The client's category counts only when it is between 1 and 4. With an item of category 2
        // and characteristics left at 0, the element carries 2. The item's own category was
        // checked at the top, so the text look-up gets a valid code either way.
        const int category = isBomCategory(characteristics.category) ? characteristics.category : item.category;
        w.StartTag("Characteristics");
        w.WriteAttribute("category", S::BomCategoryText(category));
        // Reports a value that is not finite. When the call returns, the loops below drop that one
        // characteristic and go on with the next.
        const auto refuse = [&](const std::string& name) {
            Engine().Raise(CBOMItemExportErrExcpt(who + name + ": a value is not a number"));
        };
        // The unit of measure is not part of the emptiness test, so a record holding nothing but a
        // unit is skipped. NaN is not equal to 0 and therefore gets past this test to the one for
        // finite values.
        for (const S::Measured& m : characteristics.measured) {
            if (m.measuredCharacteristicValue == 0 && m.engineeringNegativeTolerance == 0 &&
                m.engineeringPositiveTolerance == 0 && m.measuredCharacteristicName.empty() &&
                m.definitionSource.empty())
                continue;
            if (!allFinite(m.measuredCharacteristicValue, m.engineeringNegativeTolerance,
                           m.engineeringPositiveTolerance)) {
                refuse(m.measuredCharacteristicName);
                continue;
            }
            w.StartTag("Measured");
            writeTextIfSet(w, "definitionSource", m.definitionSource);
            writeTextIfSet(w, "measuredCharacteristicName", m.measuredCharacteristicName);
            writeNumberIfSet(w, "measuredCharacteristicValue", m.measuredCharacteristicValue);
            writeTextIfSet(w, "engineeringUnitOfMeasure", m.engineeringUnitOfMeasure);
            writeNumberIfSet(w, "engineeringNegativeTolerance", m.engineeringNegativeTolerance);
            writeNumberIfSet(w, "engineeringPositiveTolerance", m.engineeringPositiveTolerance);
            w.EndTag("Measured");
        }
        // Bounds of zero follow the rule for unset numbers: a range from 0 to 5 is written with
        // its upper value alone.
        for (const S::Ranged& r : characteristics.ranged) {
            if (r.rangedCharacteristicLowerValue == 0 && r.rangedCharacteristicUpperValue == 0 &&
                r.engineeringNegativeTolerance == 0 && r.engineeringPositiveTolerance == 0 &&
                r.rangedCharacteristicName.empty() && r.definitionSource.empty())
                continue;
            if (!allFinite(r.rangedCharacteristicLowerValue, r.rangedCharacteristicUpperValue,
                           r.engineeringNegativeTolerance, r.engineeringPositiveTolerance)) {
                refuse(r.rangedCharacteristicName);
                continue;
            }
            w.StartTag("Ranged");
            writeTextIfSet(w, "definitionSource", r.definitionSource);
            writeTextIfSet(w, "rangedCharacteristicName", r.rangedCharacteristicName);
            writeNumberIfSet(w, "rangedCharacteristicLowerValue", r.rangedCharacteristicLowerValue);
            writeNumberIfSet(w, "rangedCharacteristicUpperValue", r.rangedCharacteristicUpperValue);
            writeTextIfSet(w, "engineeringUnitOfMeasure", r.engineeringUnitOfMeasure);
            writeNumberIfSet(w, "engineeringNegativeTolerance", r.engineeringNegativeTolerance);
            writeNumberIfSet(w, "engineeringPositiveTolerance", r.engineeringPositiveTolerance);
            w.EndTag("Ranged");
        }
        // The finite test comes first here; leaving out empty records is left to writeNamedValue.
        for (const S::Enumerated& e : characteristics.enumerated) {
            if (!allFinite(e.value))
                refuse(e.name);
            else
                writeNamedValue(w, "Enumerated", "enumerated", e);
        }
        for (const S::Textual& t : characteristics.textual) {
            if (!allFinite(t.value))
                refuse(t.name);
            else
                writeNamedValue(w, "Textual", "textual", t);
        }
        w.EndTag("Characteristics");
        w.EndTag("BomItem");
        // The element is closed properly even after a failed designator or characteristics call;
        // the failure leaves through this value.
        return result;
    });
}

bool CBOMItemRefDesDataFlowManagerImpl::Run(IBOMDataFlow* flow, const S::BOMItemHeader& item,
                                            const S::BOMHeader& bom) {
    written_ = false;
    bom_ = bom;
    item_ = item;
    // The client calls AddRefDes from inside this call, so written_ has its final value only
    // afterwards. An item without designators gets a warning, and the result is not changed by it.
    const bool result =
        RunClientWrite<CBOMItemSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteBomItemRefDes(this); });
    if (!written_)
        CBOMItemExportWrnExcpt(item.OEMDesignNumberRef + ": BomItem is empty (missing RefDes)").Handle(Handler());
    return result;
}

bool CBOMItemRefDesDataFlowManagerImpl::AddRefDes(const S::RefDes& d) {
    if (d.name.empty()) {
        Engine().Raise(CBOMItemExportErrExcpt("Missing RefDes value"));
        return false;
    }
    // A repeated designator is reported but still written. The insertion doubles as the test, so
    // the name is registered in the same step.
    if (!designators_.insert(d.name))
        CBOMItemExportWrnExcpt(bom_.name + ": " + d.name + " - the RefDes is listed twice in the BOM")
            .Handle(Handler());
    // The component may be written later in the document, so it is noted with the BOM's name for
    // the final check.
    Engine().AddReference(CIPC2581ExportImpl::ReferenceKind::Component, d.name, "BOM " + bom_.name);
    const bool answer = GuardedWrite<CBOMItemSuspectErrExcpt>(Handler(), Writer(), "BOM export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("RefDes");
        w.WriteAttribute("name", d.name);
        // The attribute appears only when true; its absence stands for false.
        if (d.populate)
            w.WriteBoolAttribute("populate", true);
        for (const S::Tuning& tuning : d.tunings) {
            w.StartTag("Tuning");
            w.WriteAttribute("value", tuning.value);
            writeTextIfSet(w, "comments", tuning.comments);
            w.EndTag("Tuning");
        }
        for (const S::RefDesFirmware& f : d.firmware) {
            w.StartTag("Firmware");
            w.WriteAttribute("progName", f.progName);
            w.WriteAttribute("progVersion", f.progVersion);
            w.StartTag("File");
            w.WriteAttribute("name", f.fileName);
            w.WriteAttribute("crc", f.crc);
            w.EndTag("File");
            const S::FirmwareGroup& group = f.firmwareGroup;
            // An undefined reference is a warning and is written all the same.
            if (!group.firmwareRef.empty() && !IsDictionaryEntryDefined(Engine().FirmwareDictionary().State(), group.firmwareRef))
                CBOMItemExportWrnExcpt("Undefined FirmwareRef: " + group.firmwareRef).Handle(Handler());
            // With neither a reference nor data the warning is followed by a CachedFirmware
            // element whose hexEncodedBinary is empty, so Firmware keeps its child element.
            if (group.firmwareRef.empty() && group.hexEncodedBinary.empty())
                CBOMItemExportWrnExcpt("CachedFirmware is not defined").Handle(Handler());
            // The reference wins when both are given, and the binary is then not written.
            if (!group.firmwareRef.empty()) {
                w.StartTag("FirmwareRef");
                w.WriteAttribute("id", group.firmwareRef);
                w.EndTag("FirmwareRef");
            } else {
                w.StartTag("CachedFirmware");
                w.WriteAttribute("hexEncodedBinary", group.hexEncodedBinary);
                w.EndTag("CachedFirmware");
            }
            w.EndTag("Firmware");
        }
        w.EndTag("RefDes");
    });
    // One successful designator is enough to keep Run from warning; a later failure does not reset
    // the flag.
    if (answer)
        written_ = true;
    return answer;
}

// ---- AVL items ------------------------------------------------------------------------------------

bool CAvlItemDataFlowManagerImpl::Run(IAvlDataFlow* flow) {
    // Stored before the client is called, because AddAvlItem starts a nested run on the same flow.
    flow_ = flow;
    bool result = RunClientWrite<CAvlSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteAvlItems(this); });
    // The placeholder is for a client that succeeded without writing an item. After a failure the
    // result is handed back and nothing is made up.
    if (written_ || !result)
        return result;
    CAvlExportWrnExcpt("Missing required AvlItems - a default one is generated").Handle(Handler());
    return GuardedWrite<CAvlSuspectErrExcpt>(Handler(), Writer(), "", [&] {
        CAvlVmpnDataFlowManagerImpl vmpns(Engine(), Writer());
        vmpns.SetContext(Engine().ExportName());
        bool added = false;
        // The placeholder goes through the same manager as real entries, so the opener writes the
        // enclosing AvlItem, named after the export, once the entry has passed its checks.
        vmpns.SetOpener([&] {
            Writer().StartTag("AvlItem");
            Writer().WriteAttribute("OEMDesignNumber", Engine().ExportName());
        });
        S::AvlVmpn placeholder;
        placeholder.mpnName = "UNDEFINED";
        // This is the first enterprise registered in the export, or "NONE" when there was none. It
        // is noted as a reference like any other.
        placeholder.enterpriseRef = Engine().DefaultEnterprise();
        added = vmpns.AddAvlVmpn(placeholder);
        if (vmpns.Opened())
            Writer().EndTag("AvlItem");
        return added;
    });
}

bool CAvlItemDataFlowManagerImpl::AddAvlItem(const std::string& n) {
    if (n.empty()) {
        Engine().Raise(CAvlItemExportErrExcpt("Missing OEMDesignNumber"));
        return false;
    }
    // The number is claimed before anything is written, so it stays taken even if this item ends
    // without an element.
    if (!items_.insert(n)) {
        Engine().Raise(CAvlItemExportErrExcpt(n + " - AvlItem with the OEMDesignNumber is already defined"));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    CAvlVmpnDataFlowManagerImpl vmpns(Engine(), w);
    // AvlItem is opened by its first accepted AvlVmpn, so an item without one leaves nothing
    // behind. The lambda holds w and n by reference, which works because both outlive vmpns.
    vmpns.SetOpener([&] {
        w.StartTag("AvlItem");
        w.WriteAttribute("OEMDesignNumber", n);
    });
    bool result = false;
    const bool written = GuardedWrite<CAvlSuspectErrExcpt>(Handler(), w, "", [&] {
        // The nested answer is kept apart from the guard's: result says how the client's run went,
        // written how the guarded write went. The end tag depends on Opened, since without a start
        // tag it would close some other element.
        result = vmpns.Run(flow_, n);
        if (vmpns.Opened())
            w.EndTag("AvlItem");
    });
    if (!vmpns.Opened()) {
        Engine().Raise(CAvlItemExportErrExcpt(n + ": Missing AvlVmpn - the AvlItem is not written"));
        return false;
    }
    // Reached only when the element was opened. From here on the default item is not needed, and
    // BOM references to this number can be resolved.
    written_ = true;
    Engine().AddAvlItemName(n);
    return written && result;
}

// The design number serves as context for error texts. opened_ is not reset, so a manager serves a
// single AvlItem, as both callers here arrange by creating a new one.
bool CAvlVmpnDataFlowManagerImpl::Run(IAvlDataFlow* flow, const std::string& oemDesignNumber) {
    SetContext(oemDesignNumber);
    return RunClientWrite<CAvlSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteAvlVmpns(this); });
}

bool CAvlVmpnDataFlowManagerImpl::AddAvlVmpn(const S::AvlVmpn& v) {
    if (v.enterpriseRef.empty()) {
        Engine().Raise(CAvlExportErrExcpt(context_ + ": Missing AvlMpn AvlMmpn vendorRef"));
        return false;
    }
    // Zero means not given and is accepted; the codes run from 1 to 8, so 9 or -1 is refused.
    if (v.moistureSensitivity != 0 && !isMoistureCode(v.moistureSensitivity)) {
        Engine().Raise(CAvlExportErrExcpt(context_ + ": Undefined moistureSensitivity " +
                                          std::to_string(v.moistureSensitivity)));
        return false;
    }
    if (!std::isfinite(v.cost)) {
        Engine().Raise(CAvlExportErrExcpt(context_ + ": The cost is not a number"));
        return false;
    }
    // A missing name is just a warning, and the name attribute is then written empty. The tests
    // above, in contrast, refuse the entry before the AvlItem can be opened for it.
    if (v.mpnName.empty())
        CAvlExportWrnExcpt("Missing AvlMpn name").Handle(Handler());
    if (!opened_) {
        if (opener_)
            opener_();
        opened_ = true;
    }
    // Enterprises are matched by name after the document is complete, so an unknown vendor does
    // not stop this entry.
    Engine().AddReference(CIPC2581ExportImpl::ReferenceKind::Enterprise, v.enterpriseRef, "AvlVendor");
    return GuardedWrite<CAvlSuspectErrExcpt>(Handler(), Writer(), "", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("AvlVmpn");
        writeTextIfSet(w, "evplVendor", v.evplVendor);
        writeTextIfSet(w, "evplMpn", v.evplMpn);
        // Both flags are written in every case, and any value other than 1 comes out as false.
        w.WriteBoolAttribute("qualified", v.qualified == 1);
        w.WriteBoolAttribute("chosen", v.chosen == 1);
        w.StartTag("AvlMpn");
        w.WriteAttribute("name", v.mpnName);
        // Rank and cost appear only when positive; the test on rank also keeps a negative number
        // away from the cast to unsigned.
        if (v.rank > 0)
            w.WriteUnsignedAttribute("rank", static_cast<unsigned>(v.rank));
        if (v.cost > 0)
            w.WriteDoubleAttribute("cost", v.cost);
        if (v.moistureSensitivity != 0)
            w.WriteAttribute("moistureSensitivity", S::MoistureSensitivityText(v.moistureSensitivity));
        if (v.availability)
            w.WriteBoolAttribute("availability", true);
        writeTextIfSet(w, "other", v.other);
        w.EndTag("AvlMpn");
        // The vendor is a sibling of AvlMpn inside AvlVmpn, so AvlMpn must be closed before this
        // element starts.
        w.StartTag("AvlVendor");
        w.WriteAttribute("enterpriseRef", v.enterpriseRef);
        w.EndTag("AvlVendor");
        w.EndTag("AvlVmpn");
    });
}

} // namespace IPC2581ExportModule
