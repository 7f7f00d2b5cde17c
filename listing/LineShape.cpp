/*
 * Builds the text printed for a listed entry, either from a user's template or as a JSON object.
 * Parse cuts a template once into literal and placeholder parts, and Append then walks those parts
 * for each entry; Written turns them back into template text. Name, parent, stem and extension are
 * cut from the path alone, while size, time and type come from the entry. Append and
 * AppendJsonLine add to the end of Out and write no line break. Where a value is missing, Append
 * leaves it blank and AppendJsonLine writes null.
 */
#include "LineShape.h"

#include "listing/ListingRules.h"
#include "fs/CodePage.h"

#include <cstdio>

namespace tv {

namespace {

// Used in both directions: Parse finds a field by name, Written a name by field. Several names may
// share a field, so "{}" parses to Path and is written back as "{path}".
struct TPlaceholder {
    const char* Name;
    TLineTemplate::TField Field;
};

// Long forms first: Written() uses the first name of each field.
constexpr TPlaceholder Placeholders[] = {
    {"path", TLineTemplate::TField::Path},   {"name", TLineTemplate::TField::Name},
    {"parent", TLineTemplate::TField::Parent}, {"stem", TLineTemplate::TField::Stem},
    {"ext", TLineTemplate::TField::Ext},     {"size", TLineTemplate::TField::Size},
    {"mtime", TLineTemplate::TField::Time},  {"type", TLineTemplate::TField::Type},
    {".", TLineTemplate::TField::PathWithoutExt}, {"", TLineTemplate::TField::Path},
    {"/", TLineTemplate::TField::Name},      {"//", TLineTemplate::TField::Parent},
    {"/.", TLineTemplate::TField::Stem},
};

// Whether Name has an extension at all (a dot after its first byte), however short.
bool HasExtension(std::string_view Name) {
    // The last dot counts, so "a.tar.gz" has the stem "a.tar" and the extension "gz". A leading
    // dot alone does not, so ".bashrc" is all stem. "name." has an extension, which is empty.
    const std::size_t Dot = Name.rfind('.');
    return Dot != std::string_view::npos && Dot > 0;
}

std::string_view Stem(std::string_view Name) { return HasExtension(Name) ? Name.substr(0, Name.rfind('.')) : Name; }

void AppendLocalTime(AnsiString& Out, IFileSystem& Fs, const std::optional<TFindMetadata>& Metadata) {
    TFileTime Local = 0;
    // Appends nothing when the time is absent, zero or cannot be converted, which leaves the field
    // blank in the line.
    if (Metadata && Metadata->LastWriteTime != 0 && Fs.FileTimeToLocalFileTime(Metadata->LastWriteTime, Local))
        Out += FormatLocalTime(Local);
}

// The order of tests decides: an entry that reports itself a directory is 'd' even if its
// attributes mark a link, and a link is 'l' whatever its Kind. Without metadata anything else
// counts as a plain file.
char TypeLetter(IListedEntry& Entry) {
    if (Entry.IsDirectory()) return 'd';
    const std::optional<TFindMetadata>& Metadata = Entry.Metadata();
    if (!Metadata) return 'f';
    if (Metadata->Attributes & faSymLink) return 'l';
    // The letters of ls -l and find -type.
    switch (Metadata->Kind) {
    case TEntryKind::Fifo: return 'p';
    case TEntryKind::Socket: return 's';
    case TEntryKind::BlockDevice: return 'b';
    case TEntryKind::CharDevice: return 'c';
    default: return 'f';
    }
}

void AppendJsonString(AnsiString& Out, std::string_view Text) {
    static constexpr char Hex[] = "0123456789abcdef";
    Out += '"';
    for (std::size_t At = 0; At < Text.size();) {
        const unsigned char C = static_cast<unsigned char>(Text[At]);
        if (C >= 0x80) {
            const TUtf8Char Char = DecodeUtf8(Text, At);
            if (Char.Valid) {
                Out.append(Text.substr(At, Char.Length));
                At += Char.Length;
            } else {
                Out += "\\udc";
                Out += Hex[C >> 4];
                Out += Hex[C & 15];
                // Only one byte is skipped, so decoding starts afresh at the next one and a valid
                // character after a stray byte survives.
                ++At;
            }
            continue;
        }
        ++At;
        if (C == '"' || C == '\\') {
            Out += '\\';
            Out += static_cast<char>(C);
        } else if (C == '\n') {
            Out += "\\n";
        } else if (C == '\t') {
            Out += "\\t";
        } else if (C == '\r') {
            Out += "\\r";
        } else if (C < 0x20 || C == 0x7f) {
            Out += "\\u00";
            Out += Hex[C >> 4];
            Out += Hex[C & 15];
        } else {
            Out += static_cast<char>(C);
        }
    }
    Out += '"';
}

} // namespace

std::string_view LineName(std::string_view Path) { return OwnName(Path, '/'); }

// Trailing slashes go first, so "a/b/" has the parent "a". One character is always kept, which
// lets "/" be its own parent; "/usr" gives "/" and a bare "file" gives ".".
std::string_view LineParent(std::string_view Path) {
    while (Path.size() > 1 && Path.back() == '/') Path.remove_suffix(1);
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string_view::npos) return ".";
    if (Slash == 0) return "/";
    return Path.substr(0, Slash);
}

