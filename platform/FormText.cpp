/*
 * Turns a component tree into indented text and builds or updates a tree from such text. A class
 * describes its properties once, in DefineProperties, and the TFiler passed in decides the
 * direction: Writer collects the values as lines, Reader looks the names up in the parsed text and
 * calls the setters. On loading, Parser first turns the whole text into Node and Value records.
 * ApplyNode then creates components through the factories in Registry, names and fills them, and
 * Loaded is called on them only after the whole tree is set. Errors in the text are thrown as
 * EFormError with a line number.
 */
#include "FormText.h"

#include "Controls.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace tv {

namespace {

struct ColorName {
    TColor Value;
    const char* Name;
};

// Both directions search this table: ColorToString by value, IdentToColor by exact name. The
// search stops at the first hit, so if two constants share a value, the one listed first is the
// name written.
constexpr ColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

// A static local is built on the first call, so classes may register from static initialisers in
// other source files, whatever the order in which those run.
std::map<AnsiString, TComponentFactory>& Registry() {
    static std::map<AnsiString, TComponentFactory> registry;
    return registry;
}

// ---- parsed text

struct Value;
using PropList = std::vector<std::pair<AnsiString, Value>>;

// One parsed property value; K tells which fields hold it: Num for Number, Str for Ident and Text,
// List for Items, Sub for Object, and W, H with Pixels for Picture. Line is kept so that Reader,
// which checks types much later, can still name the place.
struct Value {
    enum Kind { Number, Ident, Text, Items, Object, Picture } K = Number;
    long long Num = 0;
    AnsiString Str;
    std::vector<AnsiString> List;
    std::shared_ptr<PropList> Sub;
    int W = 0, H = 0;
    std::vector<std::uint32_t> Pixels;
    int Line = 0;
};

struct Node {
    AnsiString Name, Class;
    PropList Props;
    std::vector<Node> Children;
    int Line = 0;
};

[[noreturn]] void Fail(int Line, const AnsiString& What) {
    throw EFormError("Form text line " + std::to_string(Line) + ": " + What);
}

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A recursive-descent parser whose unit is the line. FAt indexes the next unread line, and a block
// parser returns with FAt just past its closing "end" or "}", where its caller goes on.
class Parser {
public:
    explicit Parser(const AnsiString& Text) {
        std::size_t start = 0;
        // The <= lets the loop run once more after a final line feed: "a\nb\n" yields "a", "b" and
        // "", and the empty last one is removed below. Empty text ends with no lines at all.
        while (start <= Text.size()) {
            std::size_t end = Text.find('\n', start);
            if (end == AnsiString::npos) end = Text.size();
            AnsiString line = Text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            FLines.push_back(line);
            start = end + 1;
        }
        if (!FLines.empty() && FLines.back().empty()) FLines.pop_back();
    }

    Node ParseRoot() {
        SkipBlank();
        Node n = ParseObject();
        SkipBlank();
        if (FAt < FLines.size()) Fail(LineNo(), "text after the last end");
        return n;
    }

private:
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
        if (FAt >= FLines.size()) Fail(LineNo(), "unexpected end of text");
        return Trim(FLines[FAt++]);
    }

    // Objects and object-valued properties nest by recursion; text nested deeper than any form
    // needs is refused before it can exhaust the stack.
    static constexpr int kMaxDepth = 64;

    // Counts open blocks for as long as a guard lives, so leaving by return or by exception
    // restores the count. Objects and nested property blocks share FDepth: 64 may be open at once
    // and the 65th fails.
    class TDepth {
    public:
        TDepth(int& Depth, int Line) : FDepth(Depth) {
            // Checked before the increment: a constructor that throws gets no destructor call, so
            // the count must not have changed yet.
            if (FDepth >= kMaxDepth) Fail(Line, "objects nested too deeply");
            ++FDepth;
        }
        ~TDepth() { --FDepth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        int& FDepth;
    };

