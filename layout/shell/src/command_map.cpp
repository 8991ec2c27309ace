#include "pcb/shell/command_map.h"

#include "pcb/commands.h"

namespace pcb {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The general table: engine command, UI id (the accelerator table binds the keys to the ids).
const Pairs& generalPairs() {
    static const Pairs pairs = {
        {30026, 32813}, {30268, 33025}, {30230, 33026}, {30260, 33027}, {30262, 33028}, {31208, 33003},
        {34430, 33112}, {34442, 33113}, {30234, 33029}, {30282, 33030}, {30258, 33031}, {30252, 33032},
        {34476, 33033}, {30296, 33034}, {34504, 33035}, {34506, 33036}, {30264, 33037}, {30015, 33188},
        {30368, 32886}, {30266, 33038}, {30432, 33039}, {30966, 33040}, {30968, 33041}, {30954, 33042},
        {30470, 33043}, {30402, 33044}, {30224, 33172}, {30218, 32810}, {30498, 33299}, {30598, 33300},
        {34450, 32808}, {30254, 57643},
    };
    return pairs;
}

// The base list of the part situations.
const Pairs& basePairs() {
    static const Pairs pairs = {
        {30026, 32813}, {34430, 33289}, {30204, 33136}, {31208, 33003}, {31210, 32790}, {34442, 32806},
        {30212, 32794}, {30176, 32998}, {30166, 33135}, {30168, 32961}, {30216, 0},     {30960, 0},
        {30186, 32993}, {30172, 32994}, {30158, 33137}, {30156, 32995}, {30150, 32997}, {30154, 32999},
        {30164, 33000}, {30160, 33002}, {30162, 33001}, {30170, 32894}, {30224, 33172}, {30152, 32996},
        {29710, 0},     {34504, 33001}, {30368, 32886}, {30402, 33044}, {30254, 57643}, {65311, 32925},
    };
    return pairs;
}

void insertAll(CommandMap& map, const Pairs& pairs) {
    CommandMapInsertArray(map, pairs.data(), int(pairs.size()));
}

// The base list with the add and copy items of a part kind.
CommandMap partKind(int uiId) {
    CommandMap map;
    insertAll(map, {{34430, uiId}, {31208, uiId}});
    insertAll(map, basePairs());
    return map;
}

} // namespace

void CommandMapInsert(int engineCommand, int uiId, CommandMap& map) {
    map.emplace(engineCommand, uiId);
}

void CommandMapInsertArray(CommandMap& map, const std::pair<int, int>* pairs, int count) {
    for (int i = 0; i < count; ++i)
        CommandMapInsert(pairs[i].first, pairs[i].second, map);
}

void CommandMapFillGeneral(CommandMap& map) {
    insertAll(map, generalPairs());
    for (int n = 0; n < ui::LayerKeys; ++n)
        CommandMapInsert(30640 + n, ui::FirstLayerKey + n, map);
}

int CommandMapUiFor(int engineCommand, const CommandMap& map) {
    const auto it = map.find(engineCommand);
    return it == map.end() ? 0 : it->second;
}

int CommandMapEngineFor(const CommandMap& map, int uiId) {
    for (const auto& [engineCommand, id] : map)
        if (id == uiId)
            return engineCommand;
    return 0;
}

