#include "wavestore/sim_signal.h"

#include "wavestore/signal_data.h"

#include <algorithm>
#include <new>

namespace wavestore {

namespace {

const char* const kSimSignalMessages[] = {
    "Unknown error.",
    "Cannot operate on a multi-section signal.",
    "Cannot operate on a complex signal.",
    "Signal is empty.",
    "Search range not within signal boundaries.",
    "Cannot allocate memory.",
    "Cannot operate on a single section signal.",
    "Invalid X axis search range.",
    "Invalid Y axis search range.",
    "Invalid search condition specified.",
    "Cannot find starting point for search.",
    "Invalid search condition specified.",
    "X value searched for is outside search range.",
    "Cannot find X value as specified.",
    "Search failure (consecutive points failure).",
    "Cannot find peak/trough in signal.",
    "Cannot find max slope in signal.",
    "Y value for level search cannot be found.",
    "Level search failed.",
    "Signal not initialized.",
    "Unknown error.",
};

const std::vector<double>& emptyValues() {
    static const std::vector<double> none;
    return none;
}

// Sections of sections deeper than this are taken as a loop in the client's wiring.
constexpr int kMaxSectionDepth = 1000;

} // namespace

SimSignal::SimSignal() = default;

SimSignal::SimSignal(const SimSignal& other) {
    copy(other, true);
}

SimSignal& SimSignal::operator=(const SimSignal& other) {
    copy(other, false);
    return *this;
}

SimSignal::~SimSignal() {
    releaseData();
}

void SimSignal::releaseData() {
    if (data_ && data_->releaseRef() <= 0)
        delete data_;
    data_ = nullptr;
}

void SimSignal::setSweepSignal(SimSignal* signal) {
    if (ownedSweep_ && ownedSweep_.get() != signal)
        ownedSweep_.reset();
    sweepSignal_ = signal;
}

void SimSignal::copy(const SimSignal& other, bool) {
    if (&other == this)
        return;
    message_.clear();
    name_ = other.name_;
    alias_ = other.alias_;
    parent_ = other.parent_;
    dBMode_ = other.dBMode_;
    complex_ = other.complex_;

    // The copies of other's sections are this signal's own; sections a caller added stay the
    // caller's and are only let go.
    std::vector<std::unique_ptr<SimSignal>> copies;
    std::vector<SimSignal*> sections;
    for (const SimSignal* section : other.sections_) {
        if (!section)
            continue;
        copies.push_back(std::make_unique<SimSignal>(*section));
        sections.push_back(copies.back().get());
    }
    ownedSections_ = std::move(copies);
    sections_ = std::move(sections);
    multiDimensional_ = other.multiDimensional_;

    // A sweep that other made for itself goes with other; the copy gets its own.
    if (other.ownedSweep_ && other.sweepSignal_ == other.ownedSweep_.get()) {
        ownedSweep_ = std::make_unique<SimSignal>(*other.ownedSweep_);
        sweepSignal_ = ownedSweep_.get();
    } else {
        ownedSweep_.reset();
        sweepSignal_ = other.sweepSignal_;
    }

    // The reference held before is given back whatever the flag says: it would otherwise
    // never be released.
    SignalData* copied = other.data_ ? new SignalData(*other.data_) : nullptr;
    releaseData();
    data_ = copied;
    computed_ = true;
}

std::uint32_t SimSignal::getData() {
    message_.clear();
    if (!data_)
        return kSignalNotInitialized;
    if (computed_)
        return 0;
    std::uint32_t code = data_->getData();
    if (code != 0)
        data_->getMessage(code, message_);
    return code;
}

const SimSignal* SimSignal::reachedSection() const {
    const SimSignal* signal = this;
    for (int depth = 0; signal->multiDimensional_; ++depth) {
        if (signal->sections_.empty() || depth > kMaxSectionDepth || !signal->sections_.back())
            return nullptr;
        signal = signal->sections_.back();
    }
    return signal;
}

const std::vector<double>& SimSignal::yData() const {
    const SimSignal* signal = reachedSection();
    return signal && signal->data_ ? signal->data_->data() : emptyValues();
}

const std::vector<double>& SimSignal::iYData() const {
    const SimSignal* signal = reachedSection();
    return signal && signal->data_ ? signal->data_->imagData() : emptyValues();
}

const std::vector<double>& SimSignal::xData() const {
    const SimSignal* signal = reachedSection();
    if (!signal)
        return emptyValues();
    if (signal->sweepSignal_)
        return signal->sweepSignal_->yData();
    return signal->data_ ? signal->data_->data() : emptyValues();
}

const std::vector<double>& SimSignal::iXData() const {
    const SimSignal* signal = reachedSection();
    if (!signal)
        return emptyValues();
    if (signal->sweepSignal_)
        return signal->sweepSignal_->iYData();
    return signal->data_ ? signal->data_->imagData() : emptyValues();
}

double SimSignal::minval() const {
    return data_ ? data_->minval() : -kUnbounded;
}
double SimSignal::maxval() const {
    return data_ ? data_->maxval() : -kUnbounded;
}
double SimSignal::minXVal() const {
    return sweepSignal_ ? sweepSignal_->minval() : minval();
}
double SimSignal::maxXVal() const {
    return sweepSignal_ ? sweepSignal_->maxval() : maxval();
}

std::uint32_t SimSignal::add(SimSignal* section) {
    message_.clear();
    if (!multiDimensional_)
        return kSignalSingleSection;
    sections_.push_back(section);
    return 0;
}

std::uint32_t SimSignal::getSubSignal(std::uint32_t number, SimSignal*& section) {
    section = nullptr;
    message_.clear();
    if (!multiDimensional_)
        return kSignalSingleSection;
    if (sections_.empty())
        return kSignalEmpty;
    section = sections_[std::min<std::size_t>(number, sections_.size() - 1)];
    return 0;
}

std::uint32_t SimSignal::getSubSignals(std::vector<SimSignal*>& sections) {
    message_.clear();
    if (!multiDimensional_)
        return kSignalSingleSection;
    sections.insert(sections.end(), sections_.begin(), sections_.end());
    return 0;
}

void SimSignal::copyData() {
    if (!data_)
        return;
    const std::vector<double> values = data_->data();
    const std::vector<double> imaginary = data_->imagData();
    auto* fresh = new SignalData();
    fresh->setData(values, imaginary);
    fresh->setComplex(data_->complex());
    releaseData();
    data_ = fresh;
    computed_ = true;
}

std::uint32_t SimSignal::copyRange(const SimSignal& source, double from, double to) {
    message_.clear();
    if (source.multiDimensional_)
        return kSignalMultiSection;
    if (source.complex_)
        return kSignalComplex;
    // Copies: the source may be this signal, whose lists are replaced below.
    const std::vector<double> x = source.xData();
    const std::vector<double> y = source.yData();
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0)
        return kSignalEmpty;

