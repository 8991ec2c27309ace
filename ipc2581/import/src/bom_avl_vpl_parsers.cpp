// The bill of materials, the approved vendor list and the vendor part lists of a step.

#include "creators.h"
#include "readers.h"

#include "ipc2581/enum_texts.h"

namespace IPC2581ImportModule {

// Maps the tags of a BOM to the ids that CBOMParser switches on. The negative entry is the element
// the parser itself stands for: Bom is listed as -1, handled as case 1, and its end tag finishes
// the parser. The table is a function-local static, so it is built once, at the first call.
const TagTable& BOMTags() {
    static const TagTable table{
        {"Bom", -1},      {"BomHeader", 2}, {"BomItem", 3},     {"RefDes", 4},         {"Characteristics", 5},
        {"Tuning", 6},    {"Firmware", 7},  {"File", 8},        {"CachedFirmware", 9}, {"FirmwareRef", 10},
        {"Measured", 11}, {"Ranged", 12},   {"Enumerated", 13}, {"Textual", 14},       {"StepRef", 15}};
    return table;
}

// CAvlParser switches on these ids as bare numbers, so renumbering an entry here means changing
// its cases in both OnStartElement and OnEndElement.
const TagTable& AvlTags() {
    static const TagTable table{{"Avl", -1},    {"AvlHeader", 2}, {"AvlItem", 3},
                                {"AvlVmpn", 4}, {"AvlMpn", 5},    {"AvlVendor", 6}};
    return table;
}

// Two entries are negative because VplPackage and VplComponent are both elements that CVplParser
// finishes on: it returns false at the end tag of either. CadVmpn is plain content inside a
// component.
const TagTable& VplTags() {
    static const TagTable table{{"VplPackage", -1}, {"VplComponent", -2}, {"CadVmpn", 3}};
    return table;
}

namespace {

// The values count up from 1 without gaps and must stay equal to the ids in BOMTags: MEASURED, for
// example, comes out as 11, the id listed for "Measured". A new element therefore goes at the end
// of both, or shifts both.
enum BomElement {
    BOM = 1,
    BOM_HEADER,
    BOM_ITEM,
    REF_DES,
    CHARACTERISTICS,
    TUNING,
    FIRMWARE,
    FILE_,
    CACHED_FIRMWARE,
    FIRMWARE_REF,
    MEASURED,
    RANGED,
    ENUMERATED,
    TEXTUAL,
    STEP_REF
};

// Turns a category text into its number, with 1 and 4 as the bounds of the codes considered.
// BomItem and Characteristics share it, so their categories use the same numbering.
int bomCategory(const std::string& text) {
    return CodeOfText(&S::BomCategoryText, 1, 4, text);
}

// Reads the listed optional texts and numbers; false when none of them was there.
bool readOptional(const AttributeTable& a, std::initializer_list<std::pair<const char*, std::string*>> texts,
                  std::initializer_list<std::pair<const char*, double*>> numbers) {
    bool any = false;
    // The call stands to the left of ||, so it runs even after an earlier attribute was found.
    // Written as any || Optional(...), the first hit would short-circuit the rest: a
    // definitionSource would leave the characteristic name after it unread.
    for (auto [name, field] : texts)
        any = CIPC2581ElementParser::Optional(a, name, *field) || any;
    for (auto [name, field] : numbers)
        any = CIPC2581ElementParser::Optional(a, name, *field, StringToDouble) || any;
    return any;
}

// Gathers a Bom in member records that are filled over several callbacks. The client sees
// BeginBOM, then for each item BeginBomItem, its reference designators and characteristics as they
// close, and EndBomItem, with EndBOM last. RefDes and Characteristics are sent at their end tags,
// because only then are their children in the record.
class CBOMParser final : public CFlowParser<API::IBOMDataFlow, KIND_BOM, BOMTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        header_.Clear();
        item_.Clear();
        refDes_.Clear();
        firmware_.Clear();
        characteristics_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        switch (GetElementId(tag)) {
        case BOM:
            // Cleared here and not at BomHeader: the header's attributes are added to the same
            // record, and clearing it there would lose the name just read.
            header_.Clear();
            Required(a, tag, "name", header_.name);
            break;
        case BOM_HEADER: {
            try {
                Required(a, tag, "assembly", header_.assembly);
                Required(a, tag, "revision", header_.revision);
                // The step is named by the header's StepRef children; an attribute is read too.
                Optional(a, "stepListRef", header_.stepRef);
                Optional(a, "affecting", header_.affecting, StringToBool);
            } catch (...) {
                // The element is already open when one of its attributes fails, so one more level
                // is skipped: its children and its end tag then pass unhandled. The exception
                // still travels on to the caller.
                ++skipDepth_;
                throw;
            }
            // Set only after the attributes were read, so StepRef is accepted just while a good
            // header is open. Resetting headerSent_ lets sendHeader call BeginBOM for this header.
            inHeader_ = true;
            headerSent_ = false;
            break;
        }
        case BOM_ITEM: {
            // No item may reach the client before BeginBOM or after a refusal. Usually the
            // header's end tag has already sent it and this returns the stored answer; a Bom that
            // starts straight with items gets its BeginBOM here.
            if (!sendHeader())
                return false;
            item_.Clear();
            try {
                Required(a, tag, "OEMDesignNumberRef", item_.OEMDesignNumberRef);
                // The AVL follows the BOM in the file.
                DeferReference(*this, &RunTables::avlItems, "AVL item", item_.OEMDesignNumberRef,
                               "BomItem of BOM " + header_.name);
                Required(a, tag, "quantity", item_.quantity, StringToDouble);
                Required(a, tag, "numberIO", item_.numberIO, StringToInt);
                if (Required(a, tag, "category", text))
                    item_.category = bomCategory(text);
                Optional(a, "internalPartNumber", item_.internalPartNumber);
                Optional(a, "description", item_.description);
                Optional(a, "packageRef", item_.packageRef);
            } catch (...) {
                ++skipDepth_;
                throw;
            }
            // The client gets the item with its attributes only. RefDes and Characteristics
            // children follow as calls of their own, so a client has to keep the item open until
            // EndBomItem.
            CallClient<CIPC2581BomConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { flow_->BeginBomItem(Manager(), item_); },
                [&] { item_.Clear(); });
            break;
        }
        case REF_DES:
            // Tunings and firmware are appended to this record by the child elements, so it must
            // start empty or those of the previous designator would be sent again.
            refDes_.Clear();
            Required(a, tag, "name", refDes_.name);
            // The components follow the BOM in the file.
            DeferReference(*this, &RunTables::components, "component", refDes_.name, "BOM " + header_.name);
            Optional(a, "populate", refDes_.populate, StringToBool);
            break;
        case CHARACTERISTICS:
            characteristics_.Clear();
            if (Required(a, tag, "category", text))
                characteristics_.category = bomCategory(text);
            break;
        case TUNING: {
            S::Tuning tuning;
            Required(a, tag, "value", tuning.value);
            Optional(a, "comments", tuning.comments);
            // A tuning is complete with its attributes and goes straight into the open RefDes.
            // Firmware waits in firmware_ until its end tag, because its file name, checksum and
            // data come from child elements.
            refDes_.tunings.push_back(tuning);
            break;
        }
        case FIRMWARE:
            firmware_.Clear();
            Required(a, tag, "progName", firmware_.progName);
            Required(a, tag, "progVersion", firmware_.progVersion);
            break;
        case FILE_:
            Required(a, tag, "name", firmware_.fileName);
            Required(a, tag, "crc", firmware_.crc);
            break;
        case CACHED_FIRMWARE:
            firmware_.firmwareGroup.hexEncodedBinary = ReadCachedFirmware(*this, a)->hexEncodedBinary;
            break;
        case FIRMWARE_REF:
            // A resolved reference copies the whole dictionary entry into the firmware. Without
            // one, only a run outside Import mode keeps the bare id, since there the dictionary
            // need not have been collected and the client can still look the name up itself.
            if (const S::FirmwareGroup* entry = ReadFirmwareRef(*this, a))
                firmware_.firmwareGroup = *entry;
            else if (!IsImportMode())
                Optional(a, "id", firmware_.firmwareGroup.firmwareRef);
            break;
        case MEASURED: {
            S::Measured m;
            // The record is kept only when at least one listed attribute was there: a Measured
            // with just a unit is added, one without any of them is dropped. Ranged, Enumerated
            // and Textual follow the same rule.
            if (readOptional(a,
                             {{"definitionSource", &m.definitionSource},
                              {"measuredCharacteristicName", &m.measuredCharacteristicName},
                              {"engineeringUnitOfMeasure", &m.engineeringUnitOfMeasure}},
                             {{"measuredCharacteristicValue", &m.measuredCharacteristicValue},
                              {"engineeringNegativeTolerance", &m.engineeringNegativeTolerance},
                              {"engineeringPositiveTolerance", &m.engineeringPositiveTolerance}}))
                characteristics_.measured.push_back(m);
            break;
        }
        case RANGED: {
            S::Ranged r;
            if (readOptional(a,
                             {{"definitionSource", &r.definitionSource},
                              {"rangedCharacteristicName", &r.rangedCharacteristicName},
                              {"engineeringUnitOfMeasure", &r.engineeringUnitOfMeasure}},
                             {{"rangedCharacteristicLowerValue", &r.rangedCharacteristicLowerValue},
                              {"rangedCharacteristicUpperValue", &r.rangedCharacteristicUpperValue},
                              {"engineeringNegativeTolerance", &r.engineeringNegativeTolerance},
                              {"engineeringPositiveTolerance", &r.engineeringPositiveTolerance}}))
                characteristics_.ranged.push_back(r);
            break;
        }
        case ENUMERATED: {
            S::Enumerated e;
            if (readOptional(
                    a, {{"definitionSource", &e.definitionSource}, {"enumeratedCharacteristicName", &e.name}},
                    {{"enumeratedCharacteristicValue", &e.value}}))
                characteristics_.enumerated.push_back(e);
            break;
        }
        case STEP_REF:
            // Outside the header a StepRef is ignored. Inside it, the child's name replaces a
            // value taken from the stepListRef attribute, because the children are read after the
            // header's own attributes.
            if (inHeader_)
                Required(a, tag, "name", header_.stepRef);
            break;
        case TEXTUAL: {
            S::Textual t;
            if (readOptional(
                    a, {{"definitionSource", &t.definitionSource}, {"textualCharacteristicName", &t.name}},
                    {{"textualCharacteristicValue", &t.value}}))
                characteristics_.textual.push_back(t);
            break;
        }
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        switch (GetElementId(tag)) {
        case BOM:
            // A Bom with neither header nor items gets its BeginBOM here, so that EndBOM has a
            // beginning to match. When the client refused the BOM, EndBOM is left out as well.
            if (!sendHeader())
                return false;
            CallClient<CIPC2581BomConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndBOM(Manager(), header_); }, [&] { header_.Clear(); });
            // Returning false at the parser's own end tag marks the element as finished; the end
            // tags of inner elements return true and parsing goes on.
            return false;
        case BOM_HEADER:
            inHeader_ = false;
            // A refused BOM: the rest of the element passes without reaching the client.
            if (!sendHeader())
                ++skipDepth_;
            break;
        case BOM_ITEM: {
            // The item is handed over a second time as its start tag filled it, since the children
            // are kept in their own records and not added to it.
            ClientAgrees<CIPC2581BomConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { return flow_->EndBomItem(Manager(), item_); },
                [&] { item_.Clear(); });
            item_.Clear();
            break;
        }
        case REF_DES: {
            ClientAgrees<CIPC2581BomConverterSuspectExcpt>(
                ConvertingText(tag), [&] { return flow_->AddRefDes(Manager(), refDes_); },
                [&] { refDes_.Clear(); });
            refDes_.Clear();
            break;
        }
        case CHARACTERISTICS: {
            ClientAgrees<CIPC2581BomConverterSuspectExcpt>(
                ConvertingText(tag), [&] { return flow_->AddCharacteristics(Manager(), characteristics_); },
                [&] { characteristics_.Clear(); });
            characteristics_.Clear();
            break;
        }
        case FIRMWARE:
            // The firmware is copied into the RefDes, which goes to the client at its own, later
            // end tag. Clearing afterwards keeps the file name and data out of the next Firmware
            // of the same RefDes.
            refDes_.firmware.push_back(firmware_);
            firmware_.Clear();
            break;
        default:
            break;
        }
        return true;
    }

