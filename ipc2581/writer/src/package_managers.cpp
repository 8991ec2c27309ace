// The packages of a step (outline, land pattern, silkscreen, assembly drawing, pins) and the
// approved vendor packages and components.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"
#include "ipc2581/shapes.h"

namespace IPC2581ExportModule {

namespace {

// Writes the packages, vendor packages and vendor components of a step from records that a client
// supplies through callbacks. A manager's Run calls the client's flow object, which calls back
// into the Add methods; these refuse a bad record with a raised exception object, and otherwise
// write it or hold it until the client returns. AddPackage runs four further managers, for land
// pattern, silkscreen, assembly drawing and pins, inside the open Package element. Names are
// registered with the shared engine, so a vendor package has to be added before a component that
// refers to it.
constexpr std::string_view PackageFailure = "Package export failure";
// The reason given when the engine writes revision A and the client adds a target or a text to a
// silkscreen or assembly drawing. Outlines and markings are not refused for it.
constexpr const char* RevisionAOnly = "Unsupported begining from RevA";

// A target's transform, location and standard shape.
void writeTarget(CIPC2581ExportImpl& engine, const S::Target& target) {
    CIPC2581XmlWriter& w = engine.Writer();
    w.StartTag("Target");
    // An identity transform changes nothing, so it is left out of the document.
    if (!target.xform.IsIdentityMatrix())
        WriteXform(engine, target.xform);
    WriteLocation(engine, target.location, engine.Units(), engine.Units());
    // A shape without units takes the engine's. This has to come before WriteShape, and because
    // the shape is reached through a pointer the units stay set in it after the call, although
    // target is const.
    if (target.feature->units == S::UNITS_NONE)
        target.feature->units = engine.Units();
    WriteShape(engine, *target.feature, engine.Units(), false);
    w.EndTag("Target");
}

// The checks of a target: a standard shape. "" when it may be written.
std::string checkTarget(CIPC2581ExportImpl& engine, const S::Target& target) {
    if (!target.feature)
        return "Missing geometry";
    // The callers look at the text alone, so a refusal counts only if CheckStandardShape puts a
    // reason into message.
    std::string message;
    CheckStandardShape(*target.feature, engine, message, false);
    return message;
}

// A text of a silkscreen or assembly drawing: written as a user primitive text. "" when it may be.
std::string checkText(CIPC2581ExportImpl& engine, const S::Text& text) {
    S::ShapeText shape(text);
    std::string message;
    ValidateUserShape(shape, message, engine, true);
    return message;
}

// Wraps the text in a ShapeText so that the general WriteShape can write it, the same wrapping
// that checkText validates. The result is that of WriteShape.
bool writeText(CIPC2581ExportImpl& engine, const S::Text& text) {
    S::ShapeText shape(text);
    return WriteShape(engine, shape, engine.Units(), false);
}

// Returns the reason for a refusal, or an empty string. The caller raises it under its own
// exception type, which is how silkscreen and assembly drawing share this check.
std::string checkMarking(CIPC2581ExportImpl& engine, const S::Marking& marking) {
    if (!marking.feature)
        return "Missing geometry";
    std::string message;
    CheckMarkingShape(message, *marking.feature, engine);
    return message;
}

// Checks a pin and completes it in place (name, type); "" when it may be written.
std::string checkPin(CIPC2581ExportImpl& engine, S::Pin& pin, const std::string& package, NameSet& numbers) {
    if (pin.number.empty())
        return "Missing Pin number";
    // A pin without a name takes its number: number "7" is written with name "7" as well. This
    // precedes the geometry checks, whose messages use the name.
    if (pin.name.empty())
        pin.name = pin.number;
    // The set is only read here. The caller adds the number once the pin is accepted, so a pin
    // refused for its geometry can be offered again under the same number.
    if (numbers.count(pin.number))
        return package + "->" + pin.number + " - Pin with the number is already defined";
    // Type 0 counts as not given. writePin writes the type attribute in every case, so it needs a
    // value here, unlike the electrical and mount types, which it omits at 0.
    if (pin.type == 0)
        pin.type = 3;
    if (!pin.feature)
        return package + "->" + pin.name + ": Missing Outline geometry";
    std::string message;
    // Revision A takes a standard shape only, while other revisions take whatever ValidateOutline
    // accepts. Here the bool decides, and the prefix added below keeps the returned text non-empty
    // even if message is empty.
    const bool valid = engine.RevisionA() ? CheckStandardShape(*pin.feature, engine, message, false)
                                          : ValidateOutline(&*pin.feature, message, engine);
    if (!valid)
        return package + "->" + pin.name + ": " + message;
    return std::string();
}

// Expects a pin that checkPin has accepted, since the feature is dereferenced without a test. The
// attributes come first because XML holds them in the start tag, ahead of the child elements.
bool writePin(CIPC2581ExportImpl& engine, const S::Pin& pin) {
    CIPC2581XmlWriter& w = engine.Writer();
    w.StartTag("Pin");
    w.WriteAttribute("number", pin.number);
    w.WriteAttribute("name", pin.name);
    w.WriteAttribute("type", S::PinTypeText(pin.type));
    if (pin.electricalType != 0)
        w.WriteAttribute("electricalType", S::PinElectricalTypeText(pin.electricalType));
    if (pin.mountType != 0)
        w.WriteAttribute("mountType", S::PinMountTypeText(pin.mountType));
    if (!pin.xform.IsIdentityMatrix())
        WriteXform(engine, pin.xform);
    WriteLocation(engine, pin.location, engine.Units(), engine.Units());
    // The result is kept until the end tag is written, so the Pin element is closed even when its
    // shape could not be written.
    const bool written = WriteShape(engine, *pin.feature, engine.Units(), false);
    w.EndTag("Pin");
    return written;
}

// Shared by Package and VplPackage, so a change here alters both elements. Name and type are
// written in every case.
void writePackageAttributes(CIPC2581XmlWriter& w, const S::PackageHeader& p) {
    w.WriteAttribute("name", p.name);
    w.WriteAttribute("type", S::PackageTypeText(p.type));
    if (!p.pinOne.empty())
        w.WriteAttribute("pinOne", p.pinOne);
    // A height of 0 or less counts as not given: 1.2 yields the attribute, 0 yields none.
    if (p.height > 0)
        w.WriteDoubleAttribute("height", p.height);
}

// Opens the enclosing element of a drawing once, before the first item is written.
void openOnce(CIPC2581XmlWriter& w, bool& opened, const char* element) {
    // The flag belongs to the calling manager, whose Run writes the end tag only if it is set. A
    // drawing without items therefore leaves no empty element behind.
    if (!opened)
        w.StartTag(element);
    opened = true;
}

} // namespace

// ---- Packages -------------------------------------------------------------------------------------

bool CPackageDataFlowManagerImpl::Run(IPackageDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    // Kept because AddPackage, called back during WritePackages, asks the same client for the
    // outline and hands the flow on to the nested managers.
    flow_ = flow;
    // The lambda dereferences flow, so the null test is passed along as an argument of its own.
    return RunClientWrite<CPackageSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WritePackages(this); });
}

