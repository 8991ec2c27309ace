// The Ecad section: the CAD header, the layers and stackup, and the steps.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"

#include <algorithm>
#include <cmath>

namespace IPC2581ExportModule {

// The box of a step's profile, which the overlap check of repeated steps compares.
void CIPC2581ExportImpl::RecordStepExtent(const std::string& stepName, const S::Geometry& outline) {
    // Starts inverted, with infinite bounds, so the first covered point sets all four sides. The
    // points (0,0), (100,0) and (100,80) end as lower left (0,0) and upper right (100,80).
    S::Rectangle box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const auto cover = [&](double x, double y, double r) {
        box.lowerLeftX = std::min(box.lowerLeftX, x - r);
        box.lowerLeftY = std::min(box.lowerLeftY, y - r);
        box.upperRightX = std::max(box.upperRightX, x + r);
        box.upperRightY = std::max(box.upperRightY, y + r);
    };
    if (outline.GetGeomType() == S::Geometry::GEOM_POLYGON) {
        for (const S::PolyStep* step : static_cast<const S::Polygon&>(outline).steps)
            if (step)
                cover(step->x, step->y, 0);
    } else if (const auto* circle = dynamic_cast<const S::CircleBase*>(&outline)) {
        // A circle counts with its radius: centre (10,10) and radius 5 give the box from (5,5) to
        // (15,15). Any other outline covers nothing.
        cover(circle->center.x, circle->center.y, circle->radius);
    }
    // Still inverted when nothing was covered, as for a polygon without steps; no extent is
    // recorded then, rather than an infinite one.
    if (box.lowerLeftX <= box.upperRightX && box.lowerLeftY <= box.upperRightY)
        SetStepExtent(stepName, box);
}

// Gets the CAD flow and the units before the first tag, since the lack of either ends this section
// with nothing written. Inside the element the header comes first, then the layers and the steps.
// Layers or steps that stop the export make the answer false, but the open elements are closed
// first.
bool CIPC2581ExportImpl::WriteEcad() {
    IpcExchangeErrorHandling::SETranslatorScope scope(handler_);
    ICADDataFlow* cad = nullptr;
    if (!GuardedCall<CCADSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                          [&] { cad = flow_ ? flow_->GetCADDataFlow(Face()) : nullptr; }))
        return false;
    if (!cad) {
        Raise(CCADExportErrExcpt("Missing layers data"));
        return false;
    }
    // Cleared so that units from an earlier use of the object cannot pass the check below. The
    // result of the guarded call is not needed: a failure leaves unitsGiven false.
    units_ = 0;
    bool unitsGiven = false;
    GuardedCall<CCADSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                     [&] { unitsGiven = cad->GetUnits(Face(), &units_); });
    if (!unitsGiven || units_ < S::UNITS_INCH || units_ > S::UNITS_MICRON) {
        Raise(CCADExportErrExcpt("Measurement units are not defined"));
        return false;
    }

    return GuardedWrite<CCADSuspectErrExcpt>(handler_, writer_, "", [&] {
        writer_.StartTag("Ecad");
        writer_.WriteAttribute("name", name_);
        writer_.StartTag("CadHeader");
        writer_.WriteAttribute("units", S::UnitsName(units_));
        {
            CCADSpecDataFlowManagerImpl specs(*this, writer_);
            specs.Run(cad);
        }
        // The surface finish comes before the change records, as the schema orders CadHeader.
        S::CADHeaderSurfaceFinish finish;
        bool finishGiven = false;
        GuardedCall<CCADSurfFinishSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                                   [&] { finishGiven = cad->GetSurfaceFinish(Face(), finish); });
        if (finishGiven) {
            // A finish on an undefined layer is reported and left out; the rest of the header goes
            // on.
            if (!IsLayerDefined(finish.layerRef)) {
                Raise(CCADSurfFinishExportErrExcpt(" - the layer is not defined " + finish.layerRef));
            } else {
                writer_.StartTag("SurfaceFinish");
                writer_.WriteAttribute("layerRef", finish.layerRef);
                for (const S::FinishType* type : finish.finishes) {
                    if (!type)
                        continue;
                    writer_.StartTag("FinishType");
                    writer_.WriteAttribute("name", type->name);
                    writer_.WriteAttribute("material", type->material);
                    writer_.WriteDoubleAttribute("thickness", type->thickness);
                    if (!type->id.empty())
                        writer_.WriteAttribute("id", type->id);
                    WriteColor(*this, type->color);
                    writer_.EndTag("FinishType");
                }
                writer_.EndTag("SurfaceFinish");
            }
        }
        {
            CChangeRecDataFlowManagerImpl changes(*this, writer_);
            changes.RunCad(cad);
        }
        writer_.EndTag("CadHeader");
        writer_.StartTag("CadData");
        const bool answer = WriteCadLayers(cad) && WriteSteps(cad);
        writer_.EndTag("CadData");
        writer_.EndTag("Ecad");
        return answer;
    });
}

