#include "frame/db_rec_codec.h"

#include "frame/byte_io.h"

#include <cstring>

// Every field of the header with its offset and width; the one list serves both directions.
#define DBREC_FIELDS(BYTES, I32, I16, U16, U8, F64)                                                          \
    BYTES(name, 0)                                                                                           \
    F64(inchesPerBase, 64)                                                                                   \
    I32(resolution, 72)                                                                                      \
    I32(oldResolution, 76) I32(gridDiv, 80) I32(viaGrid, 84) I32(displayGrid[0], 88) I32(displayGrid[1], 92) \
        I32(placeGrid[0], 96) I32(placeGrid[1], 100) I32(shapeGrid[0], 104) I32(shapeGrid[1], 108) I32(      \
            datumX, 112) I32(datumY, 116) U16(flags, 120) I16(backupInterval, 122) I16(noteCount, 124)       \
            I16(reserved126, 126) I16(layerCount, 128) I16(viaPadstackCount, 130) I16(                       \
                padstackCount, 132) I16(footprintCount, 134) I16(compCount, 136) I16(netCount, 138)          \
                I16(connCount, 140) I16(obsCount, 142) I16(textCount, 144) I16(packageCount, 146) I16(       \
                    colourCount, 148) I16(reportCount, 150) I16(errorCount, 152) I16(apertureCount, 154)     \
                    I32(minX, 156) I32(minY, 160) I32(maxX, 164) I32(maxY, 168) I32(boardShift[0], 172) I32( \
                        boardShift[1],                                                                       \
                        176) I32(visMinX, 180) I32(visMaxX,                                                  \
                                                   184) I32(visMinY, 188)                                    \
                        I32(visMaxY, 192) I32(batchWindow[0], 196) I32(batchWindow[1], 200) I32(             \
                            batchWindow[2],                                                                  \
                            204) I32(batchWindow[3],                                                         \
                                     208) I32(checkWindow[0],                                                \
                                              212) I32(checkWindow[1],                                       \
                                                       216) I32(checkWindow[2], 220)                         \
                            I32(checkWindow[3], 224) I32(hostSetting228, 228) U8(strategyIndex, 232) U8(     \
                                batchState,                                                                  \
                                233) I16(backupAfterPass, 234) I16(initialised, 236)                         \
                                I16(modified, 238) I32(reserved240, 240) I32(saveMarker, 244) F64(           \
                                    displayFactor, 248) I32(displayResolution, 256)                          \
                                    U8(displayUnit, 260) U8(displayFull, 261) U8(displayStd, 262) U8(        \
                                        baseDecimals, 263) I32(uidCounter,                                   \
                                                               264) I16(rotationIncrement, 268)              \
                                        I16(rotationSnap, 270) I32(drillChartPos[0], 272) I32(               \
                                            drillChartPos[1], 276) U8(drillSetting280,                       \
                                                                      280) U8(drillSetting281,               \
                                                                              281) I32(drillTextHeight, 282) \
                                            I32(drillLineWidth, 286) BYTES(hostTexts, 290) I32(              \
                                                stateWord, 960) I32(defaultDims[0], 964)                     \
                                                I32(defaultDims[1], 968) I32(defaultDims[2], 972) I32(       \
                                                    defaultDims[3],                                          \
                                                    976) I32(defaultDims[4],                                 \
                                                             980) I32(defaultDims[5],                        \
                                                                      984) I32(scaledValue988,               \
                                                                               988) I16(versionMajor, 992)   \
                                                    I16(versionMinor, 994) I32(libraryValues[0], 996) I32(   \
                                                        libraryValues[1],                                    \
                                                        1000) I32(libraryValues[2],                          \
                                                                  1004) I32(libraryValues[3], 1008)          \
                                                        I16(hostSetting1012, 1012) I16(                      \
                                                            fanoutSwitches[0],                               \
                                                            1014) I16(fanoutSwitches[1],                     \
                                                                      1016) I16(fanoutSwitches[2], 1018)     \
                                                            I16(fanoutSwitches[3], 1020) I16(                \
                                                                fanoutSwitches[4],                           \
                                                                1022) I16(fanoutSwitches[5],                 \
                                                                          1024) I16(fanoutSwitches[6], 1026) \
                                                                I16(fanoutSwitches[7], 1028) I16(            \
                                                                    fanoutSwitches[8],                       \
                                                                    1030) I16(fanoutSwitches[9], 1032)       \
                                                                    I32(fanoutSetting1034, 1034) I16(        \
                                                                        freeViaCompCount,                    \
                                                                        1038) I16(fanoutSetting1040, 1040)   \
                                                                        I16(fanoutSetting1042, 1042) U8(     \
                                                                            fanoutSetting1044, 1044)         \
                                                                            U8(fanoutSetting1045, 1045) I16( \
                                                                                hostSetting1046,             \
                                                                                1046) I16(hostSetting1048,   \
                                                                                          1048)              \
                                                                                I32(hostSetting1050, 1050)   \
                                                                                    BYTES(defaultNet, 1054)  \
                                                                                        I32(resizableMarker, \
                                                                                            1098)

namespace boarddb {

void encodeDbRec(const DbRec& r, uint8_t out[DbRecSize]) {
#define E_BYTES(f, o) std::memcpy(out + (o), r.f, sizeof r.f);
#define E_I32(f, o) putI32(out + (o), r.f);
#define E_I16(f, o) putI16(out + (o), r.f);
#define E_U16(f, o) putU16(out + (o), r.f);
#define E_U8(f, o) putU8(out + (o), r.f);
#define E_F64(f, o) putF64(out + (o), r.f);
    DBREC_FIELDS(E_BYTES, E_I32, E_I16, E_U16, E_U8, E_F64)
}

void decodeDbRec(const uint8_t in[DbRecSize], DbRec& r) {
#define D_BYTES(f, o) std::memcpy(r.f, in + (o), sizeof r.f);
#define D_I32(f, o) r.f = getI32(in + (o));
#define D_I16(f, o) r.f = getI16(in + (o));
#define D_U16(f, o) r.f = getU16(in + (o));
#define D_U8(f, o) r.f = getU8(in + (o));
#define D_F64(f, o) r.f = getF64(in + (o));
    DBREC_FIELDS(D_BYTES, D_I32, D_I16, D_U16, D_U8, D_F64)
}

} // namespace boarddb
