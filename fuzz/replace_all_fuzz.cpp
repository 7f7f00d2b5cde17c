// Find and Replace All over random lines, find texts and replacements.
#include "FuzzCheck.h"
#include "text/TextSearch.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

using namespace tv;

namespace {

// The rule written the slow and obvious way: a replacement shorter than the find text is
// searched for again from the start of the line until nothing is left; any other goes left to
// right without looking at what it wrote.
std::string SlowReplaceInLine(std::string line, const std::string& find, const std::string& replace) {
    if (find.empty()) return line;
    if (replace.size() < find.size()) {
        for (std::size_t at; (at = line.find(find)) != std::string::npos;) line.replace(at, find.size(), replace);
        return line;
    }
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(find, from)) != std::string::npos; from = at + find.size())
        out.append(line, from, at - from).append(replace);
    return out.append(line, from);
}

// Splits at LF, CR LF and a lone CR, keeping each break with the line before it.
std::vector<std::pair<std::string, std::string>> Lines(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        std::size_t brk = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        lines.emplace_back(std::string(text.substr(start, i - start)), std::string(text.substr(i, brk)));
        i += brk - 1;
        start = i + 1;
    }
    lines.emplace_back(std::string(text.substr(start)), std::string());
    return lines;
}

std::string Applied(const std::string& text, const TReplaceAllResult& r) {
    return r.Changed ? text.substr(0, r.Start) + r.Text + text.substr(r.End) : text;
}

bool IsLineStart(std::string_view text, std::size_t pos) {
    return pos == 0 || text[pos - 1] == '\n' || text[pos - 1] == '\r';
}

bool IsLineEnd(std::string_view text, std::size_t pos) {
    return pos == text.size() || text[pos] == '\n' || text[pos] == '\r';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Short find texts over a small alphabet find something often; the rest is the text.
    const std::string find = in.ConsumeRandomLengthString(8);
    const std::string replace = in.ConsumeRandomLengthString(12);
    const std::string text = in.ConsumeRemainingBytesAsString();

    // Find: the first occurrence at or after each start, byte for byte; never the empty text.
    for (std::size_t from = 0; from <= text.size() + 1; from += 1 + text.size() / 7) {
        const std::ptrdiff_t hit = FindForward(text, find, from);
        const std::size_t expected = find.empty() || from > text.size() ? std::string::npos : text.find(find, from);
        FUZZ_CHECK(hit == (expected == std::string::npos ? -1 : static_cast<std::ptrdiff_t>(expected)));
    }

    const TReplaceAllResult r = ReplaceAllLines(text, find, replace);
    const bool findable = !find.empty() && find.find_first_of("\r\n") == std::string::npos;
    FUZZ_CHECK(r.Changed == (findable && text.find(find) != std::string::npos));
    if (!r.Changed) return 0;
    // The changed span runs from a line start to a line end, break excluded.
    FUZZ_CHECK(r.Start <= r.End && r.End <= text.size());
    FUZZ_CHECK(IsLineStart(text, r.Start) && IsLineEnd(text, r.End));

    const std::string result = Applied(text, r);
    std::string expected;
    for (const auto& [line, brk] : Lines(text)) expected += SlowReplaceInLine(line, find, replace) + brk;
    FUZZ_CHECK(result == expected);
    // What a shorter replacement leaves behind holds no occurrence at all.
    if (replace.size() < find.size()) FUZZ_CHECK(result.find(find) == std::string::npos);
    // Nothing outside the changed span moved.
    FUZZ_CHECK(result.size() == text.size() - (r.End - r.Start) + r.Text.size());

    // Each line on its own gives the same answer as the whole text.
    for (const auto& [line, brk] : Lines(text))
        FUZZ_CHECK(Applied(line, ReplaceAllLines(line, find, replace)) == SlowReplaceInLine(line, find, replace));
    return 0;
}
