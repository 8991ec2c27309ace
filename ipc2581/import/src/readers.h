#pragma once
// The readers of attribute groups that many elements share, and the conversions of attribute
// texts. Text that does not convert gives the initial value; only a number that converts to
// something no client can use stops the reading (StringToDouble).

#include "reader.h"

namespace IPC2581ImportModule {

// A ',' is taken as the decimal point; 0 when nothing converts. A number that is not finite
// ("NaN", "INF") or beyond the range of a double ("1e400") throws CNumberRefused: the expat
// wrapper ends the reading with an error naming the element and the line.
double StringToDouble(const std::string& text);
int StringToInt(const std::string& text);
unsigned int StringToUnsigned(const std::string& text);
// "true", "TRUE" and "1" are true; anything else is false.
bool StringToBool(const std::string& text);
// yyyy-mm-ddThh:mm:ss[.f][Z|±hh[:mm]]; fields that do not convert stay 0. Zone minutes kept.
S::DateTime StringToDateTime(const std::string& text);
// "INCH" 1, "MILLIMETER" 2, "MICRON" 3, any other 0.
int StringToUnits(const std::string& text);
// Six significant digits, as messages show numbers.
std::string NumberText(double value);
// True when a size is a finite number, above 0 when `positive` is set, else not below 0.
// Otherwise reports "Incorrect <what> <value>" as a parser error and answers false; the caller
// drops the record (a size that defines it) or takes 0 (a size that may be left out).
bool CheckSize(const CIPC2581ElementParser& parser, const std::string& what, double value, bool positive);
// The same for a size that may be left out: a bad one is reported and becomes 0.
void ClampOptionalSize(const CIPC2581ElementParser& parser, const std::string& what, double& value);
// The point of "x" and "y", each required.
S::Point ReadXYPoint(const CIPC2581ElementParser& parser, const std::string& tag,
                     const AttributeTable& attributes);

// The code whose text (by one of the model's text functions) is `text`, among first..last;
// 0 when none.
int CodeOfText(std::string (*textOf)(int), int first, int last, const std::string& text);

S::LineDescGroup ReadLineDesc(const CIPC2581ElementParser& parser, const AttributeTable& attributes);
S::LineDescGroup ReadLineDescRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes);
S::ColorGroup ReadColor(const CIPC2581ElementParser& parser, const AttributeTable& attributes);
S::ColorGroup ReadColorRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes);
// Applied in a fixed order (rotation, mirror, scale, offset), whatever the order in the file.
S::XForm ReadXform(const AttributeTable& attributes);
// The table's own shape (not to be deleted) in Import mode; a new named plain shape owned by
// the caller in Analyze mode when the reference is not in the table; null without an id.
S::Shape* ReadStandardPrimitiveRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes);
S::Shape* ReadUserPrimitiveRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes);
std::unique_ptr<S::FirmwareGroup> ReadCachedFirmware(const CIPC2581ElementParser& parser,
                                                     const AttributeTable& attributes);
const S::FirmwareGroup* ReadFirmwareRef(const CIPC2581ElementParser& parser,
                                        const AttributeTable& attributes);
S::LayerSpan ReadLayerSpan(const AttributeTable& attributes);

} // namespace IPC2581ImportModule
