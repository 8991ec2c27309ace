#pragma once
// Byte layouts of the image files a schematic picture shows. All fields little-endian; every
// offset below is counted from the start of the structure it belongs to.

#include <cstddef>
#include <cstdint>

namespace capture::piclayout {

// ---- Bitmap file (.bmp, .dib): file header, then a device-independent bitmap ----
inline constexpr size_t kFileHeaderSize = 14; // BITMAPFILEHEADER
inline constexpr size_t kFileSignature = 0;   // u16: "BM"
inline constexpr uint16_t kBitmapSignature = 0x4D42;
inline constexpr size_t kFileBitsOffset = 10; // u32: start of the pixel bits in the file

// The DIB, from the end of the file header.
inline constexpr size_t kDibHeaderSize = 0; // u32: 12 core header, 40 information header
inline constexpr uint32_t kCoreHeaderBytes = 12;
inline constexpr uint32_t kInfoHeaderBytes = 40;
// Core header (12 bytes).
inline constexpr size_t kCoreWidth = 4;        // u16
inline constexpr size_t kCoreHeight = 6;       // u16
inline constexpr size_t kCoreBitCount = 10;    // u16
inline constexpr size_t kCorePaletteEntry = 3; // blue, green, red
// Information header (40 bytes).
inline constexpr size_t kInfoWidth = 4;        // i32
inline constexpr size_t kInfoHeight = 8;       // i32, negative for rows top first
inline constexpr size_t kInfoBitCount = 14;    // u16
inline constexpr size_t kInfoCompression = 16; // u32: 0 none, 1 RLE8, 2 RLE4, 3 bit fields
inline constexpr size_t kInfoColorsUsed = 32;  // u32: 0 means 2^bit count
inline constexpr size_t kInfoPaletteEntry = 4; // blue, green, red, reserved
inline constexpr uint32_t kCompressionNone = 0;
inline constexpr uint32_t kCompressionRle8 = 1;
inline constexpr uint32_t kCompressionRle4 = 2;
inline constexpr uint32_t kCompressionBitFields = 3;
inline constexpr size_t kBitFieldMasksBytes = 12; // three u32 masks after a 40-byte header

// ---- Enhanced metafile (.emf): records of {type u32, size u32, data} ----
inline constexpr size_t kEmfRecordType = 0; // u32
inline constexpr size_t kEmfRecordSize = 4; // u32, a multiple of 4, at least 8
inline constexpr size_t kEmfRecordHead = 8;
inline constexpr uint32_t kEmrHeader = 1;
inline constexpr uint32_t kEmrEof = 14;
// The header record.
inline constexpr size_t kEmfFrame = 24;     // i32 x4: left, top, right, bottom (0.01 mm)
inline constexpr size_t kEmfSignature = 40; // u32: the bytes " EMF"
inline constexpr uint32_t kEmfSignatureValue = 0x464D4520;
inline constexpr size_t kEmfFileBytes = 48;    // u32: size of the whole metafile
inline constexpr size_t kEmfDevicePixels = 72; // i32 x2: reference device width, height (pixels)
inline constexpr size_t kEmfDeviceMm = 80;     // i32 x2: reference device width, height (mm)
inline constexpr size_t kEmfHeaderMinBytes = 88;
inline constexpr size_t kEmfDescriptionChars = 60;  // u32: UTF-16 characters of the description
inline constexpr size_t kEmfDescriptionOffset = 64; // u32: from the record's start
// Headers of 100 bytes or more: the pixel format.
inline constexpr size_t kEmfPixelFormatBytes = 88;  // u32
inline constexpr size_t kEmfPixelFormatOffset = 92; // u32: from the record's start
inline constexpr size_t kEmfHeaderWithPixelFormat = 100;

// ---- Windows metafile (.wmf) ----
// Placeable header (22 bytes), then a standard metafile.
inline constexpr size_t kPlaceableKey = 0; // u32
inline constexpr uint32_t kPlaceableKeyValue = 0x9AC6CDD7;
inline constexpr size_t kPlaceableBox = 6; // i16 x4: left, top, right, bottom
inline constexpr size_t kPlaceableInch = 14; // u16: metafile units per inch of the box
// The screen a placeable metafile's box is measured for: its pixels per inch.
inline constexpr int32_t kScreenPixelsPerInch = 96;
inline constexpr size_t kPlaceableHeaderBytes = 22;
// Standard header (18 bytes).
inline constexpr size_t kWmfType = 0;        // u16: 1 in memory, 2 on disk
inline constexpr size_t kWmfHeaderWords = 2; // u16: 9
inline constexpr uint16_t kWmfHeaderWordsValue = 9;
inline constexpr size_t kWmfSizeWords = 6; // u32: size of the metafile in 16-bit words
inline constexpr size_t kWmfMaxRecordWords = 12; // u32: size of its largest record in words
// Each record: its size in words (u32, the size and function words included), its function.
inline constexpr size_t kWmfRecordWords = 0;
inline constexpr size_t kWmfRecordFunction = 4; // u16: 0 ends the metafile
inline constexpr uint32_t kWmfRecordMinWords = 3;
inline constexpr size_t kWmfHeaderBytes = 18;

} // namespace capture::piclayout