    const bool upward = !(x[n - 1] < x[0]);
    double start = upward ? std::min(from, to) : std::max(from, to);
    double end = upward ? std::max(from, to) : std::min(from, to);
    if (upward) {
        start = std::max(start, x[0]);
        end = std::min(end, x[n - 1]);
        if (x[n - 1] < start || x[0] > end)
            return kSignalRangeOutside;
    } else {
        start = std::min(start, x[0]);
        end = std::max(end, x[n - 1]);
        if (x[n - 1] > start || x[0] < end)
            return kSignalRangeOutside;
    }
    if (n == 1) {
        copy(source, false);
        return 0;
    }
    auto past = [upward](double a, double b) { return upward ? a > b : a < b; };
    auto interpolate = [&](std::size_t i, double at) {
        return y[i - 1] + (at - x[i - 1]) * (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    };

    std::size_t i = 0;
    bool interpolated = false;
    if (x[0] != start) {
        for (i = 1; i < n && !(x[i] == start || past(x[i], start)); ++i) {
        }
        if (i == n)
            return kSignalRangeOutside;
        interpolated = x[i] != start;
    }
    std::vector<double> xs, ys;
    try {
        if (interpolated) {
            xs.push_back(start);
            ys.push_back(interpolate(i, start));
        }
        std::size_t k = i;
        for (; k < n && past(end, x[k]); ++k) {
            xs.push_back(x[k]);
            ys.push_back(y[k]);
        }
        if (xs.empty() || xs.back() != end) {
            double endY = k >= n ? y[n - 1] : (x[k] == end || k == 0) ? y[k] : interpolate(k, end);
            xs.push_back(end);
            ys.push_back(endY);
        }
    } catch (const std::bad_alloc&) {
        return kSignalMemory;
    }

    auto sweepData = std::make_unique<SignalData>();
    auto valueData = std::make_unique<SignalData>();
    sweepData->setData(xs);
    valueData->setData(ys);
    auto sweep = std::make_unique<SimSignal>();
    sweep->setData(sweepData.release());
    sweep->setComputed(true);
    ownedSweep_ = std::move(sweep);
    sweepSignal_ = ownedSweep_.get();
    releaseData();
    data_ = valueData.release();
    computed_ = true;
    return 0;
}

SimSignal& SimSignal::operator+=(const SimSignal& other) {
    if (data_ && other.data_)
        *data_ += *other.data_;
    return *this;
}
SimSignal& SimSignal::operator-=(const SimSignal& other) {
    if (data_ && other.data_)
        *data_ -= *other.data_;
    return *this;
}
SimSignal& SimSignal::operator*=(const SimSignal& other) {
    if (data_ && other.data_)
        *data_ *= *other.data_;
    return *this;
}
SimSignal& SimSignal::operator/=(const SimSignal& other) {
    if (data_ && other.data_)
        *data_ /= *other.data_;
    return *this;
}
SimSignal& SimSignal::operator+=(double v) {
    if (data_)
        *data_ += v;
    return *this;
}
SimSignal& SimSignal::operator-=(double v) {
    if (data_)
        *data_ -= v;
    return *this;
}
SimSignal& SimSignal::operator*=(double v) {
    if (data_)
        *data_ *= v;
    return *this;
}
SimSignal& SimSignal::operator/=(double v) {
    if (data_)
        *data_ /= v;
    return *this;
}
SimSignal& SimSignal::invert() {
    if (data_)
        data_->invert();
    return *this;
}
SimSignal& SimSignal::negate() {
    if (data_)
        data_->negate();
    return *this;
}

template <typename Apply> SimSignal SimSignal::combined(Apply apply) const {
    SimSignal result(*this);
    result.copyData();
    apply(result);
    return result;
}

SimSignal SimSignal::operator+(const SimSignal& other) const {
    return combined([&](SimSignal& r) { r += other; });
}
SimSignal SimSignal::operator-(const SimSignal& other) const {
    return combined([&](SimSignal& r) { r -= other; });
}
SimSignal SimSignal::operator*(const SimSignal& other) const {
    return combined([&](SimSignal& r) { r *= other; });
}
SimSignal SimSignal::operator/(const SimSignal& other) const {
    return combined([&](SimSignal& r) { r /= other; });
}
SimSignal SimSignal::operator+(double v) const {
    return combined([&](SimSignal& r) { r += v; });
}
SimSignal SimSignal::operator-(double v) const {
    return combined([&](SimSignal& r) { r -= v; });
}
SimSignal SimSignal::operator*(double v) const {
    return combined([&](SimSignal& r) { r *= v; });
}
SimSignal SimSignal::operator/(double v) const {
    return combined([&](SimSignal& r) { r /= v; });
}

void SimSignal::getMessage(std::uint32_t code, vzq_string& text, bool) const {
    if (!message_.empty())
        text = message_;
    else
        getMessageFromCode(code, text);
}

void SimSignal::getMessageFromCode(std::uint32_t code, vzq_string& text) {
    constexpr std::uint32_t count = sizeof kSimSignalMessages / sizeof kSimSignalMessages[0];
    text = kSimSignalMessages[code < count ? code : 0];
}

} // namespace wavestore
