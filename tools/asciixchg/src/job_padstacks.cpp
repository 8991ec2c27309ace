// *LAYER (after *START), *VIA and *THRU: layers, via padstacks and padstacks of the scratch
// design. The scratch design is never saved, so these directives are read and checked but
// leave nothing in the binary netlist.
#include "ascii_job.h"
#include "messages.h"
#include "netlist_records.h"
#include "word_tables.h"

#include "toolshell/command_line.h"
#include "toolshell/status_lines.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/layers.h"
#include "boarddb/padstacks.h"

#include <algorithm>
#include <vector>

namespace asciixchg {

namespace {

enum PadShape : uint8_t {
    ShapeNone = 0,
    ShapeRound = 1,
    ShapeSquare = 2,
    ShapeOblong = 3,
    ShapeRect = 4,
    ShapeOval = 5
};

constexpr WordTable<uint8_t> kPadShapes[] = {{"ROUND", ShapeRound},
                                             {"SQUARE", ShapeSquare},
                                             {"OBLONG", ShapeOblong},
                                             {"RECT", ShapeRect},
                                             {"OVAL", ShapeOval}};

} // namespace

struct AsciiJob::PadLine {
    int32_t layer = 0;
    uint8_t shape = ShapeNone;
    int32_t rotation = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

int16_t AsciiJob::levFind(std::string_view name) const {
    DbRec scratch{};
    DbGet(&scratch);
    uint8_t record[LevRec::size];
    for (boarddb::RecField<int32_t> field : {LevRec::name, LevRec::nickname}) {
        for (int32_t lev = 1; lev <= std::min<int32_t>(scratch.layerCount, LevRec::maxLayers); ++lev) {
            LevGet(lev, record);
            if (name == NameStr(NameId(getField(record, field))))
                return int16_t(lev);
        }
    }
    return 0;
}

bool AsciiJob::getPadLine(PadLine& pad, bool inVia, int32_t via) {
    if (!tok_.isName("LAYER="))
        return false;
    pad = PadLine{};
    next();
    const Token& t = token();
    if (t.kind == TokNumber) {
        pad.layer = t.value;
        if (pad.layer < 0 || pad.layer > layerCount_) {
            reportParseError(catalogueText(MsgPadLayerNumber, pad.layer));
            return false;
        }
    } else {
        // A layer named in the scratch design, else one of the standard nicknames.
        pad.layer = levFind(t.text);
        if (pad.layer == 0 && layerFromNickname(t.text) != LayerNone)
            pad.layer = layerFromNickname(t.text);
        if (pad.layer == 0) {
            reportParseError(catalogueText(MsgPadLayerName, t.text.c_str()));
            return false;
        }
        if (pad.layer > layerCount_) {
            reportParseError(catalogueText(MsgPadLayerNumber, pad.layer));
            return false;
        }
    }
    next();
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    int32_t dx = 0;
    int32_t dy = 0;
    bool shapeGiven = false;
    for (;;) {
        if (tok_.isName("SHAPE=")) {
            next(TokName);
            pad.shape = valueOfWord(kPadShapes, t.text).value_or(ShapeNone);
            shapeGiven = true;
            if (inVia && pad.shape != ShapeNone && pad.shape != ShapeRound && pad.shape != ShapeSquare) {
                reportParseError(catalogueText(MsgViaShape, via));
                pad.shape = ShapeRound;
            }
        } else if (tok_.isName("W:") || tok_.isName("H:")) {
            const bool isWidth = t.text == "W:";
            if (!next(TokNumber))
                return false;
            if (t.value < 0) {
                reportParseError(isWidth ? catalogueText(MsgPadNegativeWidth)
                                         : catalogueText(MsgPadNegativeHeight));
                return false;
            }
            (isWidth ? width : height) = t.value;
        } else if (tok_.isName("ROT=")) {
            int64_t minutes = 0;
            if (!next(TokNumber) || !readRotation(minutes))
                return false;
            pad.rotation = int32_t(std::clamp<int64_t>(minutes, INT16_MIN, INT16_MAX));
            continue;
        } else if (tok_.isName("XOFF:") || tok_.isName("YOFF:")) {
            const bool isX = t.text == "XOFF:";
            if (!next(TokNumber))
                return false;
            (isX ? dx : dy) = t.value;
        } else {
            break;
        }
        next();
    }
    if (!height)
        height = width;
    if (!width)
        width = height;
    if (shapeGiven && pad.shape != ShapeNone) {
        if (!width) {
            reportParseError(catalogueText(MsgPadWithoutSize));
            return false;
        }
        int64_t w = *width;
        int64_t h = *height;
        if (inVia)
            w = h = std::max(w, h);
        if (pad.shape == ShapeRound || pad.shape == ShapeSquare) {
            if (w != h) {
                reportParseError(catalogueText(MsgPadNotSymmetric));
                return false;
            }
            pad.left = pad.top = pad.right = pad.bottom = int32_t(w / 2);
        } else {
            pad.left = int32_t(std::clamp<int64_t>(w / 2 - dx, INT32_MIN, INT32_MAX));
            pad.right = int32_t(std::clamp<int64_t>(w / 2 + dx, INT32_MIN, INT32_MAX));
            pad.top = int32_t(std::clamp<int64_t>(h / 2 - dy, INT32_MIN, INT32_MAX));
            pad.bottom = int32_t(std::clamp<int64_t>(h / 2 + dy, INT32_MIN, INT32_MAX));
        }
    }
    if (pad.left < 0 || pad.top < 0 || pad.right < 0 || pad.bottom < 0) {
        reportParseError(catalogueText(MsgPadNegativeExtent));
        return false;
    }
    return true;
}

bool AsciiJob::readPadLines(std::vector<uint8_t>& padstack, bool inVia, int32_t via) {
    while (!tok_.atDirective()) {
        PadLine pad;
        if (!getPadLine(pad, inVia, via))
            return false;
        uint8_t* def = element(padstack.data(), ThruRec::pads, pad.layer);
        setField(def, ThruPad::extents.left(), pad.left);
        setField(def, ThruPad::extents.bottom(), pad.bottom);
        setField(def, ThruPad::extents.right(), pad.right);
        setField(def, ThruPad::extents.top(), pad.top);
        setField(def, ThruPad::shape, pad.shape);
        setField(def, ThruPad::rotation, pad.rotation);
    }
    return true;
}

bool AsciiJob::readDefinitionHeader(DefinitionHeader& header,
                                    toolshell::CatalogueMessage<int32_t> secondNumber,
                                    toolshell::CatalogueMessage<const char*> secondName,
                                    toolshell::CatalogueMessage<> neither) {
    next();
    while (token().kind == TokNumber || token().kind == TokString) {
        if (token().kind == TokNumber) {
            if (header.number) {
                reportParseError(catalogueText(secondNumber, token().value));
                return false;
            }
            header.number = token().value;
        } else {
            if (header.name) {
                reportParseError(catalogueText(secondName, token().text.c_str()));
                return false;
            }
            header.name = token().text;
        }
        next();
    }
    if (!header.number && !header.name) {
        reportParseError(catalogueText(neither));
        return false;
    }
    return true;
}

void AsciiJob::directiveLayer() {
    DefinitionHeader header;
    if (!readDefinitionHeader(header, MsgSecondLayerNumber, MsgSecondLayerName, MsgLayerWithoutId))
        return;
    int32_t layer = 0;
    if (!header.number) {
        const int16_t found = toolshell::switchGiven('m') ? levFind(*header.name) : 0;
        layer = found != 0 ? found : ++layerCounter_;
    } else {
        layer = *header.number;
        if (header.name) {
            if (const int16_t found = levFind(*header.name); found != 0 && found != layer) {
                reportParseError(catalogueText(MsgLayerNameNumber, header.name->c_str()));
                layer = found;
            }
        }
    }
    if (layer < 0 || layer > LevRec::maxLayers) {
        reportParseError(catalogueText(MsgLayerNumberTooLarge, layer));
        return;
    }
    bool write = tok_.isName("SPACE");
    if (write)
        next();
    std::vector<int32_t> values;
    while (token().kind == TokNumber && values.size() < 7) {
        values.push_back(token().value);
        next();
    }
    write = write && values.size() >= 3;
    const bool jumper = tok_.isName("JUMPER");
    if (jumper)
        next();
    if (!write)
        return;
    uint8_t record[LevRec::size];
    LevGet(layer, record);
    if (header.name)
        setField(record, LevRec::name, int32_t(NameCreate(header.name->c_str())));
    for (size_t i = 0; i < values.size(); ++i)
        setField(record, LevRec::length(int32_t(i)), values[i]);
    const int32_t flags = getField(record, LevRec::flags);
    setField(record, LevRec::flags, jumper ? (flags | rec::LevFlagJumper) : (flags & ~rec::LevFlagJumper));
    LevPut(layer, record);
    if (!report_.isOpen())
        toolshell::UStatusLine(5, catalogueText(MsgLayerStatus, layer).c_str());
}

void AsciiJob::directiveVia() {
    DefinitionHeader header;
    if (!readDefinitionHeader(header, MsgSecondViaNumber, MsgSecondViaName, MsgViaWithoutId))
        return;
    ++viaCounter_;
    int32_t via = viaCounter_;
    if (!header.number) {
        if (const int32_t found = toolshell::switchGiven('m') ? ThruFind(header.name->c_str()) : 0;
            found != 0)
            via = found;
    } else {
        via = *header.number;
        if (header.name) {
            if (const int32_t found = ThruFind(header.name->c_str()); found != 0) {
                if (found != via)
                    reportParseError(catalogueText(MsgViaNameNumber, header.name->c_str()));
                via = found;
            }
        }
    }
    DbRec scratch{};
    DbGet(&scratch);
    // Via padstacks are the scratch design's first padstacks: a number past the design's via
    // count names none.
    if (via < 1 || via > header_.viaPadstackCount || via > scratch.padstackCount) {
        reportParseError(catalogueText(MsgViaNumber, via));
        return;
    }
    std::vector<uint8_t> padstack(ThruRec::size);
    ThruGet(via, padstack.data());
    if (header.name)
        setField(padstack.data(), ThruRec::name, int32_t(NameCreate(header.name->c_str())));
    if (!readPadLines(padstack, true, via))
        return;
    ThruPut(via, padstack.data());
    if (!report_.isOpen())
        toolshell::UStatusLine(7, catalogueText(MsgViaStatus, via).c_str());
}

void AsciiJob::directiveThru() {
    DefinitionHeader header;
    if (!readDefinitionHeader(header, MsgSecondPadstackCode, MsgSecondPadstackName, MsgPadstackWithoutId))
        return;
    int32_t found = header.name ? ThruFind(header.name->c_str()) : 0;
    int32_t code = 0;
    if (!header.number) {
        const auto mapped = std::find(padstackCodes_.begin() + 1, padstackCodes_.end(), int16_t(found));
        if (toolshell::switchGiven('m') && found != 0 && mapped != padstackCodes_.end()) {
            code = int32_t(mapped - padstackCodes_.begin());
        } else {
            const auto free = std::find(padstackCodes_.begin() + 1, padstackCodes_.end(), int16_t(0));
            code =
                free == padstackCodes_.end() ? PadstackCodeMax + 1 : int32_t(free - padstackCodes_.begin());
        }
    } else {
        code = *header.number;
    }
    if (code < 0 || code > PadstackCodeMax) {
        reportParseError(catalogueText(MsgPadstackCode, code));
        return;
    }
    if (header.number && found != 0 && found != padstackCodes_[size_t(code)])
        reportParseError(catalogueText(MsgPadstackNameCode, header.name->c_str()));
    int32_t padstackId = found != 0 ? found : padstackCodes_[size_t(code)];
    if (padstackId == 0)
        padstackId = ThruCreate();
    std::vector<uint8_t> padstack(ThruRec::size);
    ThruGet(padstackId, padstack.data());
    if (header.name)
        setField(padstack.data(), ThruRec::name, int32_t(NameCreate(header.name->c_str())));
    if (!readPadLines(padstack, false, 0))
        return;
    ThruPut(padstackId, padstack.data());
    padstackCodes_[size_t(code)] = int16_t(padstackId);
    if (!report_.isOpen())
        toolshell::UStatusLine(6, catalogueText(MsgPadstackStatus, padstackId).c_str());
    if (debug_.thru)
        OutFormat("Thru code %d (%s), assigned %d", int(code), header.name.value_or("").c_str(),
                  int(padstackId));
}

} // namespace asciixchg