    // Expects FAt on the header line, as ParseRoot and the loop below skip blanks first; n.Line
    // would otherwise name a blank line. "object Button1: TButton" gives the Name Button1 and the
    // Class TButton. The name may be empty, the class may not.
    Node ParseObject() {
        Node n;
        n.Line = LineNo();
        TDepth depth(FDepth, n.Line);
        AnsiString head = Next();
        if (head.rfind("object ", 0) != 0) Fail(n.Line, "'object' expected");
        AnsiString rest = Trim(head.substr(7));
        std::size_t colon = rest.find(':');
        if (colon == AnsiString::npos) Fail(n.Line, "'Name: Class' expected");
        n.Name = Trim(rest.substr(0, colon));
        n.Class = Trim(rest.substr(colon + 1));
        if (n.Class.empty()) Fail(n.Line, "class name expected");
        while (true) {
            SkipBlank();
            if (FAt >= FLines.size()) Fail(LineNo(), "'end' expected");
            AnsiString line = Trim(FLines[FAt]);
            if (line == "end") {
                ++FAt;
                return n;
            }
            if (line.rfind("object ", 0) == 0) {
                n.Children.push_back(ParseObject());
                continue;
            }
            n.Props.push_back(ParseProperty());
        }
    }

    PropList ParseNested() {
        TDepth depth(FDepth, LineNo());
        PropList list;
        while (true) {
            SkipBlank();
            if (FAt >= FLines.size()) Fail(LineNo(), "'end' expected");
            if (Trim(FLines[FAt]) == "end") {
                ++FAt;
                return list;
            }
            list.push_back(ParseProperty());
        }
    }

    std::pair<AnsiString, Value> ParseProperty() {
        int line = LineNo();
        AnsiString text = Next();
        // Splits at the first '=', so later ones stay in the value: Caption = 'a=b' gives the name
        // Caption and the value 'a=b'.
        std::size_t eq = text.find('=');
        if (eq == AnsiString::npos) Fail(line, "'Name = value' expected");
        AnsiString name = Trim(text.substr(0, eq));
        AnsiString v = Trim(text.substr(eq + 1));
        if (name.empty()) Fail(line, "property name expected");
        Value val;
        val.Line = line;
        if (v == "object") {
            val.K = Value::Object;
            val.Sub = std::make_shared<PropList>(ParseNested());
        } else if (v == "{") {
            ParsePicture(val);
        } else {
            ParseScalar(v, val);
        }
        return {name, std::move(val)};
    }

    // Reads words up to a line holding just "}"; line breaks between them carry no meaning. The
    // first two words are width and height in decimal, the rest are hexadecimal pixels row by row:
    // "2 1" and "FF0000 0000FF" make 4 words, which matches 2 + 2 * 1.
    void ParsePicture(Value& val) {
        val.K = Value::Picture;
        std::vector<AnsiString> words;
        while (true) {
            if (FAt >= FLines.size()) Fail(LineNo(), "'}' expected");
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
            if (ec != std::errc() || p != w.data() + w.size()) Fail(val.Line, "bad picture data '" + w + "'");
            return n;
        };
        if (words.size() < 2) Fail(val.Line, "picture size expected");
        unsigned long long w = number(words[0], 10), h = number(words[1], 10);
        // The limits are tested before the product, which then stays at or below 4096 * 4096 and
        // cannot overflow. Past this check Pixels gets exactly W * H entries, which Reader::Bitmap
        // relies on to index it.
        if (w > 4096 || h > 4096 || words.size() != 2 + w * h) Fail(val.Line, "picture size and data disagree");
        val.W = static_cast<int>(w);
        val.H = static_cast<int>(h);
        for (std::size_t i = 2; i < words.size(); ++i)
            val.Pixels.push_back(static_cast<std::uint32_t>(number(words[i], 16)) & 0x00FFFFFF);
    }

