// The command line over any arguments: no crash, and a line that is accepted gives the same
// options when it is parsed again (nothing of one parse, such as the option scanner's
// position, leaks into the next).
#include "FuzzCheck.h"
#include "cli/CommandLine.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace tv;

namespace {

// Every field, so that two parses can be compared whole.
std::string Described(const TCommandLine& Line) {
    const TListingStart& Start = Line.Start;
    const TListingOptions& Options = Start.Listing;
    const TEntryLimits& Limits = Options.Limits;
    std::ostringstream Out;
    Out << Line.Print << Options.Relative << Start.Sort << Start.Reverse << static_cast<int>(Start.SortKey) << Line.Null
        << Line.Help << Line.Version << Options.Long << Line.Json << Options.WithEntries << ' '
        << static_cast<int>(Options.Filter.Type) << ' ' << Options.MaxDepth << ' ' << Options.Threads << " ["
        << Start.Screenshot << "] [" << (Line.Format ? Line.Format->Written() : "-") << ']';
    for (const auto& Limit : {Limits.MinSize, Limits.MaxSize}) Out << ' ' << (Limit ? std::to_string(*Limit) : "-");
    for (const auto& Limit : {Limits.From, Limits.To}) Out << ' ' << (Limit ? std::to_string(*Limit) : "-");
    for (const auto& Lists : {Options.Filter.Names(), Options.Excludes, Start.Paths}) {
        Out << " {";
        for (const AnsiString& Item : Lists) Out << Item.size() << ':' << Item;
        Out << '}';
    }
    return Out.str();
}

} // namespace

// The input is the arguments, each ended by a NUL byte, as the system hands them over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Bytes, std::size_t Size) {
    std::vector<AnsiString> Args;
    const std::string Text(reinterpret_cast<const char*>(Bytes), Size);
    for (std::size_t Start = 0; Start < Text.size() && Args.size() < 64;) {
        const std::size_t End = std::min(Text.find('\0', Start), Text.size());
        Args.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    TCommandLine First, Second;
    AnsiString FirstError, SecondError;
    const bool Accepted = ParseCommandLine(Args, First, FirstError);
    FUZZ_CHECK(Accepted == FirstError.empty());
    FUZZ_CHECK(ParseCommandLine(Args, Second, SecondError) == Accepted);
    FUZZ_CHECK(FirstError == SecondError);
    if (Accepted) FUZZ_CHECK(Described(First) == Described(Second));
    return 0;
}
