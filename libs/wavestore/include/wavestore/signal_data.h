#pragma once
// The values of one signal column of a waveform data file (layout in waveform_layout.h): read
// from the file on first use, kept as doubles (real and, for complex data, imaginary parts),
// shared between signals by a reference count, and combined element by element.

#include "wavestore/export.h"
#include "wavestore/vzq_string.h"

#include <cstdint>
#include <vector>

namespace wavestore {

class BigFile;

// The 13-byte tag that heads every block.
class WAVESTORE_API BlockTagType {
public:
    BlockTagType() = default;
    // The tag's size in the file.
    static constexpr std::uint32_t size() { return 13; }
    // Reads the tag at the file's position: 0 on success, 1 when the file is not open or a
    // field cannot be read. Afterwards `length` holds the block's whole size (the field plus 1).
    std::uint32_t readBlockTag(BigFile* file, bool byteOrder);

    std::uint8_t kind = 0;
    std::int64_t next = 0;
    std::uint32_t length = 0;
};

// Result codes of the reading operations; each is the index of its text (getMessage).
enum SignalDataCode : std::uint32_t {
    kSignalDataUnknownError = 0,
    kSignalDataNoFile = 1,
    kSignalDataNoBlockSize = 2,
    kSignalDataCannotRead = 3,
    kSignalDataMemory = 4,
    kSignalDataNoOffset = 5,
    kSignalDataBadData = 6,
    kSignalDataCannotGet = 7,
};

class WAVESTORE_API SignalData {
public:
    SignalData();
    // Copy the file settings, the chain offsets, the values and the extremes; the count starts
    // at 1.
    SignalData(const SignalData& other);
    explicit SignalData(const SignalData* other);
    // Copies every member, the chain offsets and the reference count included.
    SignalData& operator=(const SignalData& other);
    ~SignalData();

    void setFile(BigFile* file) { file_ = file; }
    void setIndex(std::uint32_t index) { index_ = index; }
    void setOffset(std::int64_t offset) { offset_ = offset; }
    void setComplex(bool isComplex) { complex_ = isComplex; }
    void setByteOrder(bool leastSignificantFirst) { byteOrder_ = leastSignificantFirst; }
    void setDataColumns(std::uint32_t columns) { dataColumns_ = columns; }
    void setNumberOfRows(std::uint32_t rows) { numberOfRows_ = rows; }
    // File offsets of several chains read one after the other when the offset is 0.
    void setBlockOffsets(const std::vector<std::int64_t>& offsets) { blockOffsets_ = offsets; }
    bool complex() const { return complex_; }
    bool loaded() const { return loaded_; }
    std::uint32_t numberOfRows() const { return numberOfRows_; }
    std::uint32_t rowsRead() const { return rowsRead_; }

    // Reads one block's payload of `size` bytes at `offset`.
    std::uint32_t readData(std::int64_t offset, std::uint32_t size);
    // Loads every value unless they are loaded.
    std::uint32_t getData();
    // The real (imaginary) values, loaded first when the list is empty.
    const std::vector<double>& data();
    const std::vector<double>& imagData();
    double minval();
    double maxval();
    // Computes the extremes (magnitudes for complex values) unless they are known.
    void calcMinMax();

    void setData(const std::vector<double>& values);
    void setData(const std::vector<double>& values, const std::vector<double>& imaginary);

    int addRef() { return ++refCount_; }
    int refCount() const { return refCount_; }
    // At 0 or below the values are unloaded; deleting the object is then the holder's duty.
    int releaseRef();

    // Arithmetic reads an operand's values from its file first when they have not been read.
    SignalData& operator+=(double v);
    SignalData& operator-=(double v);
    SignalData& operator*=(double v);
    SignalData& operator/=(double v);
    SignalData& operator+=(const SignalData& other);
    SignalData& operator-=(const SignalData& other);
    SignalData& operator*=(const SignalData& other);
    SignalData& operator/=(const SignalData& other);
    SignalData& invert();
    SignalData& negate();

    void getMessage(std::uint32_t code, vzq_string& text, bool flag = false) const;
    static void getMessageFromCode(std::uint32_t code, vzq_string& text);

private:
    void unload();
    void loadOperand() const;
    void addSignalData(const SignalData& other, double sign);
    std::uint32_t readChain(std::int64_t start, std::int64_t fileSize);

    std::vector<std::int64_t> blockOffsets_;
    BigFile* file_ = nullptr;
    std::uint32_t index_ = 0;
    bool loaded_ = false;
    std::int64_t offset_ = 0;
    bool complex_ = false;
    bool byteOrder_ = true;
    std::vector<double> values_;
    std::vector<double> imaginary_;
    int refCount_ = 1;
    std::uint32_t dataColumns_ = 0;
    std::uint32_t numberOfRows_ = 0;
    std::uint32_t rowsRead_ = 0;
    double minValue_;
    double maxValue_;
};

} // namespace wavestore