private:
    // BeginBOM goes out once the header is complete: its step reference is a child element.
    bool sendHeader() {
        // Called from the header's end, from every item's start and from the end of the Bom. The
        // first call asks the client; later ones repeat the stored answer, so a refusal holds for
        // the whole BOM.
        if (headerSent_)
            return headerAnswer_;
        // Both flags are set before the client is called. If BeginBOM throws, it still counts as
        // sent and the answer stays true, so a later call neither repeats it nor takes the failure
        // for a refusal.
        headerSent_ = true;
        headerAnswer_ = true;
        CallClient<CIPC2581BomConverterSuspectExcpt>(
            StartConvertingText("BomHeader"), [&] { headerAnswer_ = flow_->BeginBOM(Manager(), header_); },
            [&] { header_.Clear(); });
        return headerAnswer_;
    }

    S::BOMHeader header_;
    S::BOMItemHeader item_;
    S::RefDes refDes_;
    S::RefDesFirmware firmware_;
    S::Characteristics characteristics_;
    bool inHeader_ = false;
    bool headerSent_ = false;
    bool headerAnswer_ = true;
};

// Reads the vendor list into avl_, which serves two purposes: its header part lasts for the whole
// list, while the item part is refilled for each AvlItem. Vendor parts are built in vmpn_ and
// appended to the item when AvlVmpn closes, so AddAvlItem delivers an item complete with its
// parts.
class CAvlParser final : public CFlowParser<API::IAvlDataFlow, KIND_AVL, AvlTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        avl_.Clear(true);
        vmpn_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        S::AvlHeader& header = avl_.header;
        switch (GetElementId(tag)) {
        case 1:
            Required(a, tag, "name", header.name);
            break;
        case 2: {
            try {
                Required(a, tag, "title", header.title);
                Required(a, tag, "source", header.source);
                Required(a, tag, "author", header.author);
                Required(a, tag, "datetime", header.datetime, StringToDateTime);
                Required(a, tag, "version", header.version, StringToInt);
                Optional(a, "comment", header.comment);
                if (Optional(a, "modRef", text))
                    header.modeRef = FunctionModeCode(text);
            } catch (...) {
                ++skipDepth_;
                throw;
            }
            bool answer = true;
            // BeginAvl can go out at the start tag because the header consists of attributes
            // alone, unlike the BOM header, which has to wait for a child element.
            CallClient<CIPC2581AvlConverterSuspectExcpt>(StartConvertingText(tag),
                                                         [&] { answer = flow_->BeginAvl(Manager(), avl_); });
            // Two levels are skipped: the AvlHeader, which is still open at this point, and the
            // Avl around it. CBOMParser adds just one for a refusal, as it does so when its header
            // is already closing.
            if (!answer)
                skipDepth_ += 2;
            break;
        }
        case 3:
            Required(a, tag, "OEMDesignNumber", avl_.OEMDesignNumber);
            // Records the design number in the run's table. The BomItem elements came earlier in
            // the file and deferred their references to this table, so an item not added here
            // would leave them unresolved.
            Reader()->Tables().avlItems.Add(avl_.OEMDesignNumber);
            break;
        case 4:
            vmpn_.Clear();
            // Stored as 1 for true and 2 for false, so a plain truth test on the field would take
            // both for yes. The same coding is used for chosen, and in the CadVmpn of a vendor
            // part list.
            if (Required(a, tag, "qualified", text))
                vmpn_.qualified = StringToBool(text) ? 1 : 2;
            if (Required(a, tag, "chosen", text))
                vmpn_.chosen = StringToBool(text) ? 1 : 2;
            Optional(a, "evplVendor", vmpn_.evplVendor);
            Optional(a, "evplMpn", vmpn_.evplMpn);
            break;
        case 5:
            // AvlMpn and AvlVendor have no record of their own: their attributes go into the vmpn_
            // opened by the enclosing AvlVmpn, which is appended to the item at its end tag.
            Required(a, tag, "name", vmpn_.mpnName);
            Optional(a, "rank", vmpn_.rank, StringToInt);
            Optional(a, "cost", vmpn_.cost, StringToDouble);
            if (Optional(a, "moistureSensitivity", text))
                vmpn_.moistureSensitivity = CodeOfText(&S::MoistureSensitivityText, 1, 8, text);
            Optional(a, "availability", vmpn_.availability, StringToBool);
            Optional(a, "other", vmpn_.other);
            break;
        case 6:
            Required(a, tag, "enterpriseRef", vmpn_.enterpriseRef);
            break;
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        switch (GetElementId(tag)) {
        case 1:
            CallClient<CIPC2581AvlConverterSuspectExcpt>(EndConvertingText(tag),
                                                         [&] { flow_->EndAvl(Manager(), avl_); });
            return false;
        case 3: {
            ClientAgrees<CIPC2581AvlConverterSuspectExcpt>(
                ConvertingText(tag), [&] { return flow_->AddAvlItem(Manager(), avl_); },
                [&] { avl_.Clear(true); });
            // Passes false, where Reset and the failure path pass true, because the header in avl_
            // is still needed: it goes out again with each further item and with EndAvl.
            avl_.Clear(false);
            break;
        }
        case 4:
            avl_.vmpns.push_back(vmpn_);
            vmpn_.Clear();
            break;
        default:
            break;
        }
        return true;
    }