std::string_view NameExtension(std::string_view Name) {
    // An empty view at the end of Name rather than a default one, so it still points into the
    // caller's text.
    if (!HasExtension(Name)) return Name.substr(Name.size());
    return Name.substr(Name.rfind('.') + 1);
}

// Scans left to right, gathering literal text until a placeholder ends it: "{{x}}{ext}" becomes
// the text "{x}" and then the field Ext. The first mistake ends the parse, and positions in
// messages count from 1.
std::optional<TLineTemplate> TLineTemplate::Parse(std::string_view Text, AnsiString& Error) {
    TLineTemplate Result;
    AnsiString Literal;
    auto Flush = [&] {
        if (!Literal.empty()) Result.FParts.push_back({TField::Text, std::move(Literal)});
        // A moved-from string has no specified content, so it is cleared before more text is
        // gathered.
        Literal.clear();
    };
    for (std::size_t At = 0; At < Text.size();) {
        const char C = Text[At];
        if (C == '}') {
            if (At + 1 < Text.size() && Text[At + 1] == '}') {
                Literal += '}';
                At += 2;
                continue;
            }
            Error = "a '}' alone at position " + std::to_string(At + 1) + " of the template (write '}}' for a brace)";
            return std::nullopt;
        }
        if (C != '{') {
            Literal += C;
            ++At;
            continue;
        }
        if (At + 1 < Text.size() && Text[At + 1] == '{') {
            Literal += '{';
            At += 2;
            continue;
        }
        const std::size_t Close = Text.find('}', At + 1);
        const std::size_t Open = Text.find('{', At + 1);
        // find returns npos, the largest value, when no further '{' exists, so the second test
        // holds only if another brace opens before this one closes, as in "{na{me}".
        if (Close == std::string_view::npos || Open < Close) {
            Error = "a '{' that is never closed at position " + std::to_string(At + 1) + " of the template";
            return std::nullopt;
        }
        const std::string_view Name = Text.substr(At + 1, Close - At - 1);
        const TPlaceholder* Found = nullptr;
        for (const TPlaceholder& Each : Placeholders)
            if (Name == Each.Name) Found = &Each;
        if (!Found) {
            Error = "unknown placeholder '{" + AnsiString(Name) + "}' at position " + std::to_string(At + 1) +
                    " of the template";
            return std::nullopt;
        }
        // The text before the placeholder must be stored first, or the parts would lose their
        // order.
        Flush();
        Result.FParts.push_back({Found->Field, {}});
        // These are the fields for which Append consults Entry; a template without them needs
        // nothing but the path.
        Result.FNeedsEntry |= Found->Field == TField::Size || Found->Field == TField::Time || Found->Field == TField::Type;
        At = Close + 1;
    }
    Flush();
    return Result;
}

