#pragma once
// The array alphabet that names pad rows with letters, and the pad-name patterns of the
// pad-array wizard ("%X", "%Y", "%Y%X").

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pcb::fp {

class ArrayAlphabet {
public:
    // All letters but I, O, Q, S, X and Z.
    static ArrayAlphabet jedec();
    static ArrayAlphabet fromLetters(std::string_view letters);

    bool uses(char letter) const;
    void set(char letter, bool used);
    const std::array<bool, 26>& flags() const { return used_; }
    int count() const;
    // The letters in A-to-Z order.
    std::string letters() const;

    // A zero-based index as letters: one letter for the first n indexes, two for the next n²,
    // up to four; "?" for a negative index or one beyond four letters; empty without letters.
    std::string format(int64_t index) const;

private:
    std::array<bool, 26> used_{};
};

// The message of an alphabet that names too few letters; empty when it may be used.
std::string checkAlphabet(const ArrayAlphabet& alphabet);

// A label as text: letters when `alphabetic`, else decimal.
std::string labelText(int64_t label, bool alphabetic, const ArrayAlphabet& alphabet);

// The pattern with "%X"/"%x" replaced by xText and "%Y"/"%y" by yText; a backslash takes the
// next character literally. A '%' before any other character, or at the end, is copied as it
// is; so is a backslash at the end.
std::string expandPadName(std::string_view pattern, std::string_view xText, std::string_view yText);

// The process's alphabet: the JEDEC letters at every wizard start until a wizard run has ended
// with OK; from then on the user's choice.
ArrayAlphabet& processAlphabet();
void startWizardAlphabet();
void markWizardCompleted();
void resetWizardAlphabetState(); // tests

} // namespace pcb::fp
