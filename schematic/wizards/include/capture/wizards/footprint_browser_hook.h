#pragma once
// The Footprint Browser the program installs for the package wizard's footprint page (its
// dialog lives with the part editor's library dialogs, above this library): it runs over the
// configured footprint libraries, owned by the page, and answers the name chosen, empty when
// none. Without one, or without configured footprint libraries, Browse offers every known name
// in a plain list.

#include <cstddef>
#include <functional>
#include <string>

namespace capture {

class dialog;
class pfpliblist;

using footprintBrowserRunner = std::function<std::string(dialog& owner, pfpliblist& libraries)>;
void setFootprintBrowser(footprintBrowserRunner runner);

// The footprint field after a name is chosen: the name replaces the selected characters
// [from, to) of the text; with nothing selected it is appended after a ',' (alone in an empty
// field). Ends past the text are held to it.
std::string insertFootprintChoice(const std::string& text, size_t from, size_t to, const std::string& choice);

} // namespace capture
