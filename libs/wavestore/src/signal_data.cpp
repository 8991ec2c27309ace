/*
 * Reads the values of one signal, a sweep or a result column, from chained blocks of a waveform
 * file, caches them as doubles and does arithmetic on them. getData() follows one chain or
 * several, readChain() walks the block tags, and readData() appends the rows of a payload to
 * values_ and imaginary_. rowsRead_ runs on across blocks and ends the reading at numberOfRows_,
 * so it has to move together with values_. Reading is lazy: accessors and operators trigger it,
 * and loaded_ keeps it from being repeated. Failures come back as numeric codes, which
 * getMessageFromCode() turns into text.
 */
#include "wavestore/signal_data.h"

#include "complex_math.h"
#include "wavestore/big_file.h"
#include "wavestore/sim_geometry.h"
#include "wavestore/waveform_layout.h"

#include <bit>
#include <cmath>
#include <new>
#include <set>

namespace wavestore {

namespace {

// Assembles an unsigned value of `width` bytes in the file's byte order.
std::uint64_t fileValue(const std::uint8_t* at, int width, bool leastSignificantFirst) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        // The bytes 01 02 give 0x0201 with the least significant first and 0x0102 otherwise.
        int shift = leastSignificantFirst ? 8 * i : 8 * (width - 1 - i);
        value |= std::uint64_t(at[i]) << shift;
    }
    return value;
}

// Indexed by the error code, so an entry inserted in the middle shifts the text of the codes after
// it. Entry 0 also serves codes beyond the table.
const char* const kSignalDataMessages[] = {
    "Unknown error.",
    "No file specified.",
    "No block size specified for read.",
    "Cannot read data file.",
    "Memory allocation error.",
    "No offset specified for read.",
    "Bad data encountered in file.",
    "Cannot get signal data.",
    "Unknown error.",
};

} // namespace

// Returns 0 on success and 1 when the file is null, closed or ends within the tag; the fields then
// keep their former values. A true byteOrder means least significant byte first.
std::uint32_t BlockTagType::readBlockTag(BigFile* file, bool byteOrder) {
    std::uint8_t tag[waveform::kTagSize];
    if (!file || !file->isOpen() ||
        file->read(tag, 1, waveform::kTagSize) != static_cast<std::int64_t>(waveform::kTagSize))
        return 1;
    kind = tag[waveform::kTagKindOffset];
    next = static_cast<std::int64_t>(fileValue(tag + waveform::kTagNextOffset, 8, byteOrder));
    // The field holds the size minus one; a field of 0xFFFFFFFF wraps to 0 here, which the
    // reader refuses as too short.
    length = static_cast<std::uint32_t>(fileValue(tag + waveform::kTagLengthOffset, 4, byteOrder)) + 1u;
    return 0;
}

// The extremes start crossed over, minimum above maximum, so the first ordinary value replaces
// both. A minimum still at kUnbounded also tells calcMinMax() that nothing has been computed.
SignalData::SignalData() : minValue_(kUnbounded), maxValue_(-kUnbounded) {}

// The chain offsets are copied too: without them a copy of a chained signal that had not been
// read could never read its values.
SignalData::SignalData(const SignalData& other)
    : blockOffsets_(other.blockOffsets_), file_(other.file_), index_(other.index_), loaded_(other.loaded_),
      offset_(other.offset_), complex_(other.complex_), byteOrder_(other.byteOrder_), values_(other.values_),
      imaginary_(other.imaginary_), refCount_(1), dataColumns_(other.dataColumns_),
      numberOfRows_(other.numberOfRows_), rowsRead_(other.rowsRead_), minValue_(other.minValue_),
      maxValue_(other.maxValue_) {}

// A null pointer gives an empty signal. The detour through a temporary matters for the reference
// count: the copy constructor sets it to 1, and the assignment carries that 1 over instead of the
// source's count.
SignalData::SignalData(const SignalData* other) : SignalData() {
    if (other)
        *this = SignalData(*other);
}

SignalData& SignalData::operator=(const SignalData& other) {
    if (this == &other)
        return *this;
    blockOffsets_ = other.blockOffsets_;
    file_ = other.file_;
    index_ = other.index_;
    loaded_ = other.loaded_;
    offset_ = other.offset_;
    complex_ = other.complex_;
    byteOrder_ = other.byteOrder_;
    values_ = other.values_;
    imaginary_ = other.imaginary_;
    refCount_ = other.refCount_;
    dataColumns_ = other.dataColumns_;
    numberOfRows_ = other.numberOfRows_;
    rowsRead_ = other.rowsRead_;
    minValue_ = other.minValue_;
    maxValue_ = other.maxValue_;
    return *this;
}

