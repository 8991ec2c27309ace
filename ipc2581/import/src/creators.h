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

} // namespace IPC2581ImportModule

namespace IPC2581ImportModule {

// What a finished child parser produced, taken by its parent in ChildFinished.
// A geometry child's shape (kind 5): the child keeps none afterwards; null when it made none.
std::unique_ptr<S::Shape> TakeChildShape(CIPC2581ElementParser* child);
// A copy of a text child's text (kind 7).
S::Text ChildText(CIPC2581ElementParser* child);
// A copy of an attribute child's attribute (kind 15).
S::IPC2581Attribute ChildAttribute(CIPC2581ElementParser* child);
// The function mode of a text ("FULL" 1 ... "TEST" 5), 0 for any other.
int FunctionModeCode(const std::string& text);

} // namespace IPC2581ImportModule
