/*
 * Turns form text into a tree of nodes by recursive descent over its lines, without creating any
 * component. One cursor into the split lines is shared by all the parsing methods and only moves
 * forward; an object's body is read until its "end", with child objects and properties sorted into
 * separate lists. Values are told apart by their first character, or by being exactly "object" or
 * "{". The first error throws with a line number, so no partial tree is returned.
 */
#include "FormTextParser.h"

#include "text/TextLines.h"

#include <cctype>
#include <charconv>

namespace tv {

// Never returns: the parsing code relies on the throw and goes on after a failed check as if the
// condition held, for example when it indexes FLines.
void FormError(int Line, const AnsiString& What) {
    throw EFormError("Form text line " + std::to_string(Line) + ": " + What);
}

namespace {

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class TParser {
public:
    explicit TParser(const AnsiString& Text) : FLines(SplitLines(Text, TLineBreaks::LfOnly)) {}

    TFormNode ParseRoot() {
        SkipBlank();
        TFormNode n = ParseObject();
        SkipBlank();
        if (FAt < FLines.size()) FormError(LineNo(), "text after the last end");
        return n;
    }

private:
    // The one-based number of the line at the cursor. Next moves the cursor on, so a method that
    // wants the number of its own first line must take it before calling Next.
    int LineNo() const { return static_cast<int>(FAt) + 1; }

    static AnsiString Trim(const AnsiString& s) {
        std::size_t b = s.find_first_not_of(" \t");
        if (b == AnsiString::npos) return {};
        std::size_t e = s.find_last_not_of(" \t");
        return s.substr(b, e - b + 1);
    }

    void SkipBlank() {
        while (FAt < FLines.size() && Trim(FLines[FAt]).empty()) ++FAt;
    }

    AnsiString Next() {
        SkipBlank();
        if (FAt >= FLines.size()) FormError(LineNo(), "unexpected end of text");
        return Trim(FLines[FAt++]);
    }

    // Objects and object-valued properties nest by recursion; text nested deeper than any form
    // needs is refused before it can exhaust the stack.
    static constexpr int kMaxDepth = 64;

    // Counts one nesting level for as long as it lives, so every return or throw gives the level
    // back. Objects and object-valued properties share the count: the root is level 1, and a 65th
    // level is refused.
    class TDepth {
    public:
        TDepth(int& Depth, int Line) : FDepth(Depth) {
            // Checked before the increment: when a constructor throws, its destructor does not
            // run, so the count must still be untouched here.
            if (FDepth >= kMaxDepth) FormError(Line, "objects nested too deeply");
            ++FDepth;
        }
        ~TDepth() { --FDepth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        int& FDepth;
    };

    // Expects the cursor on the header line, blanks already skipped, or n.Line would name a blank
    // line. The name may be empty but the class may not: "object Button1: TTimer" gives "Button1"
    // and "TTimer".
    TFormNode ParseObject() {
        TFormNode n;
        n.Line = LineNo();
        TDepth depth(FDepth, n.Line);
        AnsiString head = Next();
        if (head.rfind("object ", 0) != 0) FormError(n.Line, "'object' expected");
        AnsiString rest = Trim(head.substr(7));
        std::size_t colon = rest.find(':');
        if (colon == AnsiString::npos) FormError(n.Line, "'Name: Class' expected");
        n.Name = Trim(rest.substr(0, colon));
        n.Class = Trim(rest.substr(colon + 1));
        if (n.Class.empty()) FormError(n.Line, "class name expected");
        while (true) {
            SkipBlank();
            if (FAt >= FLines.size()) FormError(LineNo(), "'end' expected");
            AnsiString line = Trim(FLines[FAt]);
            if (line == "end") {
                ++FAt;
                return n;
            }
            // The trailing space matters: it keeps a property whose name merely starts with
            // "object" from being taken for a child.
            if (line.rfind("object ", 0) == 0) {
                n.Children.push_back(ParseObject());
                continue;
            }
            n.Props.push_back(ParseProperty());
        }
    }

    // Reads the body after "Name = object" up to its own "end". Only properties may stand here,
    // though their values may nest further.
    std::vector<TFormProp> ParseNested() {
        TDepth depth(FDepth, LineNo());
        std::vector<TFormProp> list;
        while (true) {
            SkipBlank();
            if (FAt >= FLines.size()) FormError(LineNo(), "'end' expected");
            if (Trim(FLines[FAt]) == "end") {
                ++FAt;
                return list;
            }
            list.push_back(ParseProperty());
        }
    }

    TFormProp ParseProperty() {
        int line = LineNo();
        AnsiString text = Next();
        // Splits at the first equals sign, so later ones stay in the value: Caption = 'a=b' gives
        // the name Caption and the value 'a=b'.
        std::size_t eq = text.find('=');
        if (eq == AnsiString::npos) FormError(line, "'Name = value' expected");
        AnsiString name = Trim(text.substr(0, eq));
        AnsiString v = Trim(text.substr(eq + 1));
        if (name.empty()) FormError(line, "property name expected");
        TFormValue val;
        val.Line = line;
        if (v == "object") val.Data = TFormNested{ParseNested()};
        else if (v == "{") val.Data = ParsePicture(line);
        else val.Data = ParseScalar(v, line);
        return {name, std::move(val)};
    }

    // Starts on the line after "{" and gathers words up to a line holding just "}". Line breaks
    // between words carry no meaning; width and height come first, then the pixels in hex.
    TFormPicture ParsePicture(int Line) {
        std::vector<AnsiString> words;
        while (true) {
            if (FAt >= FLines.size()) FormError(LineNo(), "'}' expected");
            AnsiString line = Trim(FLines[FAt++]);
            if (line == "}") break;
            std::size_t i = 0;
            while (i < line.size()) {
                while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
                std::size_t b = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
                if (i > b) words.push_back(line.substr(b, i - b));
            }
        }
        auto number = [&](const AnsiString& w, int base) {
            unsigned long long n = 0;
            auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), n, base);
            // The whole word must be consumed, so "12x" fails even though its start is a number.
            if (ec != std::errc() || p != w.data() + w.size()) FormError(Line, "bad picture data '" + w + "'");
            return n;
        };
        if (words.size() < 2) FormError(Line, "picture size expected");
        unsigned long long w = number(words[0], 10), h = number(words[1], 10);
        // The limits are tested first, which keeps w * h at 16777216 or less. A 2 by 1 picture
        // needs 2 + 2 = 4 words.
        if (w > 4096 || h > 4096 || words.size() != 2 + w * h) FormError(Line, "picture size and data disagree");
        TFormPicture picture{static_cast<int>(w), static_cast<int>(h), {}};
        for (std::size_t i = 2; i < words.size(); ++i)
            picture.Pixels.push_back(static_cast<std::uint32_t>(number(words[i], 16)) & 0x00FFFFFF);
        return picture;
    }

