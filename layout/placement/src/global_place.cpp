// The global stage of a proximity placement: smoothing along the nets and spreading by bisection.
#include "pcb/placement/global_place.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/score_terms.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace pcb::placement {

namespace {

// Nets of more parts than this pull too weakly on each to place anything, and their cliques
// grow with the square of their parts.
constexpr size_t kLargestNet = 24;
constexpr int kRounds = 40, kSweeps = 8;
// The share of the spread region the parts' boxes cover.
constexpr double kDensity = 0.55;

struct Link {
    int32_t to; // index of a movable part, or -1 - the component of a fixed one
    double weight;
};

struct Spread {
    const std::vector<double>& area;
    std::vector<double>& px;
    std::vector<double>& py;
    std::vector<double>& tx;
    std::vector<double>& ty;

    // The parts [first, last) of `order` spread over the region: its longer side cut where the
    // parts, in order along that side, reach half their area.
    void operator()(std::vector<int32_t>& order, size_t first, size_t last, double x0, double y0, double x1,
                    double y1) {
        if (last - first == 1) {
            tx[size_t(order[first])] = (x0 + x1) / 2, ty[size_t(order[first])] = (y0 + y1) / 2;
            return;
        }
        const bool across = x1 - x0 >= y1 - y0;
        const std::vector<double>& key = across ? px : py;
        std::sort(order.begin() + std::ptrdiff_t(first), order.begin() + std::ptrdiff_t(last),
                  [&](int32_t a, int32_t b) { return key[size_t(a)] < key[size_t(b)]; });
        double total = 0;
        for (size_t i = first; i < last; ++i)
            total += area[size_t(order[i])];
        double sum = 0;
        size_t cut = first + 1;
        for (size_t i = first; i < last - 1; ++i) {
            sum += area[size_t(order[i])];
            cut = i + 1;
            if (sum >= total / 2)
                break;
        }
        double part = 0;
        for (size_t i = first; i < cut; ++i)
            part += area[size_t(order[i])];
        const double f = total > 0 ? part / total : double(cut - first) / double(last - first);
        if (across) {
            const double xm = x0 + f * (x1 - x0);
            (*this)(order, first, cut, x0, y0, xm, y1);
            (*this)(order, cut, last, xm, y0, x1, y1);
        } else {
            const double ym = y0 + f * (y1 - y0);
            (*this)(order, first, cut, x0, y0, x1, ym);
            (*this)(order, cut, last, x0, ym, x1, y1);
        }
    }
};

} // namespace

