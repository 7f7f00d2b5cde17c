// --format templates: any text is taken or refused without a crash, and a template that is
// taken, written back in long forms, is taken again as the same parts.
#include "FuzzCheck.h"
#include "listing/LineShape.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace tv;

namespace {

bool SameParts(const TLineTemplate& A, const TLineTemplate& B) {
    if (A.Parts().size() != B.Parts().size() || A.NeedsEntry() != B.NeedsEntry()) return false;
    for (std::size_t I = 0; I < A.Parts().size(); ++I)
        if (A.Parts()[I].Field != B.Parts()[I].Field || A.Parts()[I].Text != B.Parts()[I].Text) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    AnsiString Error;
    const std::optional<TLineTemplate> Template = TLineTemplate::Parse(Text, Error);
    if (!Template) {
        FUZZ_CHECK(!Error.empty());
        FUZZ_CHECK(Error.find("position ") != AnsiString::npos);
        return 0;
    }
    // Neighbouring text parts are one part.
    for (std::size_t I = 1; I < Template->Parts().size(); ++I)
        FUZZ_CHECK(Template->Parts()[I].Field != TLineTemplate::TField::Text ||
                   Template->Parts()[I - 1].Field != TLineTemplate::TField::Text);
    const AnsiString Written = Template->Written();
    AnsiString Again;
    const std::optional<TLineTemplate> Reread = TLineTemplate::Parse(Written, Again);
    FUZZ_CHECK(Reread);
    FUZZ_CHECK(SameParts(*Template, *Reread));
    FUZZ_CHECK(Reread->Written() == Written);
    return 0;
}