// Works in stages: check the name, fetch the outline from the client, validate it, register the
// name, then write the element with its nested parts. A refusal in the earlier stages returns
// before anything of the package is written.
bool CPackageDataFlowManagerImpl::AddPackage(const S::PackageHeader& package) {
    if (package.name.empty()) {
        Engine().Raise(CPackageExportErrExcpt("Missing Name"));
        return false;
    }
    if (Engine().IsPackageDefined(package.name)) {
        Engine().Raise(CPackageExportErrExcpt(package.name + " - Package with the name is already defined"));
        return false;
    }
    // An empty shape that the client fills in GetPackageOutline; given records whether it says it
    // did so.
    S::OwnedPtr<S::ShapeSimple> outline(S::ShapeSimple::Create());
    bool given = false;
    if (!GuardedCall<CPackageOutlineSuspectErrExcpt>(Handler(), DataflowErrorPrefix, [&] {
            // Without a stored flow, given stays false and the package is refused for its missing
            // outline, so Run has to come before this method.
            given = flow_ && flow_->GetPackageOutline(Engine().Face(), context_, package, *outline);
        }))
        return false;
    if (!given) {
        Engine().Raise(CPackageOutlineExportErrExcpt(package.name + ": Missing Outline geometry"));
        return false;
    }
    std::string message;
    if (!ValidateOutline(outline.get(), message, Engine())) {
        Engine().Raise(CPackageOutlineExportErrExcpt(package.name + ": " + message));
        return false;
    }
    // Registered only now, so a package refused for its outline can be added again under the same
    // name. Once writing has begun the name stays taken, even if the write fails.
    Engine().AddPackageName(package.name);
    return GuardedWrite<CPackageSuspectErrExcpt>(Handler(), Writer(), PackageFailure, [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("Package");
        writePackageAttributes(w, package);
        // The outline and the four runs below form a chain in which each part is written only if
        // the one before it succeeded. Their order here is the order of the children in the
        // document.
        bool result = WriteShape(Engine(), *outline, Engine().Units(), false);
        // The nested Run methods take the package name before the step name. Both are strings, so
        // swapping them would still compile. Each manager is a temporary, so its state lasts for
        // one package.
        if (result)
            result = CLandPatternDataFlowManagerImpl(Engine(), w).Run(flow_, package.name, context_);
        if (result)
            result = CSilkScreenDataFlowManagerImpl(Engine(), w).Run(flow_, package.name, context_);
        if (result)
            result = CAssemblyDrawingDataFlowManagerImpl(Engine(), w).Run(flow_, package.name, context_);
        if (result)
            result = CPackagePinDataFlowManagerImpl(Engine(), w).Run(flow_, package.name, context_);
        // Reached whether or not a part failed, which keeps start and end tags paired; the failure
        // is passed on through result.
        w.EndTag("Package");
        return result;
    });
}

