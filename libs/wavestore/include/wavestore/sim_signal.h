#pragma once
// A named trace: y values from a SignalData, x values from its sweep signal. A
// multi-dimensional signal holds sections (each a SimSignal) and presents the last one.

#include "wavestore/export.h"
#include "wavestore/search_criteria.h"
#include "wavestore/sim_geometry.h"
#include "wavestore/vzq_string.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wavestore {

class SignalData;

// Result codes of the signal operations and searches; each is the index of its text.
enum SimSignalCode : std::uint32_t {
    kSignalUnknownError = 0,
    kSignalMultiSection = 1,
    kSignalComplex = 2,
    kSignalEmpty = 3,
    kSignalRangeOutside = 4,
    kSignalMemory = 5,
    kSignalSingleSection = 6,
    kSignalBadXRange = 7,
    kSignalBadYRange = 8,
    kSignalNoCondition = 9,
    kSignalNoStart = 10,
    kSignalBadCondition = 11,
    kSignalXOutsideRange = 12,
    kSignalXNotFound = 13,
    kSignalConsecutivePoints = 14,
    kSignalNoPeak = 15,
    kSignalNoSlope = 16,
    kSignalLevelOutside = 17,
    kSignalLevelNotFound = 18,
    kSignalNotInitialized = 19,
};

class WAVESTORE_API SimSignal {
public:
    SimSignal();
    // A copy with its own data (the values in memory) and its own copies of the sections.
    SimSignal(const SimSignal& other);
    SimSignal& operator=(const SimSignal& other);
    virtual ~SimSignal();

    const vzq_string& name() const { return name_; }
    void name(const vzq_string& text) { name_ = text; }
    SimSignal* parent() const { return parent_; }
    void setParent(SimSignal* signal) { parent_ = signal; }
    SimSignal* sweepSignal() const { return sweepSignal_; }
    // The signal keeps the pointer; the sweep signal stays the caller's.
    void setSweepSignal(SimSignal* signal);
    bool isAlias() const { return alias_; }
    void alias(bool flag) { alias_ = flag; }
    bool isMultiDimensional() const { return multiDimensional_; }
    void multiDimensional(bool flag) { multiDimensional_ = flag; }
    bool wasComputed() const { return computed_; }
    void setComputed(bool flag) { computed_ = flag; }
    bool isInDBMode() const { return dBMode_; }
    void setDBMode(bool flag) { dBMode_ = flag; }
    bool isComplex() const { return complex_; }
    void setComplex(bool flag) { complex_ = flag; }
    // Takes over the reference the caller held.
    void setData(SignalData* data) { data_ = data; }
    SignalData* data() const { return data_; }

    std::uint32_t getData();
    // Values of the last section (descending through multi-dimensional signals); the x values
    // come from the reached signal's sweep signal. An empty list when there is nothing.
    const std::vector<double>& yData() const;
    const std::vector<double>& iYData() const;
    const std::vector<double>& xData() const;
    const std::vector<double>& iXData() const;
    double minval() const;
    double maxval() const;
    double minXVal() const;
    double maxXVal() const;

    // Sections: `add` keeps the pointer (the section stays the caller's); sections made by
    // copying a signal belong to the copy.
    std::uint32_t add(SimSignal* section);
    std::uint32_t getSubSignal(std::uint32_t number, SimSignal*& section);
    std::uint32_t getSubSignals(std::vector<SimSignal*>& sections);

    void copy(const SimSignal& other, bool keepData);
    void copyData();
    // Makes this signal the part of `source` between two x values.
    std::uint32_t copyRange(const SimSignal& source, double from, double to);

    SimSignal& operator+=(const SimSignal& other);
    SimSignal& operator-=(const SimSignal& other);
    SimSignal& operator*=(const SimSignal& other);
    SimSignal& operator/=(const SimSignal& other);
    SimSignal& operator+=(double v);
    SimSignal& operator-=(double v);
    SimSignal& operator*=(double v);
    SimSignal& operator/=(double v);
    SimSignal& invert();
    SimSignal& negate();
    SimSignal operator+(const SimSignal& other) const;
    SimSignal operator-(const SimSignal& other) const;
    SimSignal operator*(const SimSignal& other) const;
    SimSignal operator/(const SimSignal& other) const;
    SimSignal operator+(double v) const;
    SimSignal operator-(double v) const;
    SimSignal operator*(double v) const;
    SimSignal operator/(double v) const;

    void getMessage(std::uint32_t code, vzq_string& text, bool flag = false) const;
    static void getMessageFromCode(std::uint32_t code, vzq_string& text);

    // Searches the signal's polyline: the point found and the point a following search starts
    // from. 0 on success.
    std::uint32_t search(const SearchCriteria& criteria, SimPoint& result, SimPoint& next);

protected:
    // The parameters of one search pass, prepared by `search`.
    struct SearchPass {
        const std::vector<double>& x;
        const std::vector<double>& y;
        std::int64_t n;
        SimRectangle window;
        const SearchCriteria& criteria;
        std::int64_t step;
    };
    std::uint32_t levelCrossing(const SearchPass& pass, std::int64_t s, SimPoint& result, std::int64_t& r);
    std::uint32_t minMax(const SearchPass& pass, SimPoint& result, std::int64_t& r);
    std::uint32_t peakTrough(const SearchPass& pass, std::int64_t s, std::int64_t previous, SimPoint& result,
                             std::int64_t& r);
    std::uint32_t nextPoint(const SearchPass& pass, std::int64_t s, SimPoint& result, std::int64_t& r);
    std::uint32_t slope(const SearchPass& pass, std::int64_t s, SimPoint& result, std::int64_t& r);
    std::uint32_t pointAtXValue(const SearchPass& pass, SimPoint& result, std::int64_t& r);

private:
    const SimSignal* reachedSection() const;
    void releaseData();
    template <typename Apply> SimSignal combined(Apply apply) const;

    vzq_string name_;
    bool alias_ = false;
    SimSignal* parent_ = nullptr;
    std::vector<SimSignal*> sections_;
    bool multiDimensional_ = false;
    SimSignal* sweepSignal_ = nullptr;
    SignalData* data_ = nullptr;
    bool computed_ = false;
    bool dBMode_ = false;
    bool complex_ = false;
    vzq_string message_;
    // What this signal made and therefore deletes: section copies and the sweep of a range.
    std::vector<std::unique_ptr<SimSignal>> ownedSections_;
    std::unique_ptr<SimSignal> ownedSweep_;
};

} // namespace wavestore
