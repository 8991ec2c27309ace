#pragma once
// The layer stackup of a design: one extended record (type 32, key 98) whose names are texts,
// the header first, then one text per layer from top to bottom. StackupRec is one layer as the
// text reads it; StackupHeaderRec is the header as GetStackUpHeaderRecord returns it.

#include "boarddb/record_field.h"

#include <cstdint>

namespace boarddb {

struct StackupRec {
    static constexpr int32_t size = 536;
    static constexpr RecBytes name{0, 256};       // the nickname of the design layer it describes
    static constexpr RecField<int32_t> type{256}; // StackupType*
    static constexpr RecBytes material{260, 256};
    static constexpr RecFloat thickness{516}; // of types 1 to 6, in the display unit
    static constexpr RecFloat value520{520};
    static constexpr RecFloat value524{524}; // of a plane: its edge, a length
    static constexpr RecField<int32_t> value528{528};
    static constexpr RecField<int32_t> value532{532};
};
static_assert(StackupRec::value532.end() == StackupRec::size);

// Values of StackupRec::type.
inline constexpr int32_t StackupDielectric = 1;
inline constexpr int32_t StackupDielectric2 = 2;
inline constexpr int32_t StackupTopSignal = 3;
inline constexpr int32_t StackupInnerSignal = 4;
inline constexpr int32_t StackupBottomSignal = 5;
inline constexpr int32_t StackupPlane = 6;
inline constexpr int32_t StackupMaskTop = 7;
inline constexpr int32_t StackupMaskBottom = 8;
inline constexpr int32_t StackupPasteTop = 9;
inline constexpr int32_t StackupPasteBottom = 10;
inline constexpr int32_t StackupSilkTop = 11;
inline constexpr int32_t StackupSilkBottom = 12;

// The header: ten values and the unit text, packed.
struct StackupHeaderRec {
    static constexpr int32_t size = 44;
    static constexpr int32_t unitTextMax = 9;
    static constexpr RecField<int16_t> drawingLayer{0};
    static constexpr RecFloat thickness{2};               // total board thickness, display unit
    static constexpr RecFloat impedance{6};               // ohms
    static constexpr RecField<int32_t> tolerance{10};     // per cent
    static constexpr RecFloat topPlating{14};             // added to the top signal layer
    static constexpr RecFloat topWeight{18};              // oz
    static constexpr RecFloat bottomPlating{22};          // added to the bottom signal layer
    static constexpr RecFloat bottomWeight{26};           // oz
    static constexpr RecField<int16_t> viaProtection{30}; // 0 None, 1 Tent, 2 Fill, 3 Plug, 4 Cap
    static constexpr RecField<int16_t> editorFlag{32};
    static constexpr RecBytes unitText{34, 10}; // NUL-terminated
};
static_assert(StackupHeaderRec::unitText.end() == StackupHeaderRec::size);

// The extended record that holds the stackup: ExtRec type and key.
inline constexpr uint16_t StackupExtType = 32;
inline constexpr int32_t StackupExtKey = 98;

} // namespace boarddb