bool CPackagePinDataFlowManagerImpl::Run(IPackageDataFlow* flow, const std::string& packageName,
                                         const std::string& stepName) {
    // SetContext takes the step first, the reverse of this method's parameters. The set of pin
    // numbers is not cleared here: it starts empty because AddPackage creates a new manager for
    // each package.
    SetContext(stepName, packageName);
    return RunClientWrite<CPackagePinSuspectErrExcpt>(Engine(), flow != nullptr,
                                                      [&] { flow->WritePackagePins(this); });
}

// The pin is not const because checkPin may fill in its name and type, which the client then sees
// in its own record.
bool CPackagePinDataFlowManagerImpl::AddPin(S::Pin& pin) {
    const std::string message = checkPin(Engine(), pin, parent_, numbers_);
    if (!message.empty()) {
        Engine().Raise(CPackagePinExportErrExcpt(message));
        return false;
    }
    // Added before the write, so the number stays taken even if writing the pin fails.
    numbers_.insert(pin.number);
    return GuardedWrite<CPackagePinSuspectErrExcpt>(Handler(), Writer(), PackageFailure,
                                                    [&] { return writePin(Engine(), pin); });
}

// ---- Land patterns --------------------------------------------------------------------------------

bool CLandPatternDataFlowManagerImpl::Run(IPackageDataFlow* flow, const std::string& packageName,
                                          const std::string& stepName) {
    // Pads are written as they arrive, while targets are gathered and written after the client
    // returns. The client may mix the two freely and the document still has the pads first.
    SetContext(stepName, packageName);
    opened_ = false;
    targets_.clear();
    // No client means nothing to write, which counts as success, so AddPackage goes on to the next
    // part.
    if (!flow)
        return true;
    CIPC2581XmlWriter& w = Writer();
    return GuardedWrite<CLandPatternSuspectErrExcpt>(Handler(), w, PackageFailure, [&] {
        flow->WriteLandPattern(this);
        // Only a pad opens the element. Two targets followed by a pad give Pad, Target, Target;
        // two targets alone give no LandPattern but a warning, and the targets are dropped.
        if (opened_) {
            for (const auto& target : targets_)
                writeTarget(Engine(), *target);
            w.EndTag("LandPattern");
        } else if (!targets_.empty()) {
            CPackageLandPatternExportWrnExcpt(parent_ + ": Missing Pad desrciptions (at least one Pad is required)"
                                                        " - the LandPattern is not written")
                .Handle(Handler());
        }
        targets_.clear();
    });
}