    // The first character alone picks the kind: '[' a set, a quote or '#' a string, '-', '$' or a
    // digit a number, other identifier characters a name. As digits are tested earlier, a name
    // cannot start with one.
    void ParseScalar(const AnsiString& v, Value& val) {
        if (v.empty()) Fail(val.Line, "value expected");
        char c = v[0];
        if (c == '[') {
            val.K = Value::Items;
            // A lone "[" fails here too, as its last character is not ']', so the size() - 2 below
            // cannot wrap around. "[]" leaves an empty inner text and an empty List.
            if (v.back() != ']') Fail(val.Line, "']' expected");
            AnsiString inner = v.substr(1, v.size() - 2);
            std::size_t start = 0;
            while (start < inner.size()) {
                std::size_t comma = inner.find(',', start);
                if (comma == AnsiString::npos) comma = inner.size();
                AnsiString item = Trim(inner.substr(start, comma - start));
                if (!item.empty()) val.List.push_back(item);
                start = comma + 1;
            }
        } else if (c == '\'' || c == '#') {
            val.K = Value::Text;
            val.Str = ParseString(v, val.Line);
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
            val.K = Value::Number;
            // The sign is taken off by hand, since '$' may stand between it and the digits: "-$10"
            // skips two characters, reads 10 in base 16 and gives -16.
            bool neg = c == '-';
            std::size_t b = neg ? 1 : 0;
            int base = 10;
            if (b < v.size() && v[b] == '$') {
                base = 16;
                ++b;
            }
            // from_chars takes a sign of its own; a second one ("--5") is not a number.
            if (b < v.size() && v[b] == '-') Fail(val.Line, "bad number '" + v + "'");
            long long n = 0;
            auto [p, ec] = std::from_chars(v.data() + b, v.data() + v.size(), n, base);
            if (ec != std::errc() || p != v.data() + v.size() || b == v.size()) Fail(val.Line, "bad number '" + v + "'");
            val.Num = neg ? -n : n;
        } else if (IsIdentChar(c)) {
            val.K = Value::Ident;
            for (char ch : v)
                if (!IsIdentChar(ch)) Fail(val.Line, "bad identifier '" + v + "'");
            val.Str = v;
        } else {
            Fail(val.Line, "bad value '" + v + "'");
        }
    }

    // Joins quoted runs and #codes that follow each other without a gap: 'it''s'#10'ok' gives
    // it's, a line feed and ok. A space between the pieces is a bad string.
    static AnsiString ParseString(const AnsiString& v, int line) {
        AnsiString out;
        std::size_t i = 0;
        while (i < v.size()) {
            if (v[i] == '\'') {
                ++i;
                while (true) {
                    if (i >= v.size()) Fail(line, "unterminated string");
                    if (v[i] == '\'') {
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
                if (ec != std::errc() || i == b || code > 255) Fail(line, "bad character code");
                out += static_cast<char>(code);
            } else {
                Fail(line, "bad string");
            }
        }
        return out;
    }

    std::vector<AnsiString> FLines;
    std::size_t FAt = 0;
    int FDepth = 0;
};

// ---- writing

AnsiString QuoteString(const AnsiString& s) {
    AnsiString out;
    bool open = false;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Control characters leave the quotes as #codes, so a value with line breaks stays on one
        // line, which Parser needs: a, line feed, 5 becomes 'a'#10'5'. The reopened quote also
        // keeps the 5 from being read as part of the code.
        if (c < 0x20) {
            if (open) out += '\'';
            open = false;
            out += "#" + std::to_string(c);
            continue;
        }
        if (!open) out += '\'';
        open = true;
        if (ch == '\'') out += "''";
        else out += ch;
    }
    if (open) out += '\'';
    // Empty text still needs something after the '=', as ParseScalar rejects an empty value.
    if (out.empty()) out = "''";
    return out;
}

// Bit i stands for Names[i]: with AnchorNames, 5 (bits 0 and 2) gives "[akLeft, akRight]", and 0
// gives "[]".
AnsiString SetText(std::uint32_t Bits, std::span<const char* const> Names) {
    AnsiString out = "[";
    bool first = true;
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (!(Bits & (1u << i))) continue;
        if (!first) out += ", ";
        out += Names[i];
        first = false;
    }
    return out + "]";
}

struct Entry {
    AnsiString Name;
    std::vector<AnsiString> Lines; // first line holds "Name = value"
    bool AtDefault = false;
};

// Turns the properties a DefineProperties call reports into Entries and leaves the decision of
// what to omit to WriteNode and Object. It ignores the setters it is given, so writing changes
// nothing through them. A scalar reported with std::nullopt as its Default is not marked
// AtDefault.
class Writer : public TFiler {
public:
    std::vector<Entry> Entries;