AnsiString TLineTemplate::Written() const {
    AnsiString Out;
    for (const TPart& Part : FParts) {
        if (Part.Field == TField::Text) {
            for (char C : Part.Text) {
                Out += C;
                // Braces in literal text are doubled again, as Parse reduced each pair to one.
                if (C == '{' || C == '}') Out += C;
            }
            continue;
        }
        for (const TPlaceholder& Each : Placeholders)
            if (Each.Field == Part.Field) {
                Out += '{';
                Out += Each.Name;
                Out += '}';
                break;
            }
    }
    return Out;
}

void TLineTemplate::Append(AnsiString& Out, std::string_view Path, IListedEntry& Entry, IFileSystem& Fs) const {
    for (const TPart& Part : FParts) {
        switch (Part.Field) {
        case TField::Text: Out += Part.Text; break;
        case TField::Path: Out += Path; break;
        case TField::Name: Out += LineName(Path); break;
        case TField::Parent: Out += LineParent(Path); break;
        case TField::Stem: Out += Stem(LineName(Path)); break;
        case TField::Ext: Out += NameExtension(LineName(Path)); break;
        case TField::PathWithoutExt: {
            const std::string_view Name = LineName(Path);
            // Name is a view into Path, so the pointer difference is its offset. For
            // "src/a.tar.gz" that is 4, the last dot in the name is at 5, and the first 9
            // characters give "src/a.tar". Searching only the name keeps a dot in a folder from
            // being taken for an extension.
            Out += HasExtension(Name) ? Path.substr(0, static_cast<std::size_t>(Name.data() - Path.data()) + Name.rfind('.'))
                                      : Path;
            break;
        }
        case TField::Size:
            if (!Entry.IsDirectory() && Entry.Metadata()) Out += std::to_string(Entry.Metadata()->Size);
            break;
        case TField::Time: AppendLocalTime(Out, Fs, Entry.Metadata()); break;
        case TField::Type: Out += TypeLetter(Entry); break;
        }
    }
}

void AppendJsonLine(AnsiString& Out, std::string_view Path, IListedEntry& Entry, IFileSystem& Fs) {
    Out += "{\"path\":";
    AppendJsonString(Out, Path);
    Out += ",\"type\":\"";
    Out += TypeLetter(Entry);
    Out += "\",\"size\":";
    const std::optional<TFindMetadata>& Metadata = Entry.Metadata();
    if (Metadata && !Entry.IsDirectory()) Out += std::to_string(Metadata->Size);
    else Out += "null";
    Out += ",\"modified\":";
    TFileTime Local = 0;
    if (!Metadata || Metadata->LastWriteTime == 0 || !Fs.FileTimeToLocalFileTime(Metadata->LastWriteTime, Local)) {
        Out += "null}";
        return;
    }
    AnsiString Time = FormatLocalTime(Local);
    // Replaces the separator after the ten-character date, as ISO 8601 writes it. This relies on
    // FormatLocalTime beginning with such a date.
    Time[10] = 'T';
    // The zone offset is the local time minus the UTC time, both made signed so that zones west of
    // UTC come out negative. A lead of 198000000000 ticks is 330 minutes, written +05:30.
    const std::int64_t Offset =
        (static_cast<std::int64_t>(Local) - static_cast<std::int64_t>(Metadata->LastWriteTime)) / 600'000'000; // minutes
    // The sign is printed apart from the digits, since dividing -210 directly would give -3 and
    // -30 instead of -03:30.
    const std::int64_t Minutes = Offset < 0 ? -Offset : Offset;
    char Zone[16];
    std::snprintf(Zone, sizeof Zone, "%c%02d:%02d", Offset < 0 ? '-' : '+', static_cast<int>(Minutes / 60),
                  static_cast<int>(Minutes % 60));
    Out += '"';
    Out += Time;
    Out += Zone;
    Out += "\"}";
}

} // namespace tv