SignalData::~SignalData() = default;

// Keeps the file and the offsets, so a later getData() can read the values again. rowsRead_ has to
// return to 0 for that: left at numberOfRows_, it would end the row loop in readData() before the
// first row.
void SignalData::unload() {
    values_.clear();
    imaginary_.clear();
    loaded_ = false;
    rowsRead_ = 0;
}

int SignalData::releaseRef() {
    if (--refCount_ <= 0)
        unload();
    return refCount_;
}

std::uint32_t SignalData::readData(std::int64_t offset, std::uint32_t size) {
    if (!file_ || !file_->isOpen() || size == 0)
        return kSignalDataCannotGet;
    const std::uint64_t stride = complex_ ? 2 : 1;
    // index_ is 0 for a sweep and otherwise a column number counted from 1. Refusing zero columns
    // here also keeps rowBytes from becoming 0, which the remainder below would divide by.
    if (index_ != 0 && (dataColumns_ == 0 || index_ > dataColumns_))
        return kSignalDataBadData;
    const std::uint64_t rowBytes = index_ == 0
                                       ? waveform::kSweepValueSize
                                       : std::uint64_t(dataColumns_) * stride * waveform::kResultValueSize;
    if (size % rowBytes != 0)
        return kSignalDataBadData;
    const std::int64_t fileSize = file_->size();
    // The sign test comes first because a negative offset would turn into a huge unsigned number
    // in the sum. A negative fileSize switches the upper limit off.
    if (offset < 0 || (fileSize >= 0 && std::uint64_t(offset) + size > std::uint64_t(fileSize)))
        return kSignalDataBadData;
    if (!file_->seek(offset, 0))
        return kSignalDataCannotRead;
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return kSignalDataMemory;
    }
    if (file_->read(buffer.data(), size, 1) != 1)
        return kSignalDataCannotRead;

    // Stops at numberOfRows_ even in the middle of a payload, so rows stored after the last
    // counted one are ignored.
    for (std::uint64_t at = 0; at < size && rowsRead_ < numberOfRows_; at += rowBytes, ++rowsRead_) {
        const std::uint8_t* row = buffer.data() + at;
        if (index_ == 0) {
            double v = std::bit_cast<double>(fileValue(row, 8, byteOrder_));
            values_.push_back(v);
            if (v < minValue_)
                minValue_ = v;
            if (v > maxValue_)
                maxValue_ = v;
            continue;
        }
        // Columns lie side by side within a row, real part before imaginary. For index_ 2 in
        // complex data the value starts (2 - 1) * 2 = 2 values into the row, past the pair of
        // column 1.
        const std::uint8_t* value = row + (index_ - 1) * stride * waveform::kResultValueSize;
        auto real = std::bit_cast<float>(static_cast<std::uint32_t>(fileValue(value, 4, byteOrder_)));
        if (complex_) {
            auto imaginary = std::bit_cast<float>(
                static_cast<std::uint32_t>(fileValue(value + waveform::kResultValueSize, 4, byteOrder_)));
            imaginary_.push_back(imaginary);
        }
        values_.push_back(real);
    }
    return 0;
}

std::uint32_t SignalData::readChain(std::int64_t start, std::int64_t fileSize) {
    std::set<std::int64_t> visited;
    const std::uint8_t expectedKind = index_ != 0 ? waveform::kResultBlock : waveform::kSweepBlock;
    bool chained = false;
    for (std::int64_t block = start;;) {
        // A chain that leads outside the file or back onto itself is damaged.
        if (chained && (block < 0 || (fileSize >= 0 && block > fileSize - std::int64_t(waveform::kTagSize))))
            return kSignalDataBadData;
        if (!visited.insert(block).second)
            return kSignalDataBadData;
        if (!file_->seek(block, 0))
            return kSignalDataCannotRead;
        BlockTagType tag;
        if (tag.readBlockTag(file_, byteOrder_) != 0)
            return kSignalDataCannotRead;
        // length counts the tag itself, so a smaller one would make the payload size below wrap
        // around. A length equal to the tag passes here, but readData() refuses the empty payload.
        if (tag.kind != expectedKind || tag.length < waveform::kTagSize)
            return kSignalDataBadData;
        std::uint32_t code = readData(block + std::int64_t(waveform::kTagSize),
                                      tag.length - std::uint32_t(waveform::kTagSize));
        if (code == kSignalDataBadData)
            return code;
        if (code != 0)
            return kSignalDataCannotRead;
        if (tag.next == 0)
            return 0;
        // next is relative to the start of this block: 1000 in a block at 4096 leads to 5096, and
        // -1000 to 3096. The checked addition catches file values that would overflow the signed
        // sum.
        if (__builtin_add_overflow(block, tag.next, &block))
            return kSignalDataBadData;
        chained = true;
    }
}

