#include "PrintListing.h"

#include "PathLines.h"
#include "SortedStringList.h"
#include "search/SearchFile.h"

#include <cerrno>
#include <cstring>

namespace tv {

int PrintListing(const TCommandLine& Options, IFileSystem& Fs, std::FILE* Out) {
    // Unsorted lines go straight out; for a sort the text is gathered as the editor would
    // hold it and split into the editor's lines.
    AnsiString Gathered;
    auto Emit = [&](const AnsiString& Line) {
        if (Options.Sort) {
            Gathered += Line;
            Gathered += '\n';
        } else {
            std::fwrite(Line.data(), 1, Line.size(), Out);
            std::fputc('\n', Out);
        }
    };
    TFoundLineFormer Former(Fs);
    TSearchFile Search(nullptr, Fs);
    Search.SetRecursive(true);
    Search.SetOnFind([&](TObject*, AnsiString Name, const TSearchFileData&, bool&) {
        Emit(Former.Line(Name, Search.Directory(), Options.Relative));
    });
    ForEachArgument(
        Fs, Options.Paths,
        [&](const AnsiString& Folder) {
            Search.SetDirectory(Folder);
            Search.Search();
        },
        Emit);
    if (Options.Sort) WriteSortedLines(Gathered, TCollation::User(), Out);
    if (std::fflush(Out) != 0 || std::ferror(Out)) {
        std::fprintf(stderr, "torvane: cannot write the list: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace tv
