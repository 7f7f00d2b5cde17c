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
    std::ostringstream Out;
    Out << Line.Print << Line.Relative << Line.Sort << Line.Null << Line.Help << Line.Version << Line.Long
        << ' ' << static_cast<int>(Line.Filter.Type) << ' ' << Line.MaxDepth << ' ' << Line.Threads << " ["
        << Line.Screenshot << ']';
    for (const auto& Lists : {Line.Filter.Names(), Line.Excludes, Line.Paths}) {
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