// A nonzero offset_ takes precedence over blockOffsets_. loaded_ is set after the last chain has
// been read, so a failure on the way leaves it false.
std::uint32_t SignalData::getData() {
    if (loaded_)
        return 0;
    if (!file_ || !file_->isOpen())
        return kSignalDataCannotGet;
    if (offset_ == 0 && (blockOffsets_.empty() || blockOffsets_.front() == 0))
        return kSignalDataCannotGet;

    values_.clear();
    imaginary_.clear();
    // Room for the rows the file can hold at most, whatever the row count says.
    const std::int64_t fileSize = file_->size();
    std::uint64_t rows = numberOfRows_;
    if (fileSize >= 0) {
        // The maximum with 1 guards the division below when dataColumns_ is 0.
        std::uint64_t rowBytes =
            index_ == 0 ? waveform::kSweepValueSize
                        : std::max<std::uint64_t>(1, std::uint64_t(dataColumns_) * (complex_ ? 2 : 1)) *
                              waveform::kResultValueSize;
        rows = std::min<std::uint64_t>(rows, std::uint64_t(fileSize) / rowBytes);
    }
    // Rounds up to a multiple of 1024: 1 gives 1024, 1025 gives 2048 and 0 stays 0.
    rows = (rows + 1023) / 1024 * 1024;
    values_.reserve(rows);
    if (complex_)
        imaginary_.reserve(rows);

    if (offset_ != 0) {
        if (std::uint32_t code = readChain(offset_, fileSize))
            return code;
    } else {
        const std::size_t chains = blockOffsets_.size();
        for (std::size_t i = 0; i < chains; ++i) {
            if (i > 0) {
                // Each chain holds an equal share of the rows; what the previous ones read
                // beyond their shares goes.
                std::size_t keep = std::size_t(numberOfRows_ / chains) * i;
                // With 100 rows in 2 chains the first may have read all 100, since readData()
                // checks the total alone; cutting back to 50 makes room for the second. rowsRead_
                // falls with each value dropped, or the second chain would stop early.
                while (values_.size() > keep) {
                    values_.pop_back();
                    --rowsRead_;
                }
                if (imaginary_.size() > keep)
                    imaginary_.resize(keep);
            }
            if (std::uint32_t code = readChain(blockOffsets_[i], fileSize))
                return code;
        }
    }
    loaded_ = true;
    return 0;
}

// Reads on first use and drops the error code, so a caller that needs to know why values are
// missing has to call getData() itself.
const std::vector<double>& SignalData::data() {
    if (values_.empty())
        getData();
    return values_;
}

const std::vector<double>& SignalData::imagData() {
    if (imaginary_.empty())
        getData();
    return imaginary_;
}

// Computes the extremes once; for a sweep read from the file, readData() has already set them.
// Samples with an imaginary part count by magnitude, so 3 + 4i enters as 5. With no values the
// results stay at kUnbounded and -kUnbounded.
void SignalData::calcMinMax() {
    if (minValue_ < kUnbounded)
        return;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        double v = i < imaginary_.size() ? std::sqrt(values_[i] * values_[i] + imaginary_[i] * imaginary_[i])
                                         : values_[i];
        minValue_ = std::min(minValue_, v);
        maxValue_ = std::max(maxValue_, v);
    }
}

double SignalData::minval() {
    getData();
    calcMinMax();
    return minValue_;
}

double SignalData::maxval() {
    getData();
    calcMinMax();
    return maxValue_;
}

void SignalData::setData(const std::vector<double>& values) {
    values_ = values;
    loaded_ = true;
    numberOfRows_ = static_cast<std::uint32_t>(values.size());
}

void SignalData::setData(const std::vector<double>& values, const std::vector<double>& imaginary) {
    setData(values);
    imaginary_ = imaginary;
}

// Const so that the right-hand side of a binary operator can be loaded as well. A failed read is
// not reported: the operators then work on whatever values are there.
void SignalData::loadOperand() const {
    // Reading fills the cache of values the object stands for; it changes no value it has.
    if (!loaded_)
        const_cast<SignalData*>(this)->getData();
}

SignalData& SignalData::operator+=(double v) {
    loadOperand();
    for (double& value : values_)
        value += v;
    return *this;
}