private:
    S::AvlItem avl_;
    S::AvlVmpn vmpn_;
};

// Handles either a VplPackage or a VplComponent and finishes at the end tag of whichever it was
// started for. Pins and the outline of a package are read by child parsers and collected in
// ChildFinished; the CadVmpn entries of a component are read here. The client gets the bare
// attributes at the start and the filled record at the end.
class CVplParser final : public CFlowParser<API::IVplDataFlow, KIND_VPL, VplTags> {
public:
    using CFlowParser::CFlowParser;
    // The start handlers do not clear package_ or component_, so Reset must run before the parser
    // takes another element. Otherwise pins and CadVmpn entries would pile up from one to the
    // next.
    void Reset() override {
        CIPC2581ElementParser::Reset();
        package_.Clear();
        component_.Clear();
        current_ = 0;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        // Remembers which element is open, because ChildFinished is not given a tag and has to
        // know whether the finished child sits directly in the package.
        current_ = GetElementId(tag);
        switch (current_) {
        case 1: {
            Required(a, tag, "name", package_.name);
            if (Required(a, tag, "type", text))
                package_.type = CodeOfText(&S::PackageTypeText, 1, 48, text);
            Optional(a, "pinOne", package_.pinOne);
            Optional(a, "height", package_.height, StringToDouble);
            // The client's answer is returned directly: a refusal at the start tag turns down the
            // whole package. The component below is handled the same way.
            return ClientAnswer<CIPC2581VplConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { return flow_->BeginVplPackage(Manager(), package_); },
                [&] { package_.Clear(); });
        }
        case 2: {
            Required(a, tag, "componentRef", component_.componentRef);
            Required(a, tag, "bomItemRef", component_.bomItemRef);
            Optional(a, "vplPackageRef", component_.vplPackageRef);
            return ClientAnswer<CIPC2581VplConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { return flow_->BeginVplComponent(Manager(), component_); },
                [&] { component_.Clear(); });
        }
        case 3: {
            S::CadVmpn vmpn;
            Required(a, tag, "cadMpn", vmpn.cadMpn);
            Required(a, tag, "cadAvlVendor", vmpn.cadAvlVendor);
            Optional(a, "cadVplMpn", vmpn.cadVplMpn);
            Optional(a, "cadVplVendor", vmpn.cadVplVendor);
            if (Optional(a, "qualify", text))
                vmpn.qualify = StringToBool(text) ? 1 : 2;
            if (Optional(a, "chosen", text))
                vmpn.chosen = StringToBool(text) ? 1 : 2;
            // The entry is complete with its attributes, so it is appended at once and reaches the
            // client with EndVplComponent; the component passed to BeginVplComponent does not have
            // it yet.
            component_.cadVmpns.push_back(vmpn);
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
            CallClient<CIPC2581VplConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndVplPackage(Manager(), package_); },
                [&] { package_.Clear(); });
            return false;
        case 2:
            CallClient<CIPC2581VplConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndVplComponent(Manager(), component_); },
                [&] { component_.Clear(); });
            return false;
        case 3:
            // CadVmpn sits inside a component, so closing it makes the component, id 2, the open
            // element again.
            current_ = 2;
            break;
        default:
            break;
        }
        return true;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        // Only a package takes data from child parsers. Children that finish while a component is
        // open are passed over without being an error.
        if (current_ != 1)
            return true;
        if (child->GetParserKind() == KIND_PIN) {
            // The pin is taken out of the child parser and then released into the package's list,
            // which holds plain pointers. A child that yields no pin is reported and the package
            // goes on without it.
            if (std::unique_ptr<S::Pin> pin = TakeChildPin(child))
                package_.pins.push_back(pin.release());
            else
                Raise(CIPC2581VplParserErrorExcpt("Missing VplPackage Pin data - ignored"));
            return true;
        }
        if (child->GetParserKind() == KIND_GEOMETRY) {
            std::unique_ptr<S::Shape> shape = TakeChildShape(child);
            if (!shape) {
                Raise(CIPC2581VplParserErrorExcpt("Missing VplPackage Outline geometry"));
                return true;
            }
            // A shape of another type only causes a warning and is still stored as the outline, so
            // a client must not count on the outline being a simple shape.
            if (shape->GetShapeType() != S::Shape::SHAPE_SIMPLE)
                CIPC2581VplParserWarningExcpt("Incorrect VplPackage Outline geometry type").Handle(Handler());
            package_.outline = shape.release();
        }
        return true;
    }