// Answers false when the client's call for the layer flow fails. A missing flow, a failed layer
// run or a missing or failed stackup still answers true, so WriteEcad goes on to the steps.
bool CIPC2581ExportImpl::WriteCadLayers(ICADDataFlow* cad) {
    ILayerDataFlow* layers = nullptr;
    if (!GuardedCall<CLayerSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                            [&] { layers = cad->GetLayerDataFlow(Face()); }))
        return false;
    if (!layers) {
        Raise(CLayerExportErrExcpt("Missing layers data"));
        return true;
    }
    CLayerDataFlowManagerImpl layerManager(*this, writer_);
    if (!layerManager.Run(layers))
        return true;
    S::StackUpHeader header;
    bool stackupGiven = false;
    GuardedCall<CLayerStackUpSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                              [&] { stackupGiven = layers->GetStackupHeader(Face(), header); });
    if (!stackupGiven)
        return true;
    // The result is not passed on: a stackup that fails does not keep the steps from being
    // written.
    GuardedWrite<CLayerStackUpSuspectErrExcpt>(handler_, writer_, "", [&] {
        writer_.StartTag("Stackup");
        writer_.WriteDoubleAttribute("overallThickness", header.overallThickness);
        writer_.WriteDoubleAttribute("tolPlus", header.tolPlus);
        writer_.WriteDoubleAttribute("tolMinus", header.tolMinus);
        writer_.WriteAttribute("whereMeasured", S::WhereMeasuredText(header.whereMeasured));
        CLayerStackUpDataFlowManagerImpl groups(*this, writer_);
        if (groups.Run(layers, header)) {
            CLayerStackUpImpedanceDataFlowManagerImpl impedances(*this, writer_);
            impedances.Run(layers, header);
        }
        writer_.EndTag("Stackup");
    });
    return true;
}

bool CIPC2581ExportImpl::WriteSteps(ICADDataFlow* cad) {
    IStepDataFlow* steps = nullptr;
    if (!GuardedCall<CStepSuspectErrExcpt>(handler_, DataflowErrorPrefix,
                                           [&] { steps = cad->GetStepDataFlow(Face()); }))
        return false;
    if (!steps) {
        Raise(CStepExportErrExcpt("Missing layers data"));
        return false;
    }
    // Carries a stop asked for by WriteStep out of the lambda, which returns nothing itself;
    // written tells whether the guarded write succeeded. Both must hold for the section to
    // succeed.
    bool goOn = true;
    const bool written = GuardedWrite<CStepSuspectErrExcpt>(handler_, writer_, "Step export failure", [&] {
        if (format_ == FORMAT_1) {
            writer_.StartTag("StepList");
            writer_.WriteAttribute("name", name_);
        }
        // The list of steps is info_.stepRefs, not something the client's step flow enumerates; a
        // step missing from it is not written.
        for (const std::string& step : info_.stepRefs) {
            goOn = WriteStep(steps, step);
            if (!goOn)
                break;
        }
        if (format_ == FORMAT_1)
            writer_.EndTag("StepList");
    });
    return written && goOn;
}

// Reports two things: the return value says whether a Profile element was written, goOn whether
// the step may continue. WriteStep reads goOn and drops the return value, so a change to one path
// must keep both right.
bool CIPC2581ExportImpl::WriteProfile(IStepDataFlow* stepFlow, const std::string& stepName, bool& goOn) {
    const std::string context = stepName + ": " + std::string(DataflowErrorPrefix);
    S::Contour profile;
    bool given = false;
    ReportedCall<CStepProfileSuspectErrExcpt>(handler_, context,
                                              [&] { given = stepFlow->GetProfile(Face(), stepName, profile); });
    if (!given || !profile.polygon) {
        Raise(CStepProfileExportErrExcpt(stepName + ": Missing geometry"));
        // A client that answered but gave no polygon gets the error and the step continues without
        // a profile; a client that answered false or failed stops the step.
        goOn = given;
        return false;
    }
    std::string message;
    if (!ValidatePolygonGeometry(message, *profile.polygon, *this)) {
        Raise(CStepProfileExportErrExcpt(stepName + ": " + message));
        goOn = false;
        return false;
    }
    RecordStepExtent(stepName, *profile.polygon);
    writer_.StartTag("Profile");
    goOn = WritePolygon(*this, *profile.polygon, units_, units_);
    for (const S::FilledGeometry* cutout : profile.cutouts) {
        if (!goOn)
            break;
        if (!cutout)
            continue;
        // A cutout that fails its check is reported and left out; the outline and the other
        // cutouts stay.
        if (ValidatePolygonGeometry(message, *cutout, *this))
            WriteCutout(*this, *cutout, units_, units_, false);
        else
            Raise(CStepProfileExportErrExcpt(stepName + ": " + message));
    }
    writer_.EndTag("Profile");
    return true;
}

