#pragma once
// The name template counters of a schematic: every '?' of a template such as R? or U?A is
// replaced by the next number of that template's counter. The counters are kept in the
// schematic file header so that numbering continues where it stopped.

#include <memory>
#include <string>
#include <vector>

namespace capture {

class zfile;

class nameCounters {
public:
    struct counter {
        std::string templateText; // spelling of the first use; look-ups ignore case
        int nextNumber = 1;
    };

    // The template with every '?' replaced by the template's next number, which then advances.
    // A template without '?' is copied and touches no counter.
    std::string expand(const char* templateText);
    // The same into a caller's buffer of `size` characters (cut to fit); returns the buffer.
    char* expand(const char* templateText, char* buffer, size_t size);
    void reset(int n);

    // Reads "template number" lines up to the '@' line, which is left in the buffer and
    // returned; null at the end of the file or on a malformed line.
    char* read(zfile& file, char* line, int size, int* error);
    int write(zfile& file) const;

    int startValue = 1;
    std::vector<counter> counters;

private:
    counter& counterFor(const char* templateText);
};

} // namespace capture
