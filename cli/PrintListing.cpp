#include "PrintListing.h"

#include "listing/ListingEngine.h"
#include "listing/SortedStringList.h"

#include <cerrno>
#include <cstring>

namespace tv {

namespace {

// Lines go straight out, or for a sort are gathered as the editor would hold them; what
// could not be listed is said on standard error.
class TPrintSink final : public IListingSink, public IFolderErrorSink {
public:
    TPrintSink(std::FILE* Out, char Terminator, bool Gather) : FOut(Out), FTerminator(Terminator), FGather(Gather) {}

    void Line(std::string_view Text) override {
        if (FGather) {
            Gathered.append(Text);
            Gathered += FTerminator;
            return;
        }
        // Only this thread writes to the stream; the walk's helpers never do.
        fwrite_unlocked(Text.data(), 1, Text.size(), FOut);
        putc_unlocked(FTerminator, FOut);
    }
    void Missing(const AnsiString& Path, int Error) override { Diagnose(Path, Error); }
    void Unreadable(const AnsiString& Path, int Error) override { Diagnose(Path, Error); }
    void Loop(const AnsiString& Path) override {
        std::fprintf(stderr, "torvane: %s: File system loop detected\n", Path.c_str());
        Diagnosed = true;
    }

    AnsiString Gathered;
    bool Diagnosed = false;

private:
    void Diagnose(const AnsiString& Path, int Error) {
        std::fprintf(stderr, "torvane: %s: %s\n", Path.c_str(), std::strerror(Error));
        Diagnosed = true;
    }

    std::FILE* FOut;
    const char FTerminator;
    const bool FGather;
};

} // namespace

int PrintListing(const TCommandLine& Options, IFileSystem& Fs, std::FILE* Out) {
    const char Terminator = Options.Null ? '\0' : '\n';
    // Unsorted lines go straight out. For a sort they are gathered and sorted as written:
    // a CR in a name is part of its line here, though the window's editor would break there.
    TPrintSink Sink(Out, Terminator, Options.Sort);
    TListingEngine Engine(Fs);
    const TStopToken Never{false};
    Engine.Run(ListingSteps(Options), ListingOptions(Options), Never, Sink, &Sink);
    if (Options.Sort) WriteSortedRecords(Sink.Gathered, Terminator, TCollation::User(), Out);
    if (std::fflush(Out) != 0 || std::ferror(Out)) {
        std::fprintf(stderr, "torvane: cannot write the list: %s\n", std::strerror(errno));
        return 1;
    }
    return Sink.Diagnosed ? 1 : 0;
}

} // namespace tv
