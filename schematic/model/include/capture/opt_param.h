#pragma once
// Optimizer parameters: the tuned values that an optimizer part (symbol type 'r') carries in its
// numbered attributes name1..name8, enable1..enable8 and so on, as the optimizer file holds them.

#include <string>
#include <vector>

namespace capture {

struct optParam {
    std::string name;
    int number = 0; // the attribute number (1..8) the parameter came from
    bool enabled = false;
    std::string current;
    std::string initial;
    std::string low;
    std::string high;
    std::string tolerance;
};

class optParamList {
public:
    void deleteAll() { params.clear(); }

    std::vector<optParam> params;
};

// Only one optimizer part is honoured per read or write of a design: set when one was taken,
// cleared when a design is loaded or saved and when a page is written.
bool& optimizerPartSeen();

} // namespace capture