    void Integer(const char* Name, int Value, std::optional<int> Default, const std::function<void(int)>&) override {
        Add(Name, std::to_string(Value), Default && *Default == Value);
    }
    void Boolean(const char* Name, bool Value, std::optional<bool> Default, const std::function<void(bool)>&) override {
        Add(Name, Value ? "True" : "False", Default && *Default == Value);
    }
    void Color(const char* Name, TColor Value, std::optional<TColor> Default, const std::function<void(TColor)>&) override {
        Add(Name, ColorToString(Value), Default && *Default == Value);
    }
    void Enum(const char* Name, int Value, std::span<const char* const> Names, std::optional<int> Default,
              const std::function<void(int)>&) override {
        AnsiString text = Value >= 0 && Value < static_cast<int>(Names.size()) ? Names[static_cast<std::size_t>(Value)]
                                                                              : std::to_string(Value);
        Add(Name, text, Default && *Default == Value);
    }
    void SetOf(const char* Name, std::uint32_t Bits, std::span<const char* const> Names,
               std::optional<std::uint32_t> Default, const std::function<void(std::uint32_t)>&) override {
        Add(Name, SetText(Bits, Names), Default && *Default == Bits);
    }
    void String(const char* Name, const AnsiString& Value, std::optional<AnsiString> Default,
                const std::function<void(const AnsiString&)>&) override {
        Add(Name, QuoteString(Value), Default && *Default == Value);
    }
    // Collects the nested properties in a Writer of their own. With a Reference, the same
    // properties are collected from it and only entries whose lines differ are kept; without one,
    // those at their default are dropped. If nothing is kept, the whole block counts as default.
    void Object(const char* Name, TPersistent* Value, const TPersistent* Reference) override {
        Writer sub;
        Value->DefineProperties(sub);
        std::vector<Entry> kept;
        if (Reference) {
            Writer ref;
            const_cast<TPersistent*>(Reference)->DefineProperties(ref);
            // Pairs entries by index, so both objects must report the same properties in the same
            // order. A font differing from its reference in style alone keeps just its Style
            // entry.
            for (std::size_t i = 0; i < sub.Entries.size(); ++i)
                if (i >= ref.Entries.size() || ref.Entries[i].Lines != sub.Entries[i].Lines) kept.push_back(sub.Entries[i]);
        } else {
            for (auto& e : sub.Entries)
                if (!e.AtDefault) kept.push_back(e);
        }
        Entry e{Name, {AnsiString(Name) + " = object"}, kept.empty()};
        for (auto& k : kept)
            for (auto& l : k.Lines) e.Lines.push_back("  " + l);
        e.Lines.push_back("end");
        Entries.push_back(std::move(e));
    }
    void Bitmap(const char* Name, const TBitmap& Value, const std::function<void(TBitmap*)>&) override {
        Entry e{Name, {AnsiString(Name) + " = {"}, Value.Empty()};
        e.Lines.push_back("  " + std::to_string(Value.Width()) + " " + std::to_string(Value.Height()));
        for (int y = 0; y < Value.Height(); ++y) {
            AnsiString row = " ";
            const std::uint32_t* p = Value.ScanLine(y);
            for (int x = 0; x < Value.Width(); ++x) {
                char buf[8];
                std::snprintf(buf, sizeof buf, " %06X", static_cast<unsigned>(p[x] & 0x00FFFFFF));
                row += buf;
            }
            e.Lines.push_back(row);
        }
        e.Lines.push_back("}");
        Entries.push_back(std::move(e));
    }

private:
    void Add(const char* Name, const AnsiString& Text, bool AtDefault) {
        Entries.push_back({Name, {AnsiString(Name) + " = " + Text}, AtDefault});
    }
};

// Writes the properties that are not at their default, then the child controls one level deeper,
// in their Controls order. Loading creates the children in that order again.
void WriteNode(TComponent* C, const AnsiString& Indent, AnsiString& Out) {
    Out += Indent + "object " + C->Name() + ": " + C->ClassName() + "\n";
    Writer w;
    C->DefineProperties(w);
    for (auto& e : w.Entries) {
        if (e.AtDefault) continue;
        for (auto& l : e.Lines) Out += Indent + "  " + l + "\n";
    }
    if (auto* win = dynamic_cast<TWinControl*>(C))
        for (int i = 0; i < win->ControlCount(); ++i) WriteNode(win->Controls(i), Indent + "  ", Out);
    Out += Indent + "end\n";
}

// ---- reading

class Reader : public TFiler {
public:
    // Keeps a reference to the list, which must outlive the reader; FUsed runs parallel to it and
    // records which entries were asked for.
    explicit Reader(PropList& Props) : FProps(Props), FUsed(Props.size(), false) {}

