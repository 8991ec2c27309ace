#pragma once
// Where a conversion reports: an ordered map from key to text. Keys below 24 are the fixed
// information slots (a later text replaces an earlier one); errors and warnings take 24, 25, 26
// ... in the order they come.

#include <map>
#include <string>

namespace interchange {

enum InfoSlot : int {
    InfoFile = 3,
    InfoVersion = 6,
    InfoLayers = 7,
    InfoVias = 8,
    InfoPadstacks = 9,
    InfoFootprints = 10,
    InfoComponents = 11,
    InfoNets = 12,
    InfoConnections = 13,
    InfoObstacles = 14,
    InfoTexts = 15,
    InfoMarkers = 16,
    InfoReports = 17,
    InfoPinMaps = 18,
    InfoApertures = 19,
    InfoExtensions = 20,
    InfoSaving = 22,
    FirstErrorKey = 24,
};

class MessageSink {
public:
    void AddInfo(int key, std::string text) { entries_[key] = std::move(text); }
    void AddError(std::string text) { entries_[nextError_++] = std::move(text); }
    void clear() {
        entries_.clear();
        nextError_ = FirstErrorKey;
    }
    const std::map<int, std::string>& entries() const { return entries_; }
    int errorCount() const { return nextError_ - FirstErrorKey; }

private:
    std::map<int, std::string> entries_;
    int nextError_ = FirstErrorKey;
};

} // namespace interchange