    static TFormScalar ParseScalar(const AnsiString& v, int Line) {
        if (v.empty()) FormError(Line, "value expected");
        char c = v[0];
        if (c == '[') {
            // A lone "[" fails here as well, so at least two characters remain for the subtraction
            // below.
            if (v.back() != ']') FormError(Line, "']' expected");
            TFormItems items;
            AnsiString inner = v.substr(1, v.size() - 2);
            std::size_t start = 0;
            while (start < inner.size()) {
                std::size_t comma = inner.find(',', start);
                if (comma == AnsiString::npos) comma = inner.size();
                AnsiString item = Trim(inner.substr(start, comma - start));
                // Empty items are dropped: "[]" gives no names and "[akLeft,,akTop]" gives two.
                if (!item.empty()) items.Names.push_back(item);
                start = comma + 1;
            }
            return items;
        }
        if (c == '\'' || c == '#') return ParseString(v, Line);
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c)) || c == '$') return ParseNumber(v, Line);
        if (!IsIdentChar(c)) FormError(Line, "bad value '" + v + "'");
        for (char ch : v)
            if (!IsIdentChar(ch)) FormError(Line, "bad identifier '" + v + "'");
        return TFormIdent{v};
    }

    // Accepts an optional minus, then an optional "$" for hex: "-$10" gives -16. The magnitude is
    // parsed as non-negative, so negating it cannot overflow.
    static long long ParseNumber(const AnsiString& v, int Line) {
        bool neg = v[0] == '-';
        std::size_t b = neg ? 1 : 0;
        int base = 10;
        if (b < v.size() && v[b] == '$') {
            base = 16;
            ++b;
        }
        // from_chars takes a sign of its own; a second one ("--5") is not a number.
        if (b < v.size() && v[b] == '-') FormError(Line, "bad number '" + v + "'");
        long long n = 0;
        auto [p, ec] = std::from_chars(v.data() + b, v.data() + v.size(), n, base);
        if (ec != std::errc() || p != v.data() + v.size() || b == v.size()) FormError(Line, "bad number '" + v + "'");
        return neg ? -n : n;
    }

    // Joins quoted runs and "#" codes that follow each other without a gap: 'It''s'#33 becomes
    // It's! with the doubled quote read as one.
    static AnsiString ParseString(const AnsiString& v, int line) {
        AnsiString out;
        std::size_t i = 0;
        while (i < v.size()) {
            if (v[i] == '\'') {
                ++i;
                while (true) {
                    if (i >= v.size()) FormError(line, "unterminated string");
                    if (v[i] == '\'') {
                        // Looks ahead before closing, since a quote ends the run only when no
                        // second quote follows it.
                        if (i + 1 < v.size() && v[i + 1] == '\'') {
                            out += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    out += v[i++];
                }
            } else if (v[i] == '#') {
                std::size_t b = ++i;
                while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i;
                int code = 0;
                auto [p, ec] = std::from_chars(v.data() + b, v.data() + i, code);
                // Rejects "#" without digits, and codes above 255 because each code becomes a
                // single char.
                if (ec != std::errc() || i == b || code > 255) FormError(line, "bad character code");
                out += static_cast<char>(code);
            } else {
                FormError(line, "bad string");
            }
        }
        return out;
    }

    std::vector<AnsiString> FLines;
    // Index of the next unread line; equal to FLines.size() once all the text is consumed.
    std::size_t FAt = 0;
    int FDepth = 0;
};

} // namespace

TFormNode ParseFormText(const AnsiString& Text) { return TParser(Text).ParseRoot(); }

} // namespace tv