SignalData& SignalData::operator-=(double v) {
    loadOperand();
    for (double& value : values_)
        value -= v;
    return *this;
}

namespace {
// Replaces each value (re + im i, im 0 where the value has no imaginary part) by what `combine`
// makes of it, storing the imaginary part only where one exists.
template <typename Combine>
void combineEachValue(std::vector<double>& values, std::vector<double>& imaginary, Combine combine) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool hasImaginary = i < imaginary.size();
        const detail::ComplexPart part = combine(values[i], hasImaginary ? imaginary[i] : 0.0);
        values[i] = part.re;
        if (hasImaginary)
            imaginary[i] = part.im;
    }
}
} // namespace

SignalData& SignalData::operator*=(double v) {
    loadOperand();
    combineEachValue(values_, imaginary_,
                     [v](double re, double im) { return detail::complexProduct(re, im, v, 0.0); });
    return *this;
}

SignalData& SignalData::operator/=(double v) {
    loadOperand();
    combineEachValue(values_, imaginary_,
                     [v](double re, double im) { return detail::complexQuotient(re, im, v, 0.0); });
    return *this;
}

// Real and imaginary vectors are combined separately, and a longer right-hand side extends this
// signal as if it were padded with zeros: {1, 2} minus {1, 1, 5} gives {0, 1, -5}.
void SignalData::addSignalData(const SignalData& other, double sign) {
    loadOperand();
    other.loadOperand();
    auto combine = [sign](std::vector<double>& mine, const std::vector<double>& theirs) {
        std::size_t common = std::min(mine.size(), theirs.size());
        for (std::size_t i = 0; i < common; ++i)
            mine[i] += sign * theirs[i];
        for (std::size_t i = common; i < theirs.size(); ++i)
            mine.push_back(sign * theirs[i]);
    };
    // A copy first, so that adding a SignalData to itself reads the values before they change.
    if (&other == this) {
        SignalData copy(other);
        addSignalData(copy, sign);
        return;
    }
    combine(values_, other.values_);
    combine(imaginary_, other.imaginary_);
}

SignalData& SignalData::operator+=(const SignalData& other) {
    addSignalData(other, 1.0);
    return *this;
}

SignalData& SignalData::operator-=(const SignalData& other) {
    addSignalData(other, -1.0);
    return *this;
}

SignalData& SignalData::operator*=(const SignalData& other) {
    loadOperand();
    other.loadOperand();
    const std::vector<double> otherValues = other.values_, otherImaginary = other.imaginary_;
    // Samples beyond the shorter signal keep their values, unlike in addSignalData(): the real
    // values {2, 3, 4} times {5, 6} give {10, 18, 4}.
    std::size_t n = std::min(values_.size(), otherValues.size());
    std::size_t f = std::min(imaginary_.size(), otherImaginary.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto product = detail::complexProduct(values_[i], i < f ? imaginary_[i] : 0.0, otherValues[i],
                                              i < f ? otherImaginary[i] : 0.0);
        values_[i] = product.re;
        if (i < f)
            imaginary_[i] = product.im;
    }
    return *this;
}

SignalData& SignalData::operator/=(const SignalData& other) {
    loadOperand();
    other.loadOperand();
    const std::vector<double> otherValues = other.values_, otherImaginary = other.imaginary_;
    std::size_t n = std::min(values_.size(), otherValues.size());
    std::size_t f = std::min(imaginary_.size(), otherImaginary.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto quotient = detail::complexQuotient(values_[i], i < f ? imaginary_[i] : 0.0, otherValues[i],
                                                i < f ? otherImaginary[i] : 0.0);
        values_[i] = quotient.re;
        if (i < imaginary_.size())
            imaginary_[i] = quotient.im;
    }
    return *this;
}

// The stored value is the divisor here, the reverse of operator/=, where it is the dividend.
SignalData& SignalData::invert() {
    loadOperand();
    combineEachValue(values_, imaginary_,
                     [](double re, double im) { return detail::complexQuotient(1.0, 0.0, re, im); });
    return *this;
}

SignalData& SignalData::negate() {
    loadOperand();
    for (double& value : values_)
        value = -value;
    for (double& value : imaginary_)
        value = -value;
    return *this;
}

void SignalData::getMessage(std::uint32_t code, vzq_string& text, bool) const {
    getMessageFromCode(code, text);
}

void SignalData::getMessageFromCode(std::uint32_t code, vzq_string& text) {
    constexpr std::uint32_t count = sizeof kSignalDataMessages / sizeof kSignalDataMessages[0];
    text = kSignalDataMessages[code < count ? code : 0];
}

} // namespace wavestore
