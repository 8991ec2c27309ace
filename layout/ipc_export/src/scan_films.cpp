// The layer selection table: which output layers show the objects of each design layer, built
// from the design's films (the report records), so that an exported layer holds what its film
// would plot. The films go to the layers in layer order, the drill layer taking none; a layer
// without a film, or with an empty one, shows its own objects of every kind.
#include "scan_impl.h"

#include "pcb/ipc_export/ipc_export.h"

#include "boarddb/color_rec.h"
#include "boarddb/database.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/reports.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/text_rec.h"

#include <algorithm>

namespace pcb::ipcexport {

using namespace boarddb;

namespace {

constexpr int kObstacleKinds = ObsKindOther + 1; // 0 .. 22
constexpr int kTextKinds = TextTypeAny + 1;      // 0 .. 8

// The film of each design layer (by id; 0 none): the films in layer order, the drill layer
// taking none when it is exported.
std::vector<int32_t> filmsOfLayers(const ExportModel& m, int32_t layers) {
    std::vector<int32_t> film(size_t(std::max<int32_t>(layers, 0)) + 1, 0);
    const int32_t films = GetReportMax();
    int32_t next = 1;
    for (int32_t j = 1; j <= layers; ++j) {
        if (next <= films && j != m.drillLayer)
            film[size_t(j)] = next;
        if (!(j == m.drillLayer && m.position(j) >= 0))
            ++next;
    }
    return film;
}

} // namespace

int DesignScan::Impl::obstacleRoute(int kind) {
    return RouteObstacles + std::clamp(kind, 0, kObstacleKinds - 1);
}

int DesignScan::Impl::textRoute(int kind) {
    return RouteTexts + std::clamp(kind, 0, kTextKinds - 1);
}

void DesignScan::Impl::prepareFilms() {
    const int32_t layers = std::max<int32_t>(h.layerCount, 0);
    const int routeCount = RouteTexts + kTextKinds;
    // selected[design layer][route][output layer]
    std::vector<std::vector<std::vector<bool>>> selected(
        size_t(layers) + 1, std::vector<std::vector<bool>>(size_t(routeCount), std::vector<bool>(size_t(layers) + 1)));
    auto set = [&](int32_t from, int route, int32_t out, bool on) {
        for (int32_t d = 0; d <= layers; ++d)
            if (from == ColorRec::everyLayer || from == d)
                selected[size_t(d)][size_t(route)][size_t(out)] = on;
    };
    filmed.assign(m.layers.size(), false);
    std::vector<uint8_t> film(ReportRec::size);
    const std::vector<int32_t> filmOf = filmsOfLayers(m, layers);
    for (int32_t j = 1; j <= layers; ++j) {
        const bool exported = m.position(j) >= 0;
        int32_t entries = 0;
        if (filmOf[size_t(j)] > 0) {
            DbReportGet(filmOf[size_t(j)], film.data());
            entries = std::clamp<int32_t>(getField(film.data(), ReportRec::colourCount), 0, ReportRec::maxColours);
            for (int32_t k = 0; k < entries; ++k) {
                const uint8_t* e = element(film.data(), ReportRec::colours, k);
                const int type = getField(e, ColorRec::objectClass), kind = getField(e, ColorRec::subKind);
                const int32_t from = getField(e, ColorRec::layer);
                const bool include = getField(e, ColorRec::value) < 0x10000000u;
                switch (type) {
                case ColorClassLayerDefault:
                    for (int r = 0; r < routeCount; ++r)
                        set(from, r, j, include);
                    break;
                case ColorClassVia: set(from, RouteVias, j, include); break;
                case ColorClassPad: set(from, RoutePins, j, include); break;
                case ColorClassNet: set(from, RouteTraces, j, include); break;
                case ColorClassObstacle:
                    for (int o = 0; o < kObstacleKinds; ++o)
                        if (kind == ObsKindOther || kind == o)
                            set(from, RouteObstacles + o, j, include);
                    break;
                case ColorClassText:
                    for (int t = 0; t < kTextKinds; ++t)
                        if (kind == TextTypeAny || kind == t)
                            set(from, RouteTexts + t, j, include);
                    break;
                default: break;
                }
            }
        }
        if (entries == 0 && exported)
            for (int r = 0; r < routeCount; ++r)
                selected[size_t(j)][size_t(r)][size_t(j)] = true;
        else if (exported)
            filmed[size_t(m.position(j))] = true;
    }
    // The table as positions of exported output layers, both ways.
    outputsOf.assign(size_t(layers) + 1, std::vector<std::vector<int>>(size_t(routeCount)));
    sourcesOf.assign(m.layers.size(), std::vector<std::vector<int32_t>>(size_t(routeCount)));
    for (int32_t d = 0; d <= layers; ++d)
        for (int r = 0; r < routeCount; ++r)
            for (int32_t out = 1; out <= layers; ++out)
                if (const int p = m.position(out); p >= 0 && selected[size_t(d)][size_t(r)][size_t(out)]) {
                    outputsOf[size_t(d)][size_t(r)].push_back(p);
                    sourcesOf[size_t(p)][size_t(r)].push_back(d);
                }
}

const std::vector<int>& DesignScan::Impl::outputs(int route, int32_t layer) const {
    static const std::vector<int> none;
    if (layer < 0 || size_t(layer) >= outputsOf.size())
        return none;
    return outputsOf[size_t(layer)][size_t(route)];
}

const std::vector<int32_t>& DesignScan::Impl::sources(int route, int pos) const {
    return sourcesOf[size_t(pos)][size_t(route)];
}

bool DesignScan::Impl::routes(int route, int32_t layer, int pos) const {
    const std::vector<int>& o = outputs(route, layer);
    return std::find(o.begin(), o.end(), pos) != o.end();
}

} // namespace pcb::ipcexport

namespace pcb {

std::vector<int32_t> Ipc2581LayerFilms() {
    ipcexport::ExportModel m;
    ipcexport::BuildLayerTables(m);
    DbRec h{};
    DbGet(&h);
    return ipcexport::filmsOfLayers(m, h.layerCount);
}

} // namespace pcb
