// *STRATEGY, *PLACE and *NOTE: routing strategy, placement settings and notes of the scratch
// design. Like the padstack directives they are read and checked, and leave nothing in the
// binary netlist.
#include "ascii_job.h"
#include "messages.h"
#include "netlist_records.h"
#include "word_tables.h"

#include "toolshell/status_lines.h"

#include "boarddb/errors.h"

#include <algorithm>
#include <utility>

namespace asciixchg {

namespace {

// Highest index accepted, not a count: 0 to 8 gives nine strategies. The same holds for the two
// pass limits below, so passes run 0 to 4 in a strategy and 0 to 11 in placement.
constexpr int32_t kStrategyIndexMax = 8;
constexpr int32_t kStrategyPassMax = 4;
constexpr int32_t kPlacePassMax = 11;
// 0xFFFFFF, all 24 colour bits set.
constexpr int32_t kWhiteBackground = 16777215;

// The words share one 16-bit mask per pass, and several of them may be given. RETRY, ECO and
// DISABLE set no bit but must stay listed: a word that is not found ends the flag list in
// getStrategyPass.
constexpr WordTable<int32_t> kStrategyPassFlags[] = {
    {"HEUR", 0x0001}, {"MAZE", 0x0002},      {"NEAREST", 0x0004}, {"PARTIAL", 0x0010},  {"REROUTE", 0x0040},
    {"CDE", 0x0080},  {"VIAREDUCE", 0x0200}, {"FAST", 0x0400},    {"DISBURSE", 0x0800}, {"ENABLE", 0x1000},
    {"DONE", 0x2000}, {"RETRY", 0},          {"ECO", 0},          {"DISABLE", 0},
};
// Bits of the first flag byte of a placement pass. The second byte has its own table below, and
// the same bit values mean different words there, so a word has to sit in the right table.
constexpr WordTable<int32_t> kPlaceFirstFlags[] = {
    {"ASSIGN", 0x01}, {"CLUSTERPL", 0x02}, {"PROXPL", 0x04},  {"SWAPCOMP", 0x10},
    {"ALIGN", 0x20},  {"CLASSIFY", 0x40},  {"SWAPPIN", 0x80},
};
constexpr WordTable<int32_t> kPlaceSecondFlags[] = {
    {"ENABLED", 0x01}, {"DONE", 0x02}, {"RECON", 0x04}, {"GATESWAP", 0x08}};
// This table and the two after it give a single choice, not bits to combine. NEXT is accepted for
// the primary direction but not for the secondary one.
constexpr WordTable<int32_t> kDiagonal[] = {{"OFF", 0}, {"ON", 1}, {"MAX", 2}};
constexpr WordTable<int32_t> kPrimary[] = {{"UP", 1}, {"DOWN", 2}, {"LEFT", 3}, {"RIGHT", 4}, {"NEXT", 5}};
constexpr WordTable<int32_t> kSecondary[] = {{"UP", 1}, {"DOWN", 2}, {"LEFT", 3}, {"RIGHT", 4}};
// The position of a word here is the index of its row in StrategySettings::rows, so reordering the
// list would move values to other rows. The words are matched letter for letter, spelling
// included. kPlaceRows works the same way for PlacementSettings::rows.
constexpr std::string_view kStrategyRows[] = {"VIA", "RETRY", "LIMIT", "ATTEMPS"};
constexpr std::string_view kPlaceRows[] = {"ITERATIONS", "ATTEMP", "CLUSTERS"};

// Tells whether a token can continue a list of option words. A quoted name is data, and a leading
// '*' begins a directive, so both end the list and stay current for the caller.
bool isWord(const Token& t) {
    return t.kind == TokName && !t.quoted && !t.text.starts_with('*');
}

} // namespace

// PASS n followed by its flag words; the token after them is current afterwards.
bool AsciiJob::getStrategyPass(StrategySettings& strategy) {
    // False means that no pass number was found; nothing has been stored then.
    if (!next(TokNumber))
        return false;
    const int32_t pass = token().value;
    // A pass number out of range is reported, but its flag words are still read. Otherwise
    // directiveStrategy would meet them as options of its own.
    bool keep = true;
    if (pass < 0 || pass > kStrategyPassMax) {
        reportParseError(catalogueText(MsgStrategyPass, pass));
        keep = false;
    }
    // Starts from zero rather than from the stored mask, so a repeated PASS replaces the earlier
    // flags, and a PASS without words clears them. "PASS 2 HEUR FAST" stores 0x0001 | 0x0400 =
    // 0x0401 for pass 2.
    uint16_t flags = 0;
    for (next(); isWord(token()); next()) {
        const std::optional<int32_t> flag = valueOfWord(kStrategyPassFlags, token().text);
        // A word outside the table is no error here. It is left current, and directiveStrategy
        // decides whether it is another option.
        if (!flag)
            break;
        flags = uint16_t(flags | *flag);
    }
    if (keep)
        strategy.passFlags[size_t(pass)] = flags;
    return true;
}

// LAYER n followed by its settings; the token after them is current afterwards.
bool AsciiJob::getStrategyLayer(StrategySettings& strategy) {
    if (!next(TokNumber))
        return false;
    const int32_t layer = token().value;
    // Both ends are accepted, so layerRows needs maxLayers + 1 entries.
    const bool keep = layer >= 0 && layer <= LevRec::maxLayers;
    if (!keep)
        reportParseError(catalogueText(MsgStrategyLayer, layer));
    // Works on a copy, so that settings which are not named keep their values. For a layer out of
    // range the copy of row 0 is only a scratch area and is never written back.
    std::array<int32_t, 3> row = strategy.layerRows[keep ? layer : 0];
    // No step in the loop header: each branch moves on by itself, because some words stand alone
    // and others take a number.
    for (next(); isWord(token());) {
        // Copied because next() replaces the current token before the word is used for the last
        // time.
        const std::string word = token().text;
        // These words are accepted without effect. They take no number, so one step passes them.
        if (word == "VISIBLE" || word == "NOTVISIBLE" || word == "ENABLE" || word == "DISABLE") {
            next();
            continue;
        }
        // Slots 0 to 2 are the columns of the layer's row. COLOR: gets slot 3, beyond the row, so
        // that its number is read and then dropped. "DIR: 1 COST: 5 COLOR: 7" puts 1 in column 0
        // and 5 in column 1, and leaves column 2 as it was.
        const int32_t slot = word == "DIR:"       ? 0
                             : word == "COST:"    ? 1
                             : word == "BETWEEN:" ? 2
                             : word == "COLOR:"   ? 3
                                                  : -1;
        if (slot < 0)
            break;
        // A setting without its number ends the directive's layer entry before the row is stored,
        // so the settings already read for this layer are lost too.
        if (!next(TokNumber))
            return false;
        if (slot < 3)
            row[size_t(slot)] = token().value;
        next();
    }
    if (keep)
        strategy.layerRows[layer] = row;
    return true;
}

// Reads an index, a quoted name and then options until the next directive. Everything is collected
// in a local copy which replaces the stored strategy on the last line, so each early return leaves
// the stored one as it was.
void AsciiJob::directiveStrategy() {
    if (!next(TokNumber))
        return;
    const int32_t index = token().value;
    if (index < 0 || index > kStrategyIndexMax) {
        // The design holds nine strategies: a higher index names none, and the directive goes.
        reportParseError(catalogueText(MsgStrategyIndex, index));
        return;
    }
    if (!next(TokString))
        return;
    // Starting from the stored strategy lets a second directive with the same index change some
    // settings and keep the rest.
    StrategySettings strategy = strategies_[size_t(index)];
    strategy.name = token().text;
    next();
    while (!tok_.atDirective()) {
        // t refers to the current token, and the code below relies on it showing the new token
        // after each next(). word is a copy, as it must still hold the option's name by then. It
        // stays empty for numbers and quoted text, which match no option.
        const Token& t = token();
        const std::string word = t.kind == TokName && !t.quoted ? t.text : std::string();
        if (word == "EDGECOLOR:" || word == "COMPOUTLINECOLOR:" || word == "COMPNAMECOLOR:") {
            if (!next(TokNumber))
                continue;
            // Colour 0 is for edges, 1 for component outlines and 2 for component names.
            strategy.colours[word == "EDGECOLOR:" ? 0 : word == "COMPOUTLINECOLOR:" ? 1 : 2] = t.value;
        } else if (word == "DIAG:" || word == "PRIMARY:" || word == "SECONDARY:") {
            // The result is not tested: the lookup below decides. A word missing from the option's
            // table leaves the setting unchanged without a message, while "DIAG: MAX" sets
            // diagonal to 2.
            next(TokName);
            int32_t& setting = word == "DIAG:"      ? strategy.diagonal
                               : word == "PRIMARY:" ? strategy.primary
                                                    : strategy.secondary;
            const std::optional<int32_t> value = word == "DIAG:"      ? valueOfWord(kDiagonal, t.text)
                                                 : word == "PRIMARY:" ? valueOfWord(kPrimary, t.text)
                                                                      : valueOfWord(kSecondary, t.text);
            if (value)
                setting = *value;
        } else if (word == "OPTIONS:") {
        } else if (word == "PASS") {
            // Whether or not the pass was read, the loop goes on without the step at its end.
            // getStrategyPass has already moved to the token after the flags, and a further step
            // would lose it.
            if (!getStrategyPass(strategy))
                continue;
            continue;
        } else if (word == "LAYER") {
            // As with PASS, the token after the layer's settings is already current, so the step
            // at the end of the loop must be skipped.
            getStrategyLayer(strategy);
            continue;
        } else if (const auto row = std::find(std::begin(kStrategyRows), std::end(kStrategyRows), word);
                   !word.empty() && row != std::end(kStrategyRows)) {
            // The word's position in kStrategyRows selects the row. Entries for which no number is
            // given keep their former values.
            auto& values = strategy.rows[size_t(row - std::begin(kStrategyRows))];
            for (uint8_t& value : values) {
                if (!next(TokNumber))
                    break;
                value = uint8_t(t.value);
            }
        } else if (word == "BOX") {
            // Two fractions, each given as numerator and then denominator. All four numbers are
            // needed: if one is missing, the whole directive is dropped, including the options
            // read before it.
            int32_t box[4] = {};
            for (int32_t& value : box) {
                if (!next(TokNumber))
                    return;
                value = t.value;
            }
            // Zero denominators are refused before the divisions below.
            if (box[1] == 0 || box[3] == 0) {
                reportParseError(catalogueText(MsgStrategyBox));
                return;
            }
            // Percentage rounded to the nearest whole number by adding half the denominator first:
            // 2 of 3 gives (200 + 1) / 3 = 67, and 1 of 3 gives (100 + 1) / 3 = 33. The product is
            // formed in 64 bits because a numerator times 100 may not fit in 32.
            strategy.boxPercent[0] = uint8_t((int64_t(box[0]) * 100 + box[1] / 2) / box[1]);
            strategy.boxPercent[1] = uint8_t((int64_t(box[2]) * 100 + box[3] / 2) / box[3]);
        } else if (word == "WHITEBACKGROUND") {
            next(TokName);
            // Any word other than YES sets the background to 0. BACKGROUNDCOLOR: writes the same
            // field, so the later of the two options wins.
            strategy.background = t.text == "YES" ? kWhiteBackground : 0;
        } else if (word == "BACKGROUNDCOLOR:") {
            if (!next(TokNumber))
                continue;
            strategy.background = t.value;
        } else {
            // An unknown option ends the reading but not the directive: the settings collected so
            // far are still stored below, and the options after it are not looked at.
            reportParseError(catalogueText(MsgStrategyOption, t.text.c_str()));
            next();
            break;
        }
        // Steps past the last token of the option just handled. The test keeps a directive that is
        // already current, for instance after a row cut short, from being skipped.
        if (!tok_.atDirective())
            next();
    }
    // The progress line is shown only while no report is open.
    if (!report_.isOpen())
        toolshell::UStatusLine(4, catalogueText(MsgStrategyStatus, index).c_str());
    strategies_[size_t(index)] = std::move(strategy);
}

// Reads a pass number and its flag words, and leaves the token after them current for
// directivePlace. As in getStrategyPass, the words of a pass out of range are read but not stored.
void AsciiJob::getPlacePass(PlacementSettings& placement) {
    if (!next(TokNumber))
        return;
    const int32_t pass = token().value;
    const bool keep = pass >= 0 && pass <= kPlacePassMax;
    if (!keep)
        reportParseError(catalogueText(MsgPlacePass, pass));
    // Unlike a strategy pass, this starts from the stored flags, so a repeated PASS adds bits and
    // never clears any.
    std::array<uint8_t, 2> flags = keep ? placement.passFlags[size_t(pass)] : std::array<uint8_t, 2>{};
    for (next(); isWord(token()); next()) {
        // The table that knows the word decides which byte gets the bit: "ALIGN DONE" sets 0x20 in
        // the first byte and 0x02 in the second. A word in neither table ends the list and stays
        // current.
        if (const auto first = valueOfWord(kPlaceFirstFlags, token().text))
            flags[0] = uint8_t(flags[0] | *first);
        else if (const auto second = valueOfWord(kPlaceSecondFlags, token().text))
            flags[1] = uint8_t(flags[1] | *second);
        else
            break;
    }
    if (keep)
        placement.passFlags[size_t(pass)] = flags;
}

// Works on a copy like directiveStrategy, but has no early return: whatever was understood is
// stored once the next directive is reached. The settings belong to the design as a whole, so a
// second directive adds to or overwrites the first.
void AsciiJob::directivePlace() {
    PlacementSettings placement = placement_;
    next();
    while (!tok_.atDirective()) {
        const Token& t = token();
        const std::string word = t.kind == TokName && !t.quoted ? t.text : std::string();
        if (word == "BOX") {
            next();
            // Takes as many numbers as the box has entries and stops early at anything else;
            // entries not reached keep their values. The step in the loop header has already moved
            // past the last number, hence the continue without another next().
            for (size_t i = 0; i < placement.box.size() && t.kind == TokNumber; ++i, next())
                placement.box[i] = t.value;
            continue;
        }
        if (word == "PASS") {
            getPlacePass(placement);
            continue;
        }
        if (const auto row = std::find(std::begin(kPlaceRows), std::end(kPlaceRows), word);
            !word.empty() && row != std::end(kPlaceRows)) {
            auto& values = placement.rows[size_t(row - std::begin(kPlaceRows))];
            // Slots run from 1 to 11, and slot 0 is never written here. A twelfth number goes to
            // slot 1 again, so the index stays in range however long the list is.
            size_t slot = 1;
            for (next(); t.kind == TokNumber; next()) {
                values[slot] = uint8_t(t.value);
                slot = slot == 11 ? 1 : slot + 1;
            }
            continue;
        }
        // Passing over one token at a time without a message is what keeps this loop moving. An
        // unknown word does not end the directive, as it does in directiveStrategy.
        next(); // OPTIONS: and anything else carry no setting
    }
    placement_ = placement;
}

// Each note is appended, so notes keep the order of the input. A directive without a string adds
// nothing.
void AsciiJob::directiveNote() {
    if (!next(TokString))
        return;
    if (DebugMode)
        OutFormat("Note is \"%s\"", token().text.c_str());
    // Only the stored text is cut to NameTextMax characters; the debug line above shows the whole
    // of it.
    notes_.push_back(token().text.substr(0, NameTextMax));
    next();
}

} // namespace asciixchg
