#pragma once
// The creators of the element parsers, and the tags at which each family starts. The root
// parser's registry is built from them.

#include "reader.h"

namespace IPC2581ImportModule {

extern const CElementParserCreator kGeometryParserCreator;
extern const CElementParserCreator kAttributeParserCreator;
extern const CElementParserCreator kTextParserCreator;
extern const CElementParserCreator kContentParserCreator;
extern const CElementParserCreator kDictStandardParserCreator;
extern const CElementParserCreator kDictUserParserCreator;
extern const CElementParserCreator kDictColorParserCreator;
extern const CElementParserCreator kDictLineDescParserCreator;
extern const CElementParserCreator kDictFontParserCreator;
extern const CElementParserCreator kBOMParserCreator;
extern const CElementParserCreator kLogisticInfoParserCreator;
extern const CElementParserCreator kHistoryRecordParserCreator;
extern const CElementParserCreator kChangeRecCADParserCreator;
extern const CElementParserCreator kChangeRecHistoryParserCreator;
extern const CElementParserCreator kVplParserCreator;
extern const CElementParserCreator kAvlParserCreator;
extern const CElementParserCreator kComplexGeometryParserCreator;
extern const CElementParserCreator kCADDataParserCreator;
extern const CElementParserCreator kCADHeaderSpecParserCreator;
extern const CElementParserCreator kSurfaceFinishParserCreator;
extern const CElementParserCreator kLayerParserCreator;
extern const CElementParserCreator kStackupParserCreator;
extern const CElementParserCreator kDfxParserCreator;
extern const CElementParserCreator kStepParserCreator;
extern const CElementParserCreator kRouteParserCreator;
extern const CElementParserCreator kStepLayerFeatureParserCreator;
extern const CElementParserCreator kRouteLayerFeatureParserCreator;
extern const CElementParserCreator kNetParserCreator;
extern const CElementParserCreator kPadStackParserCreator;
extern const CElementParserCreator kPadParserCreator;
extern const CElementParserCreator kPackageParserCreator;
extern const CElementParserCreator kComponentParserCreator;
extern const CElementParserCreator kPinParserCreator;
extern const CElementParserCreator kMarkingParserCreator;

// Tag tables of the families (their negative ids mark the tags at which a parser starts).
const TagTable& GeometryTags();
const TagTable& AttributeTags();
const TagTable& TextTags();
const TagTable& ContentTags();
const TagTable& DictStandardTags();
const TagTable& DictUserTags();
const TagTable& DictColorTags();
const TagTable& DictLineDescTags();
const TagTable& DictFontTags();
const TagTable& BOMTags();
const TagTable& LogisticTags();
const TagTable& HistoryTags();
const TagTable& ChangeRecTags();
const TagTable& VplTags();
const TagTable& AvlTags();
const TagTable& ComplexGeometryTags();
const TagTable& CADDataTags();
const TagTable& CADHeaderSpecTags();
const TagTable& SurfaceFinishTags();
const TagTable& LayerTags();
const TagTable& StackupTags();
const TagTable& DfxTags();
const TagTable& StepTags();
const TagTable& RouteTags();
const TagTable& LayerFeatureTags();
const TagTable& NetTags();
const TagTable& PadStackTags();
const TagTable& PadTags();
const TagTable& PackageTags();
const TagTable& ComponentTags();
const TagTable& PinTags();
const TagTable& MarkingTags();

} // namespace IPC2581ImportModule

namespace IPC2581ImportModule {

// What a finished child parser produced, taken by its parent in ChildFinished.
// A geometry child's shape (kind 5): the child keeps none afterwards; null when it made none.
std::unique_ptr<S::Shape> TakeChildShape(CIPC2581ElementParser* child);
// A complex geometry child's result (kind 6): its one member when it has exactly one.
std::unique_ptr<S::Shape> TakeComplexShape(CIPC2581ElementParser* child);
// The shape of a geometry or complex geometry child.
std::unique_ptr<S::Shape> TakeAnyShape(CIPC2581ElementParser* child);
// What a pad-family child built (kind 26): its kind (1 Pad, 2 Target, 3 LayerPad, 4 fiducial,
// 5 Hole, 6 LayerHole, 0 none) and the objects, taken from it.
int ChildPadKind(CIPC2581ElementParser* child);
std::unique_ptr<S::Target> TakeChildTarget(CIPC2581ElementParser* child);
std::unique_ptr<S::Hole> TakeChildHole(CIPC2581ElementParser* child);
// The pin (kind 25) and the marking (kind 24) a child built, taken from it.
std::unique_ptr<S::Pin> TakeChildPin(CIPC2581ElementParser* child);
std::unique_ptr<S::Marking> TakeChildMarking(CIPC2581ElementParser* child);
// Builds the explicit geometry of a standard primitive from its sizes, reporting (and where
// plain, repairing) bad sizes; a primitive left without a size gets none.
void BuildPrimitiveGeometry(S::Shape& shape, IPC2581ErrorHandling::IErrorHandler* handler);
// "PLATED" 1, "NONPLATED" 2, "VIA" 3, any other 0.
int ConvertPlatingStatus(const std::string& text);
// Checks a reference against the names the file defined so far: false (and an error naming
// `where`) when the family was read and does not define it.
bool CheckReference(const CIPC2581ElementParser& parser, RunTables::Names RunTables::*family,
                    const std::string& what, const std::string& name, const std::string& where);
// Keeps a reference to what may come later in the file, for the check at the end of the run.
void DeferReference(const CIPC2581ElementParser& parser, RunTables::Names RunTables::*family,
                    const std::string& what, const std::string& name, const std::string& where);
// Reads an attribute element with the attribute parser's rules.
S::IPC2581Attribute ReadAttributeElement(const CIPC2581ElementParser& parser, const std::string& tag,
                                         const AttributeTable& attributes);

// A copy of a text child's text (kind 7).
S::Text ChildText(CIPC2581ElementParser* child);
// A copy of an attribute child's attribute (kind 15).
S::IPC2581Attribute ChildAttribute(CIPC2581ElementParser* child);
// The function mode of a text ("FULL" 1 ... "TEST" 5), 0 for any other.
int FunctionModeCode(const std::string& text);

} // namespace IPC2581ImportModule
