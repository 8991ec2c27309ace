// While it lives, the router's goal runs a FAST pass: pass 4 of the design's strategy with its
// FAST bit (0x400) set, in the record and in the router's copy of it, as the shove reads it.
#pragma once

#include "router_internal.h"

#include "pcb/route/route_mode.h"

#include "boarddb/record_field.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <cstdint>
#include <vector>

namespace shovetest {

using namespace boarddb;

class FastPass {
public:
    FastPass() : pass(pcb::mzGoal().pass) {
        std::vector<uint8_t> s(SfRec::size);
        SfGet(s.data());
        word = getField(element(s.data(), SfRec::passWords, 4), RecField<int16_t>{0});
        setField(element(s.data(), SfRec::passWords, 4), RecField<int16_t>{0}, int16_t(0x1402 | 0x400));
        SfPut(s.data());
        pcb::route_detail::readStrategy();
        pcb::mzGoal().pass = 4;
    }
    ~FastPass() {
        std::vector<uint8_t> s(SfRec::size);
        SfGet(s.data());
        setField(element(s.data(), SfRec::passWords, 4), RecField<int16_t>{0}, word);
        SfPut(s.data());
        pcb::route_detail::readStrategy();
        pcb::mzGoal().pass = pass;
    }
    FastPass(const FastPass&) = delete;
    FastPass& operator=(const FastPass&) = delete;

private:
    int16_t pass;
    int16_t word = 0;
};

} // namespace shovetest
