#include "segment_index.h"

#include "capture/segment.h"

#include <algorithm>

namespace capture {

segmentIndex::segmentIndex(const std::vector<segment*>& segments) {
    for (segment* s : segments) {
        const zpoint a = s->startPoint();
        const zpoint b = s->endPoint();
        if (a.y == b.y)
            addSpan(horizontal_, a.y, a.x, b.x, s);
        else if (a.x == b.x)
            addSpan(vertical_, a.x, a.y, b.y, s);
        else
            oblique_.push_back(s);
    }
    finish(horizontal_);
    finish(vertical_);
}

void segmentIndex::addSpan(std::map<int32_t, line>& lines, int32_t at, int32_t a, int32_t b, segment* s) {
    lines[at].spans.push_back(span{std::min(a, b), std::max(a, b), s});
}

void segmentIndex::finish(std::map<int32_t, line>& lines) {
    for (auto& [at, l] : lines) {
        (void)at;
        std::sort(l.spans.begin(), l.spans.end(), [](const span& x, const span& y) { return x.low < y.low; });
        l.highest.resize(l.spans.size());
        int32_t running = INT32_MIN;
        for (size_t i = 0; i < l.spans.size(); ++i) {
            running = std::max(running, l.spans[i].high);
            l.highest[i] = running;
        }
    }
}

void segmentIndex::collect(const std::map<int32_t, line>& lines, int32_t at, int32_t along,
                           std::vector<segment*>& out) {
    const auto found = lines.find(at);
    if (found == lines.end())
        return;
    const line& l = found->second;
    // The spans that start at or before the point; those whose running maximum reaches the
    // point may contain it.
    auto upper = std::upper_bound(l.spans.begin(), l.spans.end(), along,
                                  [](int32_t v, const span& x) { return v < x.low; });
    for (size_t i = static_cast<size_t>(upper - l.spans.begin()); i-- > 0;) {
        if (l.highest[i] < along)
            break;
        if (l.spans[i].high >= along)
            out.push_back(l.spans[i].s);
    }
}

std::vector<segment*> segmentIndex::containing(const zpoint& p) const {
    std::vector<segment*> out;
    collect(horizontal_, p.y, p.x, out);
    collect(vertical_, p.x, p.y, out);
    for (segment* s : oblique_)
        if (s->containsPoint(p))
            out.push_back(s);
    return out;
}

std::vector<std::pair<segment*, segment*>> segmentIndex::overlappingPairs() const {
    std::vector<std::pair<segment*, segment*>> out;
    for (const auto* lines : {&horizontal_, &vertical_}) {
        for (const auto& [at, l] : *lines) {
            (void)at;
            // A span overlaps every earlier one whose high lies beyond its low.
            for (size_t i = 1; i < l.spans.size(); ++i) {
                if (l.highest[i - 1] <= l.spans[i].low)
                    continue;
                for (size_t k = i; k-- > 0;)
                    if (l.spans[k].high > l.spans[i].low && l.spans[k].low < l.spans[i].high)
                        out.emplace_back(l.spans[k].s, l.spans[i].s);
            }
        }
    }
    for (size_t i = 0; i < oblique_.size(); ++i)
        for (size_t k = i + 1; k < oblique_.size(); ++k)
            if (oblique_[i]->overlaps(*oblique_[k]))
                out.emplace_back(oblique_[i], oblique_[k]);
    return out;
}

} // namespace capture