private:
    S::VplPackage package_;
    S::VplComponent component_;
    int current_ = 0;
};

// Asks the client for its flow first: a null answer means no parser is made, and the element is
// skipped. The AVL and VPL factories work the same way.
CIPC2581ElementParser* createBOMParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    API::IBOMDataFlow* flow = rootFlow->GetBOMDataFlow(reader);
    return flow ? new CBOMParser(reader, flow) : nullptr;
}
CIPC2581ElementParser* createAvlParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    API::IAvlDataFlow* flow = rootFlow->GetAvlDataFlow(reader);
    return flow ? new CAvlParser(reader, flow) : nullptr;
}
// The VPL flow hangs below the CAD and step flows, so a client that gives null for either of them
// gets no vendor part lists, even if it implements IVplDataFlow.
CIPC2581ElementParser* createVplParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* rootFlow) {
    API::ICADDataFlow* cad = rootFlow->GetCADDataFlow(reader);
    API::IStepDataFlow* step = cad ? cad->GetStepDataFlow(reader) : nullptr;
    API::IVplDataFlow* flow = step ? step->GetVplDataFlow(reader) : nullptr;
    return flow ? new CVplParser(reader, flow) : nullptr;
}

} // namespace

// The factories are local to this source, so these three objects are the way the rest of the
// reader gets at them. A new parser here needs such an object too, or it is not used.
const CElementParserCreator kBOMParserCreator(&createBOMParser);
const CElementParserCreator kAvlParserCreator(&createAvlParser);
const CElementParserCreator kVplParserCreator(&createVplParser);

} // namespace IPC2581ImportModule
