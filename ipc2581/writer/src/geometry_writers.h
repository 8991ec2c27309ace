#pragma once
// The small geometric pieces many elements share: checks of outlines and geometries, the shape
// (feature) writer with its standard and user primitive writers, transforms, locations, poly
// steps, colours, line descriptions, holes, markings and bounding boxes, and the name look-ups.
// All write through the engine's serialiser at its current position.

#include "ipc2581/cad_records.h"

#include <string>

namespace IPC2581ExportModule {

class CIPC2581ExportImpl;
namespace S = IPC2581Structures;

// ---- Checks: fill `message` and answer false when the geometry must not be written ----------
bool HasPolySteps(const S::VectorPointers<S::PolyStep>& steps, std::string& message);
// A polygon or circle that can be an outline: closed within the tolerance of the export's units.
bool ValidatePolygonGeometry(std::string& message, const S::Geometry& geometry, const CIPC2581ExportImpl& engine);
// A ShapeSimple holding exactly one valid outline geometry.
bool ValidateOutline(const S::Shape* shape, std::string& message, const CIPC2581ExportImpl& engine);
// Any one geometry (arc, line, polyline, polygon, circle, ellipse, contour).
bool CheckGeometry(const S::Geometry& geometry, std::string& message, const CIPC2581ExportImpl& engine);
// A shape that may be written as a standard primitive; with `definition` false a named shape
// is a reference and must name an entry of the standard dictionary.
bool CheckStandardShape(const S::Shape& shape, CIPC2581ExportImpl& engine, std::string& message, bool definition);
// A shape that may be written as a user primitive; with `checkGeometry` false a named shape is
// a reference and must name an entry of the user dictionary.
bool ValidateUserShape(const S::Shape& shape, std::string& message, CIPC2581ExportImpl& engine, bool checkGeometry);
// A ShapeSimple (only), valid as a user primitive or naming an entry of the user dictionary.
bool RequireSimpleUserShape(const S::Shape& shape, std::string& message, CIPC2581ExportImpl& engine);
// A shape a marking or complex shape may hold: a valid standard or user primitive.
bool CheckMarkingShape(std::string& message, const S::Shape& shape, CIPC2581ExportImpl& engine);

// ---- Name look-ups --------------------------------------------------------------------------
bool IsLayerDefined(const std::string& name, const CIPC2581ExportImpl& engine);
bool IsComponentDefined(const std::string& name, const CIPC2581ExportImpl& engine);
bool IsPackageDefined(const std::string& name, const CIPC2581ExportImpl& engine);

// ---- Shapes ---------------------------------------------------------------------------------
// Writes a feature: a reference to a dictionary entry for a named shape, the primitive inline
// for an anonymous one. Its problems are "Geometry validation errors" by the error rule; false
// when nothing was written. A shape whose units are 0 takes `units`.
bool WriteShape(CIPC2581ExportImpl& engine, S::Shape& shape, int units, bool validate);
bool WriteStandardPrimitive(CIPC2581ExportImpl& engine, S::Shape& shape, int units, bool validate);
bool WriteUserPrimitive(CIPC2581ExportImpl& engine, S::Shape& shape, int units, bool validate);
bool IsUserPrimitive(const S::Shape& shape, CIPC2581ExportImpl& engine);

// ---- Elements -------------------------------------------------------------------------------
// The transform's description; the rotation is written within [0, 360).
bool WriteXform(CIPC2581ExportImpl& engine, const S::XForm& transform);
bool WritePointAttributes(CIPC2581ExportImpl& engine, const S::Point& p, int pointUnits, int fileUnits);
bool WriteLocation(CIPC2581ExportImpl& engine, const S::Point& p, int pointUnits, int fileUnits);
bool WriteColor(CIPC2581ExportImpl& engine, const S::ColorGroup& color);
bool WriteLineDesc(CIPC2581ExportImpl& engine, const S::LineDescGroup& lineDesc, int sourceUnits, int targetUnits);
bool WritePolySteps(CIPC2581ExportImpl& engine, const S::VectorPointers<S::PolyStep>& steps, int sourceUnits,
                    int targetUnits);
// A polygon's steps, or a circle as two half arcs; false for any other geometry.
bool WriteOutlineSteps(CIPC2581ExportImpl& engine, const S::Geometry& geometry, int sourceUnits, int targetUnits);
bool WritePolygon(CIPC2581ExportImpl& engine, const S::Geometry& geometry, int sourceUnits, int targetUnits);
bool WriteCutout(CIPC2581ExportImpl& engine, const S::Geometry& geometry, int sourceUnits, int targetUnits,
                 bool validate);
void WriteHoleAttributes(CIPC2581ExportImpl& engine, const S::Hole& hole);
bool WriteMarking(CIPC2581ExportImpl& engine, const S::Marking& marking);
bool WriteBoundingBox(CIPC2581ExportImpl& engine, const S::Rectangle& box, int sourceUnits, int targetUnits);
// A pin reference; files before revision A name the element of a logical net's pin otherwise.
bool WritePinRef(CIPC2581ExportImpl& engine, const S::PinRef& pin, const char* element = "PinRef");
// A pad's checks, in every file format: a shape a pad may hold (a standard primitive, or a
// reference to a defined standard entry) and, in revision A, a pin of a component written
// before. "" when the pad may be written.
std::string CheckPadRecord(CIPC2581ExportImpl& engine, const S::Pad& pad);
// A pad's transform, location, shape and pin reference (the schema's order), in the CAD units.
void WritePadBody(CIPC2581ExportImpl& engine, const S::Pad& pad);

} // namespace IPC2581ExportModule
