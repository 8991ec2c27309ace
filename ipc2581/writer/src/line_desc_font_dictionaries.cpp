// The line-description and font dictionaries.

#include "dictionary_runs.h"
#include "geometry_writers.h"
#include "units.h"

namespace IPC2581ExportModule {

// Called back by the client while Run lets it fill the dictionary. A refused id leaves before
// anything is registered or written, so the document stays untouched.
bool CLineDescDictDataFlowManagerImpl::AddEntryLineDesc(const std::string& id, double lineWidth,
                                                        IPC2581Structures::LineEndCap lineEnd, int units) {
    if (!CheckNewDictionaryId<CLineDescDictExportErrExcpt>(Engine(), state_, id))
        return false;
    // Zero stands for "no unit given": the width then counts as already being in the dictionary's
    // unit and goes out unconverted.
    if (units == 0)
        units = state_.units;
    // The id is registered before the element is written, so it counts as taken even when the
    // guarded write below fails.
    state_.ids.insert(id);
    OpenDictionaryElement(Writer(), state_, "DictionaryLineDesc", true);
    return GuardedWrite<CLineDescDictSuspectErrExcpt>(Handler(), Writer(), "DictionaryLineDesc export failure", [&] {
        Writer().StartTag("EntryLineDesc");
        Writer().WriteAttribute("id", id);
        Writer().StartTag("LineDesc");
        Writer().WriteAttribute("lineEnd", S::LineEndName(lineEnd));
        // All entries share the unit of the dictionary, so a foreign width is converted to it. The
        // target unit comes before the source in ConvertUnits: a width of 1 in inches becomes 25.4
        // in a millimetre dictionary.
        Writer().WriteDoubleAttribute("lineWidth", units == state_.units
                                                       ? lineWidth
                                                       : ConvertUnits(lineWidth, state_.units, units));
        Writer().EndTag("LineDesc");
        Writer().EndTag("EntryLineDesc");
    });
}

// Hands over two callbacks: one asks the client for the unit, the other lets it add entries, which
// come back through AddEntryLineDesc on this same object.
bool CLineDescDictDataFlowManagerImpl::Run(IContentDataFlow* flow) {
    return RunMeasuredDictionary<CLineDescDictExportErrExcpt, CLineDescDictSuspectErrExcpt>(
        Engine(), state_, "DictionaryLineDesc", "DictionaryLineDesc export failure",
        [&](int* units) { return flow->GetLineDescDictionaryUnits(this, units); },
        [&] { flow->WriteLineDescDictionary(this); });
}

// Stops at the first fault and leaves its text in message for AddEntryFont to raise. Nothing is
// written here.
bool CFontDictDataFlowManagerImpl::CheckGlyph(std::string& message, const S::FontGlyph& glyph) {
    const double width = glyph.upperRightX - glyph.lowerLeftX;
    const double height = glyph.upperRightY - glyph.lowerLeftY;
    // The box needs a positive extent both ways: corners (0, 2) and (5, 2) give width 5 but height
    // 0 and are refused. Swapped corners give a negative extent and fail too.
    if (width <= 0 || height <= 0 || glyph.charCode == 0) {
        message = "Glygh parameters are not correct: Code = " + std::to_string(glyph.charCode) +
                  ", Width = " + StreamNumber(width) + ", Height = " + StreamNumber(height);
        return false;
    }
    if (glyph.shapes.empty()) {
        message = "Missing geometry for Glyph with code " + std::to_string(glyph.charCode);
        return false;
    }
    // Null shapes are passed over, just as WriteGlyph passes over them when writing.
    for (const S::Shape* shape : glyph.shapes) {
        std::string reason;
        // A glyph's strokes stand inline: the schema has no reference here.
        if (shape && !shape->name.empty())
            reason = "a glyph holds inline Simple shapes only, not " + shape->name;
        // A reason set above short-circuits the second test, so RequireSimpleUserShape runs for
        // unnamed shapes only and cannot overwrite that text.
        if (shape && (!reason.empty() || !RequireSimpleUserShape(*shape, reason, Engine()))) {
            message = "Glyph " + std::to_string(glyph.charCode) + ": " + reason;
            return false;
        }
    }
    return true;
}

bool CFontDictDataFlowManagerImpl::ValidateFont(const S::Font& font, std::string& message) {
    // Only an embedded and an external font have an element; any other kind would leave an
    // empty entry.
    if ((font.kind != S::Font::FONT_EMBEDDED && font.kind != S::Font::FONT_EXTERNAL) || font.name.empty()) {
        message = "Undefined font type";
        return false;
    }
    // An external font is written as name and urn alone, so its glyphs, if it has any, are not
    // checked.
    if (font.kind != S::Font::FONT_EMBEDDED)
        return true;
    // An embedded font holds at least one glyph.
    bool anyGlyph = false;
    // The list may hold null pointers, so its size proves nothing: one real glyph must be found.
    for (const S::FontGlyph* glyph : font.glyphs)
        anyGlyph = anyGlyph || glyph != nullptr;
    if (!anyGlyph) {
        message = "Missing Glyph";
        return false;
    }
    for (const S::FontGlyph* glyph : font.glyphs)
        if (glyph && !CheckGlyph(message, *glyph))
            return false;
    return true;
}

// Runs inside the guarded write of AddEntryFont, between the tags of FontDefEmbedded, with a guard
// of its own for the one glyph. CheckGlyph has already passed the glyph.
bool CFontDictDataFlowManagerImpl::WriteGlyph(const S::FontGlyph& glyph, int fontUnits) {
    const int dictionaryUnits = state_.units;
    return GuardedWrite<CFontDictSuspectErrExcpt>(Handler(), Writer(), "DictionaryFont export failure", [&] {
        const S::Point lowerLeft =
            ConvertPoint(dictionaryUnits, S::Point(glyph.lowerLeftX, glyph.lowerLeftY), fontUnits);
        const S::Point upperRight =
            ConvertPoint(dictionaryUnits, S::Point(glyph.upperRightX, glyph.upperRightY), fontUnits);
        Writer().StartTag("Glyph");
        // The schema types the character code as hexBinary: an even count of hex digits.
        unsigned value = static_cast<unsigned>(glyph.charCode);
        std::string code;
        // Each pass puts one byte, as two digits, in front of the code, which keeps the count
        // even. For 937 (0x3A9) the first pass gives "A9" and the second makes it "03A9"; 65 needs
        // one pass and gives "41".
        do {
            static constexpr char digits[] = "0123456789ABCDEF";
            code.insert(code.begin(), {digits[(value >> 4) & 0xF], digits[value & 0xF]});
            value >>= 8;
        } while (value != 0);
        Writer().WriteAttribute("charCode", code);
        Writer().WriteDoubleAttribute("lowerLeftX", lowerLeft.x);
        Writer().WriteDoubleAttribute("lowerLeftY", lowerLeft.y);
        Writer().WriteDoubleAttribute("upperRightX", upperRight.x);
        Writer().WriteDoubleAttribute("upperRightY", upperRight.y);
        bool written = true;
        // The first shape that fails ends the loop, but the Glyph tag is still closed before the
        // failure is returned.
        for (S::Shape* shape : glyph.shapes) {
            if (!shape)
                continue;
            written = WriteShape(Engine(), *shape, dictionaryUnits, false);
            if (!written)
                break;
        }
        Writer().EndTag("Glyph");
        return written;
    });
}

// The whole font is validated before the dictionary is touched: a bad glyph refuses the complete
// font, and the id is not registered, so a corrected font can come again under it.
bool CFontDictDataFlowManagerImpl::AddEntryFont(S::Font& font) {
    if (!CheckNewDictionaryId<CFontDictExportErrExcpt>(Engine(), state_, font.id))
        return false;
    std::string message;
    if (!ValidateFont(font, message)) {
        Engine().Raise(CFontDictExportErrExcpt(font.id + ": " + message));
        return false;
    }
    // This changes the caller's font: a font without a unit leaves here with that of the
    // dictionary.
    if (font.units == S::UNITS_NONE)
        font.units = state_.units;
    state_.ids.insert(font.id);
    OpenDictionaryElement(Writer(), state_, "DictionaryFont", true);
    return GuardedWrite<CFontDictSuspectErrExcpt>(Handler(), Writer(), "DictionaryFont export failure", [&] {
        Writer().StartTag("EntryFont");
        Writer().WriteAttribute("id", font.id);
        // ValidateFont has let only these two kinds through, so the entry gets exactly one
        // definition element.
        if (font.kind == S::Font::FONT_EMBEDDED) {
            Writer().StartTag("FontDefEmbedded");
            Writer().WriteAttribute("name", font.name);
            // The line description belongs to the font as a whole and stands ahead of the glyphs;
            // it gets both units, the font's and the dictionary's.
            WriteLineDesc(Engine(), font.lineDesc, font.units, state_.units);
            for (const S::FontGlyph* glyph : font.glyphs)
                if (glyph)
                    WriteGlyph(*glyph, font.units);
            Writer().EndTag("FontDefEmbedded");
        } else if (font.kind == S::Font::FONT_EXTERNAL) {
            Writer().StartTag("FontDefExternal");
            Writer().WriteAttribute("name", font.name);
            Writer().WriteAttribute("urn", font.urn);
            Writer().EndTag("FontDefExternal");
        }
        Writer().EndTag("EntryFont");
    });
}

bool CFontDictDataFlowManagerImpl::Run(IContentDataFlow* flow) {
    return RunMeasuredDictionary<CFontDictExportErrExcpt, CFontDictSuspectErrExcpt>(
        Engine(), state_, "DictionaryFont", "DictionaryFont export failure",
        [&](int* units) { return flow->GetFontDictionaryUnits(this, units); },
        [&] { flow->WriteFontDictionary(this); });
}

} // namespace IPC2581ExportModule
