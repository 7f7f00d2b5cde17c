// Writing components as form text: published properties that differ from their defaults.
#include "FormText.h"

#include "Controls.h"

#include <cstdio>
#include <vector>

namespace tv {

namespace {

// Control characters go outside the quotes as # and their decimal code, and a quote inside is
// doubled: a, line feed, b, quote, c comes out as 'a'#10'b''c'. A digit after a control character
// is quoted again, so #10'5' cannot be taken for #105.
AnsiString QuoteString(const AnsiString& s) {
    AnsiString out;
    bool open = false;
    for (char ch : s) {
        // Without the cast, where char is signed, bytes from 0x80 up would be negative and fall
        // into the control character branch.
        unsigned char c = static_cast<unsigned char>(ch);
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
    if (out.empty()) out = "''";
    return out;
}

// Bits 5 with the names A, B, C gives [A, C]; bits beyond the last name are not written.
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
    // Set when the property is added but acted on only by whoever reads the entries, since a
    // comparison by position with a reference needs the default ones too.
    bool AtDefault = false;
};

// The writing side of DefineProperties: it collects what the object announces, with value and
// default, and does not call the setters it is given.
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
    // With a reference, entries are compared by position and text, which relies on both objects
    // announcing their properties in the same order; without one, each property's own default
    // decides. If nothing is kept, the whole block counts as default and is left out one level up.
    void Object(const char* Name, TPersistent* Value, const TPersistent* Reference) override {
        Writer sub;
        Value->DefineProperties(sub);
        std::vector<Entry> kept;
        if (Reference) {
            Writer ref;
            // The cast is needed because DefineProperties is not const, as it also serves reading;
            // here it only collects from the reference.
            const_cast<TPersistent*>(Reference)->DefineProperties(ref);
            for (std::size_t i = 0; i < sub.Entries.size(); ++i)
                if (i >= ref.Entries.size() || ref.Entries[i].Lines != sub.Entries[i].Lines) kept.push_back(sub.Entries[i]);
        } else {
            for (auto& e : sub.Entries)
                if (!e.AtDefault) kept.push_back(e);
        }
        Entry e{Name, {AnsiString(Name) + " = object"}, kept.empty()};
        // Adds two spaces to lines that inner objects have already indented, so the depth builds
        // up from the inside.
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
                // A space, six hex digits and the terminating zero fill the 8 bytes exactly; the
                // mask drops the top byte, which keeps the number at six digits.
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

void WriteNode(TComponent* C, const AnsiString& Indent, AnsiString& Out) {
    Out += Indent + "object " + C->Name() + ": " + C->ClassName() + "\n";
    Writer w;
    C->DefineProperties(w);
    for (auto& e : w.Entries) {
        if (e.AtDefault) continue;
        for (auto& l : e.Lines) Out += Indent + "  " + l + "\n";
    }
    // Children are found through the window's control list, so a component that is merely owned is
    // not written.
    if (auto* win = dynamic_cast<TWinControl*>(C))
        for (int i = 0; i < win->ControlCount(); ++i) WriteNode(win->Controls(i), Indent + "  ", Out);
    Out += Indent + "end\n";
}

} // namespace

AnsiString WriteComponentText(TComponent* Root) {
    AnsiString out;
    WriteNode(Root, "", out);
    return out;
}

} // namespace tv