// Writes the parts of one step in a fixed order, mostly through managers built for a single run.
// goOn is the thread through them: once a part sets it to false the later parts are skipped, yet
// Step is still closed. A sub-flow the client does not supply just leaves its part out.
bool CIPC2581ExportImpl::WriteStep(IStepDataFlow* stepFlow, const std::string& stepName) {
    const std::string context = stepName + ": " + std::string(DataflowErrorPrefix);
    // Asks the step flow for a sub-flow, reporting a failure under the family's class first.
    const auto subFlow = [&]<class Report, class Get>(Get&& get) {
        // The pointer type is taken from the callable. It starts null, so a client call that fails
        // is treated like a sub-flow that was not supplied: the part is skipped and the step goes
        // on. Report cannot be deduced from the arguments, hence the explicit operator() calls
        // below.
        decltype(get()) result = nullptr;
        ReportedCall<Report>(handler_, context, [&] { result = get(); });
        return result;
    };

    writer_.StartTag("Step");
    writer_.WriteAttribute("name", stepName);
    // Comes before the client is asked for any part of this step. Its failure is reported but does
    // not stop the step.
    ReportedCall<CStepSuspectErrExcpt>(handler_, context, [&] { stepFlow->BeginStep(Face(), stepName); });

    bool goOn = CAttributeDataFlowManagerImpl(*this, writer_).RunStepAttributes(stepFlow, stepName);
    if (goOn) {
        if (auto* padStacks = subFlow.operator()<CPadStackSuspectErrExcpt>([&] { return stepFlow->GetPadStackDataFlow(Face()); }))
            goOn = CPadStackDataFlowManagerImpl(*this, writer_).Run(padStacks, stepName);
    }
    if (goOn) {
        if (auto* routes = subFlow.operator()<CRouteSuspectErrExcpt>([&] { return stepFlow->GetRouteDataFlow(Face()); }))
            goOn = CRouteDataFlowManagerImpl(*this, writer_).Run(routes, stepName);
    }
    if (goOn) {
        S::Point datum;
        ReportedCall<CStepSuspectErrExcpt>(handler_, context, [&] {
            // A refused datum falls back to a default point, dropping whatever the client had
            // already put in it, so the Datum element is written in both cases.
            if (!stepFlow->GetDatum(Face(), stepName, datum))
                datum = S::Point();
        });
        writer_.StartTag("Datum");
        WritePointAttributes(*this, datum, units_, units_);
        writer_.EndTag("Datum");
        WriteProfile(stepFlow, stepName, goOn);
    }
    // Runs after the profile, so this step's extent, if it has one, is already recorded for the
    // overlap check.
    if (goOn)
        goOn = CStepRepeatDataFlowManagerImpl(*this, writer_).Run(stepFlow, stepName);
    if (goOn) {
        if (auto* packages = subFlow.operator()<CPackageSuspectErrExcpt>([&] { return stepFlow->GetPackageDataFlow(Face()); }))
            goOn = CPackageDataFlowManagerImpl(*this, writer_).Run(packages, stepName);
    }
    if (goOn) {
        if (auto* components =
                subFlow.operator()<CComponentSuspectErrExcpt>([&] { return stepFlow->GetComponentDataFlow(Face()); }))
            goOn = CComponentDataFlowManagerImpl(*this, writer_).Run(components, stepName);
    }
    if (goOn) {
        if (auto* vpl = subFlow.operator()<CVplSuspectErrExcpt>([&] { return stepFlow->GetVplDataFlow(Face()); })) {
            CVplPackageDataFlowManagerImpl packages(*this, writer_);
            goOn = packages.Run(vpl, stepName);
            if (goOn)
                goOn = CVplComponentDataFlowManagerImpl(*this, writer_).Run(vpl, stepName);
        }
    }
    if (goOn) {
        if (auto* nets = subFlow.operator()<CNetSuspectErrExcpt>([&] { return stepFlow->GetNetDataFlow(Face()); })) {
            CLogicalNetDataFlowManagerImpl logical(*this, writer_);
            goOn = logical.Run(nets, stepName);
            // The physical net groups take the same flow and follow when the logical nets did not
            // stop the step.
            if (goOn)
                goOn = CPhyNetGroupDataFlowManagerImpl(*this, writer_).Run(nets, stepName);
        }
    }
    if (goOn) {
        if (auto* features = subFlow.operator()<CLayerFeatureSuspectErrExcpt>(
                [&] { return stepFlow->GetLayerFeatureDataFlow(Face()); }))
            goOn = CLayerFeatureDataFlowManagerImpl(*this, writer_).Run(features, stepName);
    }
    if (goOn) {
        if (auto* dfx = subFlow.operator()<CDfxSuspectErrExcpt>([&] { return stepFlow->GetDfxMeasurementDataFlow(Face()); }))
            goOn = CDfxMListDataFlowManagerImpl(*this, writer_).Run(dfx, stepName);
    }
    writer_.EndTag("Step");
    return goOn;
}

} // namespace IPC2581ExportModule
