/*
 * Turns zero-based pad indices into letter labels drawn from a chosen subset of A to Z, and fills
 * those labels into pad name patterns. One alphabet is shared by the whole process and changed in
 * place, so references to it stay valid. It falls back to the JEDEC letters at each wizard start
 * until markWizardCompleted has been called.
 */
#include "pcb/footprints/array_alphabet.h"

namespace pcb::fp {

ArrayAlphabet ArrayAlphabet::jedec() {
    return fromLetters("ABCDEFGHJKLMNPRTUVWY");
}

// Characters outside A to Z are dropped by set, and repeats or the order of the text make no
// difference: letters() lists the result alphabetically.
ArrayAlphabet ArrayAlphabet::fromLetters(std::string_view letters) {
    ArrayAlphabet a;
    for (char c : letters)
        a.set(c, true);
    return a;
}

bool ArrayAlphabet::uses(char letter) const {
    return letter >= 'A' && letter <= 'Z' && used_[static_cast<size_t>(letter - 'A')];
}

void ArrayAlphabet::set(char letter, bool used) {
    if (letter >= 'A' && letter <= 'Z')
        used_[static_cast<size_t>(letter - 'A')] = used;
}

int ArrayAlphabet::count() const {
    int n = 0;
    for (bool u : used_)
        n += u ? 1 : 0;
    return n;
}

std::string ArrayAlphabet::letters() const {
    std::string s;
    for (size_t i = 0; i < used_.size(); ++i)
        if (used_[i])
            s += static_cast<char>('A' + i);
    return s;
}

std::string ArrayAlphabet::format(int64_t index) const {
    const std::string digits = letters();
    const int64_t n = static_cast<int64_t>(digits.size());
    if (n == 0)
        return {};
    if (index < 0)
        return "?";
    // Labels are grouped by length, and each shorter group is subtracted before the digits are
    // taken. With the 20 JEDEC letters, 0 to 19 give A to Y, 20 leaves 0 in the two-letter group
    // and gives AA, and 420 gives AAA. Anything past four letters, from 168420 on, becomes "?".
    int length = 1;
    int64_t block = n;
    while (index >= block) {
        if (length == 4)
            return "?";
        index -= block;
        block *= n;
        ++length;
    }
    std::string out(static_cast<size_t>(length), 'A');
    for (int i = length - 1; i >= 0; --i) {
        out[static_cast<size_t>(i)] = digits[static_cast<size_t>(index % n)];
        index /= n;
    }
    return out;
}

std::string checkAlphabet(const ArrayAlphabet& alphabet) {
    return alphabet.count() < 2 ? "At least 2 letters must be selected in the alphabet" : "";
}

std::string labelText(int64_t label, bool alphabetic, const ArrayAlphabet& alphabet) {
    return alphabetic ? alphabet.format(label) : std::to_string(label);
}

std::string expandPadName(std::string_view pattern, std::string_view xText, std::string_view yText) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A backslash makes the next character literal, so "\%X" yields "%X". Inserted texts are
        // not scanned again.
        if (c == '\\' && next != '\0') {
            out += next;
            ++i;
        } else if (c == '%' && (next == 'X' || next == 'x')) {
            out += xText;
            ++i;
        } else if (c == '%' && (next == 'Y' || next == 'y')) {
            out += yText;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
bool completedOnce = false;
}

ArrayAlphabet& processAlphabet() {
    static ArrayAlphabet alphabet = ArrayAlphabet::jedec();
    return alphabet;
}

void startWizardAlphabet() {
    if (!completedOnce)
        processAlphabet() = ArrayAlphabet::jedec();
}

void markWizardCompleted() {
    completedOnce = true;
}

void resetWizardAlphabetState() {
    completedOnce = false;
    processAlphabet() = ArrayAlphabet::jedec();
}

} // namespace pcb::fp
