#include "TextSearch.h"

#include "TextLines.h"

#include <algorithm>
#include <cstring>

namespace tv {

namespace {

constexpr auto npos = std::string_view::npos;

// glibc's memmem (two-way) stays linear where a naive search would not; a single byte
// goes to memchr, which skips memmem's set-up on every call.
std::size_t FindBytes(std::string_view Text, std::string_view What, std::size_t From) {
    if (What.empty() || From > Text.size() || What.size() > Text.size() - From) return npos;
    const void* hit = What.size() == 1
        ? memchr(Text.data() + From, What[0], Text.size() - From)
        : memmem(Text.data() + From, Text.size() - From, What.data(), What.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - Text.data()) : npos;
}

} // namespace

std::ptrdiff_t FindForward(std::string_view Text, std::string_view What, std::size_t From) {
    std::size_t hit = FindBytes(Text, What, From);
    return hit == npos ? -1 : static_cast<std::ptrdiff_t>(hit);
}

// Replace All searches a changed line again from its start, so that what a replacement brings
// about is replaced too (two spaces by one collapses a run of spaces). That is certain to end
// only when the replacement is shorter than the find text, as the line then shrinks with each
// step, so only then is the line searched again; a replacement at least as long as the find
// text is never searched again: the search goes on behind it, and as each step consumes the
// find text's length of the line, it ends too.
namespace {

// Appends Line with every occurrence replaced to Out; Scratch holds the unread input.
void AppendReplacedLine(AnsiString& Out, std::string_view Line, std::string_view Find,
                        std::string_view Replace, AnsiString& Scratch) {
    if (Replace.size() >= Find.size()) {
        std::size_t r = 0;
        for (std::size_t q; (q = FindBytes(Line, Find, r)) != npos; r = q + Find.size()) {
            Out.append(Line.substr(r, q - r));
            Out.append(Replace);
        }
        Out.append(Line.substr(r));
        return;
    }
    // Searching from the start again finds the same first occurrence as searching from
    // Find.size() - 1 bytes before the inserted text, since none lay before that. Those bytes
    // go back from the output to the unread input; they fit, as the line's output never
    // outgrows the input it was made from.
    const std::size_t base = Out.size();
    Scratch.assign(Line);
    std::size_t r = 0;
    for (std::size_t q; (q = FindBytes(Scratch, Find, r)) != npos;) {
        Out.append(Scratch, r, q - r);
        Out.append(Replace);
        r = q + Find.size();
        std::size_t back = std::min(Out.size() - base, Replace.size() + Find.size() - 1);
        r -= back;
        std::memcpy(Scratch.data() + r, Out.data() + Out.size() - back, back);
        Out.resize(Out.size() - back);
    }
    Out.append(Scratch, r, npos);
}

} // namespace

TReplaceAllResult ReplaceAllLines(std::string_view Text, std::string_view Find, std::string_view Replace) {
    TReplaceAllResult result;
    // A find text with a line break would have to span two lines: it is never found.
    if (Find.empty() || HasLineBreak(Find)) return result;
    AnsiString scratch;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = FindBytes(Text, Find, pos)) != npos;) {
        std::size_t start = StartOfLine(Text, hit, pos);
        std::size_t eol = FindLineBreak(Text, hit);
        if (!result.Changed) {
            result.Changed = true;
            result.Start = start;
            // Room for the rest of the text as it is; growing by doubling would copy it often.
            result.Text.reserve(Text.size() - start + (Text.size() - start) / 8);
        } else {
            result.Text.append(Text.substr(result.End, start - result.End));
        }
        AppendReplacedLine(result.Text, Text.substr(start, eol - start), Find, Replace, scratch);
        result.End = eol;
        if (eol == Text.size()) break;
        pos = eol + LineBreakLength(Text, eol);
    }
    return result;
}

} // namespace tv
