#include "line_writer.h"

#include "line_reader.h"

namespace aliasserver {

namespace {

constexpr size_t kLineLimit = 131;

// Builds a line from pieces that are never split: a piece that would carry the current
// physical line past the limit starts a "+" continuation instead.
class WrappedLine {
public:
    explicit WrappedLine(std::string_view start) : text_(start), count_(start.size()) {}

    WrappedLine& operator<<(std::string_view piece) {
        if (count_ + piece.size() > kLineLimit) {
            text_ += "\n+";
            count_ = 1;
        }
        text_ += piece;
        count_ += piece.size();
        return *this;
    }
    std::string finish() { return std::move(text_) + "\n"; }

private:
    std::string text_;
    size_t count_;
};

} // namespace

std::string openingLine() {
    return ".ALIASES\n";
}

std::string closingLine() {
    return ".ENDALIASES\n";
}

std::string partLine(std::string_view alias, std::string_view part, const PinNodePairs& pairs,
                     std::string_view cn, std::string_view device) {
    WrappedLine line(alias.empty() ? std::string_view("_") : alias);
    line << "    " << part << "(";
    for (const auto& [pin, node] : pairs)
        line << pin << "=" << node << " ";
    line << ")";
    if (!cn.empty())
        line << " CN " << cn;
    if (!device.empty())
        line << " instance_of " << device;
    return line.finish();
}

std::string nodeAliasLine(std::string_view name, std::string_view alias) {
    WrappedLine line("_    _(");
    line << name << "=" << alias << ")";
    return line.finish();
}

std::string definitionStartLine(std::string_view name, const std::vector<std::string>& pins) {
    WrappedLine line("Subckt_Alias ");
    line << name << "(";
    for (const std::string& pin : pins)
        line << pin << " ";
    line << ")";
    return "\n" + line.finish();
}

std::string definitionEndLine() {
    return "End_Subckt_Alias\n\n";
}

std::string rawLine(std::string_view text) {
    if (text.size() <= kLineLimit)
        return std::string(text) + "\n";
    std::string out;
    std::string_view prefix;
    std::string_view rest = text;
    for (;;) {
        size_t blank = rest.rfind(' ', kLineLimit - 1 - prefix.size());
        if (blank == std::string_view::npos)
            blank = rest.find(' ');
        if (blank == std::string_view::npos)
            break;
        out.append(prefix).append(rest.substr(0, blank)).append("\n");
        rest.remove_prefix(blank + 1);
        prefix = "+";
        if (1 + rest.size() <= kLineLimit)
            break;
    }
    return out.append(prefix).append(rest).append("\n");
}

bool readsBackWhole(std::string_view written) {
    // The reader stops a physical line after kMaxPhysicalLine characters; a line of exactly
    // that many would leave its line feed to be read as an empty line of its own, which ends
    // a run of continuations.
    size_t start = 0;
    while (start < written.size()) {
        size_t end = written.find('\n', start);
        if (end == std::string_view::npos)
            end = written.size();
        if (end - start >= kMaxPhysicalLine)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace aliasserver