    // To be called after DefineProperties, when the properties the object knows have been looked
    // up; what is left over is unknown to it. A name given twice ends up here as well, since Find
    // marks just the first.
    void CheckAllUsed() const {
        for (std::size_t i = 0; i < FProps.size(); ++i)
            if (!FUsed[i]) Fail(FProps[i].second.Line, "unknown property '" + FProps[i].first + "'");
    }

    // Set runs only if the text has the property; an absent one keeps the value the object already
    // has. The methods below follow the same pattern.
    void Integer(const char* Name, int, std::optional<int>, const std::function<void(int)>& Set) override {
        if (Value* v = Find(Name)) Set(static_cast<int>(Number(*v)));
    }
    void Boolean(const char* Name, bool, std::optional<bool>, const std::function<void(bool)>& Set) override {
        Value* v = Find(Name);
        if (!v) return;
        if (v->K == Value::Ident && v->Str == "True") Set(true);
        else if (v->K == Value::Ident && v->Str == "False") Set(false);
        else Fail(v->Line, "True or False expected");
    }
    void Color(const char* Name, TColor, std::optional<TColor>, const std::function<void(TColor)>& Set) override {
        Value* v = Find(Name);
        if (!v) return;
        if (v->K == Value::Number) {
            Set(static_cast<TColor>(v->Num));
            return;
        }
        std::optional<TColor> c = v->K == Value::Ident ? IdentToColor(v->Str) : std::nullopt;
        if (!c) Fail(v->Line, "colour expected");
        Set(*c);
    }
    void Enum(const char* Name, int, std::span<const char* const> Names, std::optional<int>,
              const std::function<void(int)>& Set) override {
        Value* v = Find(Name);
        if (!v) return;
        if (v->K == Value::Ident)
            for (std::size_t i = 0; i < Names.size(); ++i)
                if (v->Str == Names[i]) {
                    Set(static_cast<int>(i));
                    return;
                }
        Fail(v->Line, "one of the names of " + AnsiString(Name) + " expected");
    }
    void SetOf(const char* Name, std::uint32_t, std::span<const char* const> Names, std::optional<std::uint32_t>,
               const std::function<void(std::uint32_t)>& Set) override {
        Value* v = Find(Name);
        if (!v) return;
        if (v->K != Value::Items) Fail(v->Line, "set expected");
        std::uint32_t bits = 0;
        for (auto& item : v->List) {
            std::size_t i = 0;
            while (i < Names.size() && item != Names[i]) ++i;
            if (i == Names.size()) Fail(v->Line, "unknown set member '" + item + "'");
            bits |= 1u << i;
        }
        Set(bits);
    }
    void String(const char* Name, const AnsiString&, std::optional<AnsiString>,
                const std::function<void(const AnsiString&)>& Set) override {
        Value* v = Find(Name);
        if (!v) return;
        if (v->K != Value::Text) Fail(v->Line, "string expected");
        Set(v->Str);
    }
    void Object(const char* Name, TPersistent* Obj, const TPersistent*) override {
        Value* v = Find(Name);
        if (!v) return;
        if (v->K != Value::Object) Fail(v->Line, "'object' block expected");
        // The nested object already exists and is changed in place. It gets its own Reader, so an
        // unknown name inside the block is reported too.
        Reader sub(*v->Sub);
        Obj->DefineProperties(sub);
        sub.CheckAllUsed();
    }
    void Bitmap(const char* Name, const TBitmap&, const std::function<void(TBitmap*)>& Set) override {
        Value* v = Find(Name);
        if (!v) return;
        if (v->K != Value::Picture) Fail(v->Line, "picture block expected");
        TBitmap bmp;
        bmp.SetPixelFormat(pf32bit);
        bmp.SetSize(v->W, v->H);
        for (int y = 0; y < v->H; ++y)
            for (int x = 0; x < v->W; ++x)
                bmp.ScanLine(y)[x] = v->Pixels[static_cast<std::size_t>(y) * v->W + x];
        // bmp ends with this method, so the setter has to copy the picture and not keep the
        // pointer.
        Set(&bmp);
    }

private:
    // Marks the hit as used and returns a pointer into FProps; null means the text does not
    // mention the property. Setters therefore run in the order of DefineProperties, not in that of
    // the text.
    Value* Find(const char* Name) {
        for (std::size_t i = 0; i < FProps.size(); ++i)
            if (FProps[i].first == Name) {
                FUsed[i] = true;
                return &FProps[i].second;
            }
        return nullptr;
    }
    static long long Number(const Value& v) {
        if (v.K != Value::Number) Fail(v.Line, "number expected");
        return v.Num;
    }