CommandMaps makeCommandMaps() {
    CommandMaps maps;
    auto at = [&maps](ToolMap m) -> CommandMap& { return maps[size_t(m)]; };
    insertAll(at(ToolMap::Part), basePairs());
    at(ToolMap::Jumper) = partKind(32836);
    at(ToolMap::TestPoint) = partKind(32837);
    at(ToolMap::FreeVia) = partKind(32833);
    insertAll(at(ToolMap::Gate),
              {{30026, 32813}, {34430, 0}, {31208, 33003}, {30156, 32887}, {30368, 32886}, {30254, 57643}});
    insertAll(at(ToolMap::Pin), {{30026, 32813},
                                 {34430, 0},
                                 {31208, 33003},
                                 {31210, 32790},
                                 {30204, 33136},
                                 {30224, 33172},
                                 {30156, 32888},
                                 {30188, 33149},
                                 {30402, 33147},
                                 {30368, 32886},
                                 {30254, 57643}});
    insertAll(at(ToolMap::Text), {{30026, 32813},
                                  {34430, 33289},
                                  {31208, 33003},
                                  {31210, 32790},
                                  {30204, 33136},
                                  {30224, 33172},
                                  {30226, 33139},
                                  {30220, 33140},
                                  {30402, 33141},
                                  {30254, 57643}});
    insertAll(at(ToolMap::Shape), {{30026, 32813},
                                   {34430, 33289},
                                   {31208, 33003},
                                   {31210, 32790},
                                   {30204, 33136},
                                   {30224, 33172},
                                   {30226, 33159},
                                   {30220, 33160},
                                   {30268, 33025},
                                   {30234, 33029},
                                   {30232, 33144},
                                   {30282, 33030},
                                   {30954, 33042},
                                   {30956, 33042},
                                   {30402, 33161},
                                   {30254, 57643}});
    insertAll(at(ToolMap::Error),
              {{30026, 32813}, {34442, 33156}, {31210, 32790}, {31122, 33157}, {30254, 57643}});
    insertAll(at(ToolMap::Dimension), {{30026, 32813},
                                       {34430, 33289},
                                       {31208, 33003},
                                       {31210, 32790},
                                       {44024, 33152},
                                       {44018, 33153},
                                       {44020, 33154},
                                       {44022, 33155},
                                       {44026, 33150},
                                       {44028, 33151},
                                       {30204, 33136},
                                       {30254, 57643}});
    CommandMapFillGeneral(at(ToolMap::General));
    insertAll(at(ToolMap::Density), {{30026, 32813}, {30190, 33054}, {30192, 33055}, {30194, 33056}});
    insertAll(at(ToolMap::Measure), {{30026, 32813}, {34496, 33116}, {44016, 33117}});
    insertAll(
        at(ToolMap::Connection),
        {{30026, 32813}, {30392, 33162}, {30394, 33163}, {30396, 33164}, {30368, 32886}, {30254, 57643}});
    insertAll(at(ToolMap::Matrix), {{30026, 32813}, {31208, 33279}, {31210, 33280}});
    insertAll(at(ToolMap::Block), {{30026, 32813},
                                   {44040, 33024},
                                   {30368, 32886},
                                   {30254, 57643},
                                   {44042, 33309},
                                   {44046, 33310},
                                   {44044, 33311},
                                   {30224, 33172},
                                   {34504, 33169},
                                   {31210, 32790},
                                   {30402, 33312},
                                   {30268, 33025},
                                   {30954, 33042},
                                   {30956, 33042}});
    return maps;
}

ToolMap toolMapFor(int tool, int subKind, bool storeHoldsObjects, bool densityView) {
    switch (tool) {
    case tool::None:
        return densityView ? ToolMap::Density : ToolMap::General;
    case tool::Component:
        if (subKind & 1)
            return ToolMap::FreeVia;
        if (subKind & 4)
            return ToolMap::Jumper;
        if (subKind & 2)
            return ToolMap::TestPoint;
        return ToolMap::Part;
    case tool::Component2:
        return ToolMap::Pin;
    case tool::ComponentFootprint:
        return ToolMap::Gate;
    case tool::Text:
        return ToolMap::Text;
    case tool::Obstacle:
        return ToolMap::Shape;
    case tool::Error:
        return ToolMap::Error;
    case tool::Dimension:
        return ToolMap::Dimension;
    case tool::NetConnect:
        return ToolMap::Connection;
    case tool::Measure:
        return ToolMap::Measure;
    case tool::Block:
        return ToolMap::Block;
    case tool::RowColumn:
        return storeHoldsObjects ? ToolMap::Matrix : ToolMap::General;
    default:
        return ToolMap::General;
    }
}

} // namespace pcb
