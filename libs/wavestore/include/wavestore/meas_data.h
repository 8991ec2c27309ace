#pragma once
// Measurements and their results, with a self-describing byte record form (layout in
// meas_record_layout.h) for handing them between components.

#include "wavestore/export.h"
#include "wavestore/vzq_string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wavestore {

class WAVESTORE_API MeasData {
public:
    MeasData() = default;
    MeasData(const vzq_string& name, bool enabled, char analysisType);
    MeasData(const MeasData& other);
    MeasData& operator=(const MeasData& other);
    void copy(const MeasData& other) { *this = other; }

    // The byte record; valid until the next call or the object's end. Null when memory runs out.
    virtual const std::uint8_t* serialize();
    // Reads a record made by `serialize`: the bytes consumed, 0 when the record is not one. The
    // record's own length field bounds every read.
    virtual std::size_t deserialize(const std::uint8_t* record);
    virtual ~MeasData();
    // The same, never reading past `available` bytes.
    std::size_t deserialize(const std::uint8_t* record, std::size_t available);

    const vzq_string& name() const { return name_; }
    bool enabled() const { return enabled_; }
    char analysisType() const { return analysisType_; }
    void setName(const vzq_string& name);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setAnalysisType(char type) { analysisType_ = type; }

    bool operator==(const MeasData& other) const;
    bool operator==(char type) const { return analysisType_ == type; }
    bool operator<(const MeasData& other) const;

protected:
    // Reads the fields of a MeasData record of at most `available` bytes into this object.
    std::size_t readDataRecord(const std::uint8_t* record, std::size_t available);

private:
    vzq_string name_;
    bool enabled_ = false;
    char analysisType_ = 0;
    std::vector<std::uint8_t> record_;
};

class WAVESTORE_API MeasResult : public MeasData {
public:
    MeasResult() = default;
    MeasResult(const vzq_string& name, bool enabled, char analysisType, const std::vector<double>& values);
    MeasResult(const MeasResult& other);
    MeasResult& operator=(const MeasResult& other);
    void copy(const MeasResult& other) { *this = other; }

    const std::uint8_t* serialize() override;
    std::size_t deserialize(const std::uint8_t* record) override;
    ~MeasResult() override;
    std::size_t deserialize(const std::uint8_t* record, std::size_t available);

    const std::vector<double>& getValues() const { return values_; }
    std::size_t size() const { return values_.size(); }
    double value(std::size_t i) const { return values_.at(i); }
    void addValue(double v) { values_.push_back(v); }
    void clearValues() { values_.clear(); }

private:
    std::vector<double> values_;
    std::vector<std::uint8_t> record_;
};

} // namespace wavestore
