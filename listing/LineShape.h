// Lines shaped for scripts: a line per entry from a template (--format), and JSON Lines
// (--json).
#pragma once

#include "listing/ListingEngine.h"
#include "fs/FileSystem.h"
#include "base/SysUtils.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tv {

// A template: text with placeholders. {path} (the line as --print writes it), {name},
// {parent} ("." for a line without a folder), {stem} and {ext} (the name before and after
// its last dot, one that does not start it), {size} (bytes; empty for a folder), {mtime}
// (local "YYYY-MM-DD HH:MM:SS"), {type} (d folder, l symbolic link, p named pipe, s socket,
// b block device, c character device, f anything else); the
// short forms {} path, {/} name, {//} parent, {.} path without its extension, {/.} stem;
// "{{" and "}}" are braces.
class TLineTemplate {
public:
    enum class TField { Text, Path, Name, Parent, Stem, Ext, PathWithoutExt, Size, Time, Type };
    struct TPart {
        TField Field = TField::Text;
        AnsiString Text; // for TField::Text
    };

    // Nothing, with Error naming the fault and its position (counted from 1), for an
    // unknown placeholder, a "{" never closed or a "}" alone.
    static std::optional<TLineTemplate> Parse(std::string_view Text, AnsiString& Error);

    // Whether the entry must be looked at: the template asks for its size, time or type.
    bool NeedsEntry() const { return FNeedsEntry; }
    // The template written back in long forms, which Parse reads to the same parts.
    AnsiString Written() const;
    const std::vector<TPart>& Parts() const { return FParts; }

    // Appends the line for Path (a listed line) and its entry.
    void Append(AnsiString& Out, std::string_view Path, IListedEntry& Entry, IFileSystem& Fs) const;

private:
    std::vector<TPart> FParts;
    bool FNeedsEntry = false;
};

// Appends one JSON object (no line end) for Path and its entry:
// {"path":..,"type":..,"size":..,"modified":..}. size is null for a folder, modified is
// local time with its UTC offset ("2024-05-01T12:00:00+02:00"); both null when the entry
// could not be looked at. A byte of the path that is no part of a valid UTF-8 character is
// written as the escape \udcXX (XX: the byte in hex), so every byte can be recovered.
void AppendJsonLine(AnsiString& Out, std::string_view Path, IListedEntry& Entry, IFileSystem& Fs);

// The parts of a listed line the template speaks of.
std::string_view LineName(std::string_view Path);
std::string_view LineParent(std::string_view Path);
// The name's extension, after its last dot (not a leading one); empty when there is none.
std::string_view NameExtension(std::string_view Name);

} // namespace tv