    PropList& FProps;
    std::vector<bool> FUsed;
};

// Names and fills C, then makes, parents and fills its children recursively. Loaded receives a
// component ahead of its children. Those created at any depth get the same Owner, not the
// container they sit in.
void ApplyNode(Node& N, TComponent* C, TComponent* Owner, std::vector<TComponent*>& Loaded) {
    C->SetName(N.Name);
    Loaded.push_back(C);
    Reader r(N.Props);
    C->DefineProperties(r);
    r.CheckAllUsed();
    for (Node& child : N.Children) {
        auto it = Registry().find(child.Class);
        if (it == Registry().end()) Fail(child.Line, "unknown class '" + child.Class + "'");
        TComponent* made = it->second(Owner);
        // A control joins its container before its properties are set, as the group logic
        // of buttons needs a parent.
        if (auto* ctl = dynamic_cast<TControl*>(made))
            if (auto* win = dynamic_cast<TWinControl*>(C)) ctl->SetParent(win);
        ApplyNode(child, made, Owner, Loaded);
    }
}

} // namespace

void RegisterComponentClass(const AnsiString& ClassName, TComponentFactory Factory) {
    Registry()[ClassName] = std::move(Factory);
}

AnsiString ColorToString(TColor Color) {
    for (auto& n : ColorNames)
        if (n.Value == Color) return n.Name;
    char buf[16];
    // Eight digits behind a '$', so an unnamed 0x123456 gives "$00123456", which ParseScalar reads
    // as a base 16 number.
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(Color));
    return buf;
}

std::optional<TColor> IdentToColor(const AnsiString& Ident) {
    for (auto& n : ColorNames)
        if (Ident == n.Name) return n.Value;
    return std::nullopt;
}

AnsiString WriteComponentText(TComponent* Root) {
    AnsiString out;
    WriteNode(Root, "", out);
    return out;
}

// The text is parsed and the root class looked up before anything is created, so a syntax error
// leaves nothing behind. The root is made with the caller's Owner, the components below it with
// the root as theirs.
TComponent* ReadComponentText(const AnsiString& Text, TComponent* Owner, TWinControl* Parent) {
    Node root = Parser(Text).ParseRoot();
    auto it = Registry().find(root.Class);
    if (it == Registry().end()) Fail(root.Line, "unknown class '" + root.Class + "'");
    TComponent* made = it->second(Owner);
    try {
        if (auto* ctl = dynamic_cast<TControl*>(made)) ctl->SetParent(Parent);
        std::vector<TComponent*> loaded;
        ApplyNode(root, made, made, loaded);
        // Loaded waits until all properties and children are in place, and runs on a parent before
        // its children.
        for (TComponent* c : loaded) c->Loaded();
    } catch (...) {
        // An error while filling the tree or in a Loaded call deletes the root and passes the same
        // exception on, so the caller never receives a half-filled root.
        delete made;
        throw;
    }
    return made;
}

// Fills an existing component, which must be of exactly the class named in the text. Root is
// neither created nor deleted here, so after an error further in it stays alive with the
// properties set so far. Children in the text are made as new components with Root as owner.
void ReadComponentTextInto(const AnsiString& Text, TComponent* Root) {
    Node root = Parser(Text).ParseRoot();
    if (root.Class != Root->ClassName()) Fail(root.Line, "class '" + Root->ClassName() + "' expected");
    std::vector<TComponent*> loaded;
    ApplyNode(root, Root, Root, loaded);
    for (TComponent* c : loaded) c->Loaded();
}

// ---- published properties of the platform classes

