#include "PrintListing.h"

#include "listing/LineShape.h"
#include "listing/ListingEngine.h"
#include "listing/SortKeys.h"
#include "listing/SortedStringList.h"

#include <cerrno>
#include <cstring>
#include <malloc.h>

namespace tv {

namespace {

// Lines go straight out, or for a sort are gathered as the editor would hold them; what
// could not be listed is said on standard error. A shaped line (--format, --json) is made
// from the listed line and its entry; a sort by key keeps each record's listed line and
// its value beside it.
class TPrintSink final : public IListingSink, public IFolderErrorSink {
public:
    TPrintSink(const TCommandLine& Options, IFileSystem& Fs, std::FILE* Out)
        : FOptions(Options), FFs(Fs), FOut(Out), FTerminator(Options.Null ? '\0' : '\n'),
          FGather(Options.Start.Sort),
          FByKey(Options.Start.Sort && (SortKeyNeedsEntry(Options.Start.SortKey) || Shaped(Options))) {}

    static bool Shaped(const TCommandLine& Options) { return Options.Format || Options.Json; }

    void Line(std::string_view Text) override {
        if (FByKey) return Keep(Text, Text, std::nullopt);
        if (FGather) {
            Gathered.append(Text);
            Gathered += FTerminator;
            return;
        }
        Write(Text);
    }
    void Entry(std::string_view Text, IListedEntry& Entry) override {
        std::string_view Record = Text;
        if (Shaped(FOptions)) {
            FShaped.clear();
            if (FOptions.Json) AppendJsonLine(FShaped, Text, Entry, FFs);
            else FOptions.Format->Append(FShaped, Text, Entry, FFs);
            Record = FShaped;
        }
        if (!FByKey) return FGather ? Line(Record) : Write(Record);
        std::optional<std::uint64_t> Value;
        if (SortKeyNeedsEntry(FOptions.Start.SortKey)) {
            if (const std::optional<TFindMetadata>& Metadata = Entry.Metadata())
                Value = SortValue(FOptions.Start.SortKey, *Metadata);
        }
        Keep(Record, Text, Value);
    }
    void Missing(const AnsiString& Path, int Error) override { Diagnose(Path, Error); }
    void Unreadable(const AnsiString& Path, int Error) override { Diagnose(Path, Error); }
    void Loop(const AnsiString& Path) override {
        std::fprintf(stderr, "torvane: %s: File system loop detected\n", Path.c_str());
        Diagnosed = true;
    }

    // Writes what was gathered, in the order asked for.
    void Finish() {
        if (!FGather) return;
        const TSortKey Key = FOptions.Start.SortKey;
        if (!FByKey && Key == TSortKey::Name && !FOptions.Start.Reverse)
            return WriteSortedRecords(Gathered, FTerminator, TCollation::User(), FOut);
        if (!FByKey) {
            // Records that are their own lines need no bookkeeping of their own.
            const std::vector<std::string_view> Lines = SplitRecords(Gathered, FTerminator);
            for (std::uint32_t I : SortOrder(Lines, Key, {}, FOptions.Start.Reverse, TCollation::User())) Write(Lines[I]);
            return;
        }
        std::vector<std::string_view> Lines, Records;
        Lines.reserve(FRecords.size());
        Records.reserve(FRecords.size());
        for (const TRecord& Each : FRecords) {
            Records.emplace_back(Gathered.data() + Each.Record, Each.RecordLength);
            Lines.emplace_back((Each.LineInRecord ? Gathered : FLines).data() + Each.Line, Each.LineLength);
        }
        for (std::uint32_t I : SortOrder(Lines, FOptions.Start.SortKey, FValues, FOptions.Start.Reverse, TCollation::User()))
            Write(Records[I]);
    }

    bool Diagnosed = false;

private:
    struct TRecord {
        std::size_t Record, RecordLength, Line, LineLength;
        bool LineInRecord;
    };

    void Write(std::string_view Text) {
        // Only this thread writes to the stream; the walk's helpers never do.
        fwrite_unlocked(Text.data(), 1, Text.size(), FOut);
        putc_unlocked(FTerminator, FOut);
    }
    // A record to sort: what is written, the listed line its name order comes from (the
    // same bytes unless the line was shaped) and its size or time.
    void Keep(std::string_view Record, std::string_view Line, std::optional<std::uint64_t> Value) {
        TRecord Each{Gathered.size(), Record.size(), 0, Line.size(), Record.data() == Line.data()};
        Gathered.append(Record);
        if (Each.LineInRecord) {
            Each.Line = Each.Record;
        } else {
            Each.Line = FLines.size();
            FLines.append(Line);
        }
        FRecords.push_back(Each);
        FValues.push_back(Value);
    }
    void Diagnose(const AnsiString& Path, int Error) {
        std::fprintf(stderr, "torvane: %s: %s\n", Path.c_str(), std::strerror(Error));
        Diagnosed = true;
    }

    const TCommandLine& FOptions;
    IFileSystem& FFs;
    std::FILE* FOut;
    const char FTerminator;
    const bool FGather;
    const bool FByKey;
    AnsiString Gathered;
    AnsiString FShaped;
    AnsiString FLines;
    std::vector<TRecord> FRecords;
    std::vector<std::optional<std::uint64_t>> FValues;
};

// A sorted listing holds every line until its end, in buffers that double as they grow. Kept
// in the heap, a grown buffer's old memory is used again; each in a mapping of its own, it is
// copied to fresh pages and unmapped at every doubling, and on a loaded machine that costs
// the walk's helper threads too. Set before the walk starts any thread.
void KeepGrowingBuffersInTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
}

} // namespace

int PrintListing(const TCommandLine& Options, IFileSystem& Fs, std::FILE* Out) {
    // Unsorted lines go straight out. For a sort they are gathered and sorted as written:
    // a CR in a name is part of its line here, though the window's editor would break there.
    if (Options.Start.Sort) KeepGrowingBuffersInTheHeap();
    TPrintSink Sink(Options, Fs, Out);
    TListingOptions Listing = Options.Start.Listing;
    const bool KeyNeedsEntry = Options.Start.Sort && SortKeyNeedsEntry(Options.Start.SortKey);
    Listing.WithEntries = TPrintSink::Shaped(Options) || KeyNeedsEntry;
    Listing.EntryMetadata = KeyNeedsEntry || Options.Json || (Options.Format && Options.Format->NeedsEntry());
    TListingEngine Engine(Fs);
    const TStopToken Never{false};
    Engine.Run(ListingSteps(Options.Start), Listing, Never, Sink, &Sink);
    Sink.Finish();
    if (std::fflush(Out) != 0 || std::ferror(Out)) {
        std::fprintf(stderr, "torvane: cannot write the list: %s\n", std::strerror(errno));
        return 1;
    }
    return Sink.Diagnosed ? 1 : 0;
}

} // namespace tv