bool globalPlace() {
    PlacerState& s = placer();
    // Keep-ins and keep-outs of heights and groups are the annealing's to weigh: the global
    // stage knows nothing of them, and the annealing's narrow start would keep parts from them.
    if (!s.netNodesBuilt || !plRegionTable().empty())
        return false;
    std::vector<int32_t> movable, index(s.table.size(), -1);
    for (size_t g = 1; g < s.goal.size(); ++g) {
        const int32_t k = s.goal[g];
        const CompEntry& e = s.table[size_t(k)];
        if (!e.exists || e.cluster != 0 || (s.selectionActive && !s.selection[size_t(k)]))
            continue;
        index[size_t(k)] = int32_t(movable.size());
        movable.push_back(k);
    }
    const size_t n = movable.size();
    if (n < 3)
        return false;

    // Each net a clique of its parts.
    std::vector<std::vector<Link>> links(n);
    std::vector<int32_t> parts;
    for (int32_t net = 1; net <= s.netCount; ++net) {
        const auto& nodes = s.netNodes[size_t(net)];
        if (!nodes || s.netWeights[size_t(net)] <= 0)
            continue;
        parts.clear();
        for (const NetNode& node : *nodes)
            parts.push_back(node.comp);
        std::sort(parts.begin(), parts.end());
        parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
        if (parts.size() < 2 || parts.size() > kLargestNet)
            continue;
        const double w = double(s.netWeights[size_t(net)]) / double(parts.size() - 1);
        for (const int32_t a : parts) {
            if (a < 1 || size_t(a) >= index.size() || index[size_t(a)] < 0)
                continue;
            for (const int32_t b : parts)
                if (b != a && b >= 1 && size_t(b) < index.size())
                    links[size_t(index[size_t(a)])].push_back(
                        {index[size_t(b)] >= 0 ? index[size_t(b)] : -1 - b, w});
        }
    }

    // Boxes' centres and areas; the region about the board's centre they will cover.
    std::vector<double> px(n), py(n), area(n), offX(n), offY(n);
    double totalArea = 0;
    for (size_t i = 0; i < n; ++i) {
        const CompEntry& e = s.table[size_t(movable[i])];
        area[i] = std::max(1.0, double(e.xMax - e.xMin) * double(e.yMax - e.yMin));
        totalArea += area[i];
        offX[i] = e.x - (e.xMin + e.xMax) / 2.0, offY[i] = e.y - (e.yMin + e.yMax) / 2.0;
        px[i] = (e.xMin + e.xMax) / 2.0, py[i] = (e.yMin + e.yMax) / 2.0;
    }
    const double bx0 = s.units.bxMin, by0 = s.units.byMin, bx1 = s.units.bxMax, by1 = s.units.byMax;
    const double bw = std::max(1.0, bx1 - bx0), bh = std::max(1.0, by1 - by0);
    const double scale = std::min(1.0, std::sqrt(totalArea / kDensity / (bw * bh)));
    const double rw = bw * scale, rh = bh * scale;
    const double rx0 = bx0 + (bw - rw) / 2, ry0 = by0 + (bh - rh) / 2;
    auto fixedX = [&](int32_t comp) {
        return (s.table[size_t(comp)].xMin + s.table[size_t(comp)].xMax) / 2.0;
    };
    auto fixedY = [&](int32_t comp) {
        return (s.table[size_t(comp)].yMin + s.table[size_t(comp)].yMax) / 2.0;
    };

    // Rounds of smoothing (Gauss-Seidel sweeps towards the parts' neighbours, pulled towards the
    // last spread places the harder the later the round) and spreading.
    std::vector<double> tx(n), ty(n), ax(px), ay(py);
    std::vector<int32_t> order(n);
    Spread spread{area, px, py, tx, ty};
    double meanWeight = 0;
    for (const auto& l : links)
        for (const Link& k : l)
            meanWeight += k.weight;
    meanWeight = std::max(1e-9, meanWeight / double(n));
    for (int round = 0; round < kRounds; ++round) {
        const double pull = meanWeight * 0.02 * round;
        for (int sweep = 0; sweep < kSweeps; ++sweep)
            for (size_t i = 0; i < n; ++i) {
                double sx = pull * ax[i], sy = pull * ay[i], sw = pull;
                for (const Link& k : links[i]) {
                    sx += k.weight * (k.to >= 0 ? px[size_t(k.to)] : fixedX(-1 - k.to));
                    sy += k.weight * (k.to >= 0 ? py[size_t(k.to)] : fixedY(-1 - k.to));
                    sw += k.weight;
                }
                if (sw > 0)
                    px[i] = sx / sw, py[i] = sy / sw;
            }
        std::iota(order.begin(), order.end(), 0);
        spread(order, 0, n, rx0, ry0, rx0 + rw, ry0 + rh);
        ax = tx, ay = ty;
        if (round == 0)
            px = tx, py = ty;
    }

    for (size_t i = 0; i < n; ++i) {
        const int32_t c = movable[i];
        const CompEntry& e = s.table[size_t(c)];
        const int32_t halfW = (e.xMax - e.xMin + 1) / 2, halfH = (e.yMax - e.yMin + 1) / 2;
        const double cx = std::clamp(ax[i], bx0 + halfW, std::max(bx0 + halfW, bx1 - halfW));
        const double cy = std::clamp(ay[i], by0 + halfH, std::max(by0 + halfH, by1 - halfH));
        moveCompTo(c, snapToPlaceX(int32_t(std::lround(cx + offX[i]))),
                   snapToPlaceY(int32_t(std::lround(cy + offY[i]))), e.x, e.y);
    }
    return true;
}

AnnealStart globalAnnealStart() {
    PlacerState& s = placer();
    AnnealState& run = annealState();
    AnnealStart start;
    // The window: four times the mean part's size.
    double w = 0, h = 0;
    int count = 0;
    for (size_t g = 1; g < s.goal.size(); ++g) {
        const CompEntry& e = s.table[size_t(s.goal[g])];
        if (e.exists && e.cluster != -1)
            w += e.xMax - e.xMin, h += e.yMax - e.yMin, ++count;
    }
    if (count == 0)
        return start;
    start.rangeX = std::max<int32_t>(3 * s.units.xGrid, int32_t(4 * w / count));
    start.rangeY = std::max<int32_t>(3 * s.units.yGrid, int32_t(4 * h / count));
    // Sample moves within it, each undone.
    const int32_t savedX = run.rangeX, savedY = run.rangeY;
    const int32_t savedWX = run.windowX, savedWY = run.windowY;
    run.windowX = start.rangeX, run.windowY = start.rangeY;
    const int64_t div = run.scoreDivisor;
    double uphill = 0;
    int uphillCount = 0;
    const int samples = std::min(2000, 4 * count);
    for (int k = 0; k < samples; ++k) {
        const int32_t c = s.goal[size_t(plRand() % (int(s.goal.size()) - 1) + 1)];
        CompEntry& e = s.table[size_t(c)];
        if (!e.exists || e.cluster == -1)
            continue;
        const int32_t ox = e.x, oy = e.y;
        const int64_t overlap = ScoreCompOverlap(c) / div;
        int32_t x, y;
        randomCompPosition(c, x, y, true);
        moveCompTo(c, x, y, ox, oy);
        const int64_t d = moveScoreDelta(c, div) + ScoreCompOverlap(c) / div - overlap;
        moveCompTo(c, ox, oy, e.x, e.y);
        restoreCompNets(c);
        if (d > 0)
            uphill += double(d), ++uphillCount;
    }
    run.rangeX = savedX, run.rangeY = savedY, run.windowX = savedWX, run.windowY = savedWY;
    // A hundredth of the average: from the spread places the annealing mends locally; any warmer
    // and its moves undo the global stage's order (measured on both generated kinds of board).
    start.temperature = uphillCount ? int32_t(std::min(uphill / uphillCount / 100, double(INT32_MAX))) : 0;
    return start;
}

} // namespace pcb::placement