namespace {

// Order matters in these tables: the index is the bit number in a set or the value of an enum, so
// an entry may only move together with its constant.
constexpr const char* FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr const char* AlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
constexpr const char* AnchorNames[] = {"akLeft", "akTop", "akRight", "akBottom"};
constexpr const char* BiDiNames[] = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                     "bdRightToLeftReadingOnly"};
constexpr const char* HelpTypeNames[] = {"htKeyword", "htContext"};

} // namespace

// No property has a default here, so a font is trimmed only by comparison with the Reference
// passed to Object; without one all four are written.
void TFont::DefineProperties(TFiler& Filer) {
    Filer.Color("Color", FColor, std::nullopt, [this](TColor v) { SetColor(v); });
    Filer.Integer("Height", FHeight, std::nullopt, [this](int v) { SetHeight(v); });
    Filer.String("Name", FName, std::nullopt, [this](const AnsiString& v) { SetName(v); });
    Filer.SetOf("Style", FStyle.Bits(), FontStyleNames, std::nullopt,
                [this](std::uint32_t v) { SetStyle(TFontStyles::FromBits(v)); });
}

void TSizeConstraints::DefineProperties(TFiler& Filer) {
    Filer.Integer("MaxHeight", MaxHeight, 0, [this](int v) { MaxHeight = v; });
    Filer.Integer("MaxWidth", MaxWidth, 0, [this](int v) { MaxWidth = v; });
    Filer.Integer("MinHeight", MinHeight, 0, [this](int v) { MinHeight = v; });
    Filer.Integer("MinWidth", MinWidth, 0, [this](int v) { MinWidth = v; });
}

// The defaults given here must equal what a newly made control holds: Writer's callers leave out a
// value at its default and Reader leaves an absent property untouched, so a mismatch would change
// the value between saving and loading. Setters run in this order, position and size first.
void TControl::DefineProperties(TFiler& Filer) {
    Filer.Integer("Left", FLeft, 0, [this](int v) { SetLeft(v); });
    Filer.Integer("Top", FTop, 0, [this](int v) { SetTop(v); });
    Filer.Integer("Width", FWidth, 0, [this](int v) { SetWidth(v); });
    Filer.Integer("Height", FHeight, 0, [this](int v) { SetHeight(v); });
    Filer.Enum("Align", Align, AlignNames, alNone, [this](int v) { Align = static_cast<TAlign>(v); });
    Filer.SetOf("Anchors", Anchors.Bits(), AnchorNames, TAnchors{akLeft, akTop}.Bits(),
                [this](std::uint32_t v) { Anchors = TAnchors::FromBits(v); });
    Filer.Enum("BiDiMode", BiDiMode, BiDiNames, bdLeftToRight,
               [this](int v) { BiDiMode = static_cast<TBiDiMode>(v); });
    Filer.String("Caption", FCaption, AnsiString(), [this](const AnsiString& v) { SetCaption(v); });
    Filer.Object("Constraints", &Constraints, nullptr);
    Filer.Integer("Cursor", Cursor, crDefault, [this](int v) { Cursor = v; });
    Filer.Boolean("Enabled", FEnabled, true, [this](bool v) { SetEnabled(v); });
    Filer.String("Hint", Hint, AnsiString(), [this](const AnsiString& v) { Hint = v; });
    Filer.Boolean("ParentBiDiMode", ParentBiDiMode, true, [this](bool v) { ParentBiDiMode = v; });
    Filer.Boolean("ParentShowHint", ParentShowHint, true, [this](bool v) { ParentShowHint = v; });
    Filer.Boolean("ShowHint", ShowHint, false, [this](bool v) { ShowHint = v; });
    Filer.Integer("Tag", Tag, 0, [this](int v) { Tag = v; });
    Filer.Boolean("Visible", FVisible, true, [this](bool v) { SetVisible(v); });
    Filer.Enum("HelpType", HelpType, HelpTypeNames, htContext,
               [this](int v) { HelpType = static_cast<THelpType>(v); });
    Filer.String("HelpKeyword", HelpKeyword, AnsiString(), [this](const AnsiString& v) { HelpKeyword = v; });
    Filer.Integer("HelpContext", HelpContext, 0, [this](int v) { HelpContext = v; });
}

void TWinControl::DefineProperties(TFiler& Filer) { TControl::DefineProperties(Filer); }

} // namespace tv