bool CLandPatternDataFlowManagerImpl::AddLandPatternPad(const S::Pad& pad) {
    const std::string message = CheckPadRecord(Engine(), pad);
    if (!message.empty()) {
        Engine().Raise(CLandPatternPadExportErrExcpt(message));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    // Opened outside the guarded write, so the flag is set even if this first pad then fails, and
    // Run still writes the end tag.
    openOnce(w, opened_, "LandPattern");
    return GuardedWrite<CLandPatternPadSuspectErrExcpt>(Handler(), w, PackageFailure, [&] {
        w.StartTag("Pad");
        // As with targets, a pad shape without units takes the engine's before its body is
        // written.
        if (pad.feature->units == S::UNITS_NONE)
            pad.feature->units = Engine().Units();
        WritePadBody(Engine(), pad);
        w.EndTag("Pad");
    });
}

// True means that the target was accepted, not written; whether it reaches the document depends on
// a pad being added during the same run.
bool CLandPatternDataFlowManagerImpl::AddLandPatternTarget(const S::Target& target) {
    const std::string message = checkTarget(Engine(), target);
    if (!message.empty()) {
        Engine().Raise(CLandPatternTargetExportErrExcpt(message));
        return false;
    }
    // The target outlives this call, as it is written only after the client returns, so a clone is
    // kept instead of a reference to the client's record.
    targets_.emplace_back(target.Clone());
    return true;
}

// ---- Silkscreen -----------------------------------------------------------------------------------

bool CSilkScreenDataFlowManagerImpl::Run(IPackageDataFlow* flow, const std::string& packageName,
                                         const std::string& stepName) {
    // Outlines, targets and texts are written as they arrive; markings are held back and follow
    // them all.
    SetContext(stepName, packageName);
    opened_ = false;
    markings_.clear();
    if (!flow)
        return true;
    CIPC2581XmlWriter& w = Writer();
    return GuardedWrite<CSilkScreenSuspectErrExcpt>(Handler(), w, PackageFailure, [&] {
        flow->WriteSilkScreen(this);
        for (const S::Marking& marking : markings_) {
            // Needed here too, because a silkscreen may hold nothing but markings, in which case
            // no Add method has opened the element.
            openOnce(w, opened_, "SilkScreen");
            WriteMarking(Engine(), marking);
        }
        markings_.clear();
        if (opened_)
            w.EndTag("SilkScreen");
    });
}

// Can be called several times in a run, each call writing one more outline, unlike the assembly
// drawing, which takes a single one.
bool CSilkScreenDataFlowManagerImpl::AddSilkScreenOutline(S::Shape* outline) {
    std::string message;
    if (!outline)
        message = "Missing Outline geometry";
    else
        ValidateOutline(outline, message, Engine());
    if (!message.empty()) {
        Engine().Raise(CSilkScreenOutlineExportErrExcpt(message));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    openOnce(w, opened_, "SilkScreen");
    return GuardedWrite<CSilkScreenSuspectErrExcpt>(Handler(), w, PackageFailure,
                                                    [&] { return WriteShape(Engine(), *outline, Engine().Units(), false); });
}

bool CSilkScreenDataFlowManagerImpl::AddSilkScreenTarget(const S::Target& target) {
    // A revision A silkscreen holds outlines and markings only.
    std::string message = Engine().RevisionA() ? RevisionAOnly : checkTarget(Engine(), target);
    if (!message.empty()) {
        Engine().Raise(CSilkScreenTargetExportErrExcpt(message));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    openOnce(w, opened_, "SilkScreen");
    return GuardedWrite<CSilkScreenTargetSuspectErrExcpt>(Handler(), w, PackageFailure,
                                                          [&] { writeTarget(Engine(), target); });
}

// For revision A the text itself is not checked at all, since no content could make it acceptable.
bool CSilkScreenDataFlowManagerImpl::AddSilkScreenText(const S::Text& text) {
    std::string message = Engine().RevisionA() ? RevisionAOnly : checkText(Engine(), text);
    if (!message.empty()) {
        Engine().Raise(CSilkScreenTextExportErrExcpt(message));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    openOnce(w, opened_, "SilkScreen");
    return GuardedWrite<CSilkScreenTextSuspectErrExcpt>(Handler(), w, PackageFailure,
                                                        [&] { return writeText(Engine(), text); });
}

bool CSilkScreenDataFlowManagerImpl::AddSilkScreenMarking(const S::Marking& marking) {
    const std::string message = checkMarking(Engine(), marking);
    if (!message.empty()) {
        Engine().Raise(CSilkScreenMarkingExportErrExcpt(message));
        return false;
    }
    // Stores a copy of the record, which Run writes once the client has returned; true therefore
    // means accepted, not written.
    markings_.push_back(marking);
    return true;
}

// ---- Assembly drawing -----------------------------------------------------------------------------

bool CAssemblyDrawingDataFlowManagerImpl::Run(IPackageDataFlow* flow, const std::string& packageName,
                                              const std::string& stepName) {
    // Both flags start afresh with each run. outlineWritten_ lets one outline through and holds
    // back the other items until it is there.
    SetContext(stepName, packageName);
    outlineWritten_ = false;
    opened_ = false;
    if (!flow)
        return true;
    CIPC2581XmlWriter& w = Writer();
    return GuardedWrite<CAssemblyDrawingSuspectErrExcpt>(Handler(), w, PackageFailure, [&] {
        flow->WriteAssemblyDrawing(this);
        // Only AddAssemblyOutline opens this element, so a drawing whose outline was refused or
        // never given leaves nothing in the document.
        if (opened_)
            w.EndTag("AssemblyDrawing");
    });
}

namespace {
constexpr const char* OutlineFirst = "AssemblyDrawing Outline is still not defined (it must be written before the rest)";
}

bool CAssemblyDrawingDataFlowManagerImpl::AddAssemblyOutline(S::Shape* outline) {
    std::string message;
    // Tested first, so a second call is reported as a repeated outline whatever it passes, null
    // included.
    if (outlineWritten_)
        message = "An attempt to write several Outlines";
    else if (!outline)
        message = "Missing Outline geometry";
    else
        ValidateOutline(outline, message, Engine());
    if (!message.empty()) {
        Engine().Raise(CAssemblyDrawingOutlineExportErrExcpt(message));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    openOnce(w, opened_, "AssemblyDrawing");
    // Set before the write, so an outline whose write fails still counts: another one is refused,
    // and the other items are let through.
    outlineWritten_ = true;
    return GuardedWrite<CAssemblyDrawingOutlineSuspectErrExcpt>(
        Handler(), w, PackageFailure, [&] { return WriteShape(Engine(), *outline, Engine().Units(), false); });
}

bool CAssemblyDrawingDataFlowManagerImpl::AddAssemblyTarget(const S::Target& target) {
    // The revision is tested before the order of calls, so with revision A the client gets the
    // same reason with or without an outline.
    std::string message = Engine().RevisionA() ? RevisionAOnly
                          : !outlineWritten_   ? OutlineFirst
                                               : checkTarget(Engine(), target);
    if (!message.empty()) {
        Engine().Raise(CAssemblyDrawingTargetExportErrExcpt(message));
        return false;
    }
    // No openOnce is needed here: outlineWritten_ is set only after the element has been opened.
    return GuardedWrite<CAssemblyDrawingTargetSuspectErrExcpt>(Handler(), Writer(), PackageFailure,
                                                               [&] { writeTarget(Engine(), target); });
}

bool CAssemblyDrawingDataFlowManagerImpl::AddAssemblyText(const S::Text& text) {
    std::string message = Engine().RevisionA() ? RevisionAOnly
                          : !outlineWritten_   ? OutlineFirst
                                               : checkText(Engine(), text);
    if (!message.empty()) {
        Engine().Raise(CAssemblyDrawingTextExportErrExcpt(message));
        return false;
    }
    return GuardedWrite<CAssemblyDrawingTextSuspectErrExcpt>(Handler(), Writer(), PackageFailure,
                                                             [&] { return writeText(Engine(), text); });
}

// Markings are allowed in revision A as well, but they need the outline first. Unlike silkscreen
// markings they are written at once.
bool CAssemblyDrawingDataFlowManagerImpl::AddAssemblyMarking(const S::Marking& marking) {
    const std::string message = !outlineWritten_ ? OutlineFirst : checkMarking(Engine(), marking);
    if (!message.empty()) {
        Engine().Raise(CAssemblyDrawingMarkingExportErrExcpt(message));
        return false;
    }
    return GuardedWrite<CAssemblyDrawingMarkingSuspectErrExcpt>(Handler(), Writer(), PackageFailure,
                                                                [&] { return WriteMarking(Engine(), marking); });
}

// ---- Approved vendor packages and components ------------------------------------------------------

bool CVplPackageDataFlowManagerImpl::Run(IVplDataFlow* flow, const std::string& stepName) {
    // The flow is not stored, because a vendor package arrives complete, pins included, and
    // AddVplPackage asks the client for nothing more.
    SetContext(stepName);
    return RunClientWrite<CVplPackageSuspectErrExcpt>(Engine(), flow != nullptr,
                                                      [&] { flow->WriteVplPackages(this); });
}

// The checks form one chain and the first that fails gives the reason. Their order matters: the
// outline is dereferenced only after the test that it exists.
bool CVplPackageDataFlowManagerImpl::AddVplPackage(const S::VplPackage& package) {
    std::string message;
    if (package.name.empty())
        message = "Missing Name";
    else if (Engine().IsVplPackageDefined(package.name))
        message = package.name + " - Package with the name is already defined";
    else if (!package.outline)
        message = package.name + ": Missing Outline geometry";
    else if (std::string reason; !ValidateOutline(&*package.outline, reason, Engine()))
        message = package.name + " Outline: " + reason;
    // The schema gives a vendor package's outline inline only.
    else if (!package.outline->name.empty())
        message = package.name + " Outline: a reference to a user primitive cannot stand for the outline";
    if (!message.empty()) {
        Engine().Raise(CVplPackageExportErrExcpt(message));
        return false;
    }
    Engine().AddVplPackageName(package.name);
    return GuardedWrite<CVplPackageSuspectErrExcpt>(Handler(), Writer(), "", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("VplPackage");
        writePackageAttributes(w, package);
        bool result = WriteShape(Engine(), *package.outline, Engine().Units(), false);
        // Local to this package, so two vendor packages may both have a pin "1", while one package
        // may not have it twice.
        NameSet numbers;
        for (S::Pin* pin : package.pins) {
            // False here means that the outline or the previous pin could not be written, so the
            // remaining pins are skipped.
            if (!result)
                break;
            // Empty slots in the pin list are passed over without a report.
            if (!pin)
                continue;
            // Pins are checked one by one inside the open element, so those before a bad pin have
            // been written by the time it is found.
            const std::string problem = checkPin(Engine(), *pin, package.name, numbers);
            if (!problem.empty()) {
                Engine().Raise(CPackagePinExportErrExcpt(problem));
                result = false;
                // Leaves the loop instead of the lambda, so that the end tag is still written
                // before the failure is returned.
                break;
            }
            numbers.insert(pin->number);
            result = writePin(Engine(), *pin);
        }
        w.EndTag("VplPackage");
        return result;
    });
}

bool CVplComponentDataFlowManagerImpl::Run(IVplDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CVplComponentSuspectErrExcpt>(Engine(), flow != nullptr,
                                                        [&] { flow->WriteVplComponents(this); });
}

// The component, and the vendor package if one is named, must already be known to the engine,
// which fixes the order in which a client adds them. The package reference is optional; the BOM
// item reference is not.
bool CVplComponentDataFlowManagerImpl::AddVplComponent(const S::VplComponent& c) {
    std::string message;
    if (!Engine().IsComponentDefined(c.componentRef))
        message = "Missing RefDes value";
    else if (!c.vplPackageRef.empty() && !Engine().IsVplPackageDefined(c.vplPackageRef))
        message = c.vplPackageRef + " - the package is not defined; Component: " + c.componentRef;
    else if (c.bomItemRef.empty())
        message = c.componentRef + ": Missing BOMItem Ref";
    if (!message.empty()) {
        Engine().Raise(CVplComponentExportErrExcpt(message));
        return false;
    }
    // Entries without part number or vendor are reported and left out; a component left with
    // none is not written, as the schema asks for one at least.
    std::vector<const S::CadVmpn*> accepted;
    for (const S::CadVmpn& v : c.cadVmpns) {
        if (v.cadMpn.empty())
            Engine().Raise(CVplComponentExportErrExcpt(c.componentRef + ": Missing CADMpn name"));
        else if (v.cadAvlVendor.empty())
            Engine().Raise(CVplComponentExportErrExcpt(c.componentRef + ": Missing CAD AVL Vendor name"));
        else
            accepted.push_back(&v);
    }
    if (accepted.empty()) {
        Engine().Raise(CVplComponentExportErrExcpt(c.componentRef + ": Missing CadVmpn - the VplComponent is not written"));
        return false;
    }
    // The BOM item is not looked up here, only recorded with a text that names the component. This
    // comes after the last refusal, so a component that is left out leaves no reference behind.
    Engine().AddReference(CIPC2581ExportImpl::ReferenceKind::BomItem, c.bomItemRef, "VplComponent " + c.componentRef);
    return GuardedWrite<CVplComponentSuspectErrExcpt>(Handler(), Writer(), "", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("VplComponent");
        w.WriteAttribute("componentRef", c.componentRef);
        w.WriteAttribute("bomItemRef", c.bomItemRef);
        if (!c.vplPackageRef.empty())
            w.WriteAttribute("vplPackageRef", c.vplPackageRef);
        for (const S::CadVmpn* v : accepted) {
            w.StartTag("CadVmpn");
            w.WriteAttribute("cadMpn", v->cadMpn);
            w.WriteAttribute("cadAvlVendor", v->cadAvlVendor);
            if (!v->cadVplMpn.empty())
                w.WriteAttribute("cadVplMpn", v->cadVplMpn);
            if (!v->cadVplVendor.empty())
                w.WriteAttribute("cadVplVendor", v->cadVplVendor);
            // Three states: 0 means not given and writes no attribute, 1 writes true, and other
            // values write false. The chosen field below works alike.
            if (v->qualify != 0)
                w.WriteBoolAttribute("qualify", v->qualify == 1);
            if (v->chosen != 0)
                w.WriteBoolAttribute("chosen", v->chosen == 1);
            w.EndTag("CadVmpn");
        }
        w.EndTag("VplComponent");
    });
}

} // namespace IPC2581ExportModule
