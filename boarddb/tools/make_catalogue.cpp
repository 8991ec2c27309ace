// Builds the message catalogue LAYOUT.CTL from its text source.
//   make_catalogue SOURCE OUTPUT
// Fails when a line is malformed, a number repeats, a text's conversions differ from the
// arguments its line declares, or the texts do not fit the catalogue's blocks.
#include "frame/byte_io.h"
#include "frame/catalogue_format.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace cat = boarddb::catalogue;

// Returns 2 for wrong usage, 1 for any failure after that and 0 on success. All checks and all
// packing happen in memory, so bad input ends the run before an output file is opened.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_catalogue SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Tested after the copy, this still catches a file that did not open, because the failed open
    // leaves the stream in its fail state.
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::string error;
    auto messages = cat::parseSource(text.str(), error);
    if (!messages) {
        std::cerr << argv[1] << ": " << error << '\n';
        return 1;
    }
    // Later steps rely on ascending numbers: duplicates become neighbours, and the last message of
    // a block has its highest number.
    std::sort(messages->begin(), messages->end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    for (size_t i = 0; i < messages->size(); ++i) {
        const auto& m = (*messages)[i];
        if (i > 0 && (*messages)[i - 1].number == m.number) {
            std::cerr << argv[1] << ": message " << m.number << " appears twice\n";
            return 1;
        }
        // An empty result means the text's conversions could not be classified; it is rejected
        // like a mismatch and printed as '?'.
        const auto classes = cat::conversionClasses(m.text);
        if (!classes || *classes != m.arguments) {
            std::cerr << argv[1] << ": message " << m.number << " declares '" << m.arguments
                      << "' but its text formats '" << classes.value_or("?") << "'\n";
            return 1;
        }
    }

    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint16_t> highest;
    size_t next = 0;
    while (next < messages->size()) {
        std::vector<uint8_t> block(cat::kBlockSize, 0);
        // Entries first, texts after them: count how many messages fit.
        size_t count = 0, textBytes = 0;
        // Each message costs one entry plus its text, and nothing ends a text but its stored
        // length. With three messages already accepted, the test reserves four entries and all
        // four texts.
        while (next + count < messages->size()) {
            const size_t len = (*messages)[next + count].text.size();
            if (cat::kEntriesAt + (count + 1) * cat::kEntrySize + textBytes + len >
                static_cast<size_t>(cat::kBlockSize))
                break;
            textBytes += len;
            ++count;
        }
        // Without this exit, a message too long even for an empty block would leave next unchanged
        // and the loop would never end.
        if (count == 0) {
            std::cerr << argv[1] << ": message " << (*messages)[next].number << " is too long for a block\n";
            return 1;
        }
        boarddb::putU16(block.data() + cat::kSignatureAt, cat::kSignature);
        boarddb::putU16(block.data() + cat::kCountAt, static_cast<uint16_t>(count));
        // The first text starts right behind the last entry, which is why count had to be settled
        // first. Offsets are measured from the start of the block.
        size_t offset = cat::kEntriesAt + count * cat::kEntrySize;
        for (size_t i = 0; i < count; ++i) {
            const auto& m = (*messages)[next + i];
            uint8_t* entry = block.data() + cat::kEntriesAt + i * cat::kEntrySize;
            boarddb::putU16(entry + cat::kEntryNumberAt, static_cast<uint16_t>(m.number));
            boarddb::putU16(entry + cat::kEntryOffsetAt, static_cast<uint16_t>(offset));
            boarddb::putU16(entry + cat::kEntryLengthAt, static_cast<uint16_t>(m.text.size()));
            // The position passed to scramble restarts at 0 for each message, so a text can be
            // decoded without knowing its neighbours or its place in the block.
            for (size_t j = 0; j < m.text.size(); ++j)
                block[offset + j] = cat::scramble(static_cast<uint8_t>(m.text[j]), j);
            offset += m.text.size();
        }
        // These highest numbers form the directory. If two blocks end at 120 and 300, message 200
        // can only be in the second.
        highest.push_back(static_cast<uint16_t>((*messages)[next + count - 1].number));
        blocks.push_back(std::move(block));
        next += count;
    }
    // A source without messages produces no blocks and is refused here too.
    if (blocks.empty() || blocks.size() > static_cast<size_t>(cat::kMaxBlocks)) {
        std::cerr << argv[1] << ": " << blocks.size() << " data blocks; the catalogue holds 1 to "
                  << cat::kMaxBlocks << '\n';
        return 1;
    }
    // The directory fills a whole block and is written first, so data block i, counted from 0,
    // lies at (i + 1) * kBlockSize. Its count field holds the number of blocks, where a data
    // block's holds its messages.
    std::vector<uint8_t> directory(cat::kBlockSize, 0);
    boarddb::putU16(directory.data() + cat::kSignatureAt, cat::kSignature);
    boarddb::putU16(directory.data() + cat::kCountAt, static_cast<uint16_t>(blocks.size()));
    for (size_t i = 0; i < highest.size(); ++i)
        boarddb::putU16(directory.data() + cat::kDirectoryAt + cat::kDirectoryEntrySize * i, highest[i]);

    // Writing under a temporary name keeps an incomplete catalogue from appearing under the output
    // name.
    const std::string temp = std::string(argv[2]) + ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(directory.data()), cat::kBlockSize);
    for (const auto& block : blocks)
        out.write(reinterpret_cast<const char*>(block.data()), cat::kBlockSize);
    // Closing flushes the remaining bytes, so a late write error shows in the stream state tested
    // next, and the rename runs only if that state is good.
    out.close();
    if (!out || std::rename(temp.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
