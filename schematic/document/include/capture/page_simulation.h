#pragma once
// What a page writes into the stimulus file of a simulation: default digital stimuli for its
// hierarchical input ports.

#include <string>
#include <vector>

namespace capture {

class page;
class schitem;
class zfile;

inline constexpr int kUnlabeledStimulusPort = 2932; // "Unabled to generate digital stimulus for unlabeled port."

// For every visible hierarchical input or bidirectional port (the port list walked from its
// end), the ".STIMULUS name STIM (width, 1..1)" and "+   +0s Z..Z" lines, unless the name is
// among the names the file defines already (which then takes it); the port gets a STIMULUS
// attribute with the name when it has none. With a run list a name is handled once across
// pages; handled ports are copied into `handled` when given; `onlyPort` restricts the pass.
// 0; 2932 when an unlabeled port was met (reported; the pass goes on); -1 without file or
// defined names.
int writeStimulusLine(page& pg, zfile* file, std::vector<std::string>* definedNames,
                      std::vector<schitem*>* handled, const schitem* onlyPort, std::vector<std::string>* runNames);

} // namespace capture
