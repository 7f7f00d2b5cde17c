// The template's name parts and short forms, as fd defines them, on names with no dot, a
// leading dot, several dots and a trailing one.
#include "listing/LineShape.h"
#include "listing/SortKeys.h"
#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// An entry that must never be looked at.
class TUnlooked final : public IListedEntry {
public:
    bool IsDirectory() override {
        ADD_FAILURE() << "looked at";
        return false;
    }
    const std::optional<TFindMetadata>& Metadata() override {
        ADD_FAILURE() << "looked at";
        return FNone;
    }

private:
    std::optional<TFindMetadata> FNone;
};

TEST(LineTemplate, NamePartsAndShortFormsFollowFd) {
    struct TCase {
        const char* Path;
        const char* Expected; // {name}|{stem}|{ext}|{parent}|{.}|{/.}
    };
    const TCase Cases[] = {
        {"dir/file.txt", "file.txt|file|txt|dir|dir/file|file"},
        {"dir/archive.tar.gz", "archive.tar.gz|archive.tar|gz|dir|dir/archive.tar|archive.tar"},
        {"dir/.bashrc", ".bashrc|.bashrc||dir|dir/.bashrc|.bashrc"},
        {"dir/.config.old", ".config.old|.config|old|dir|dir/.config|.config"},
        {"dir/trailing.", "trailing.|trailing||dir|dir/trailing|trailing"},
        {"plain", "plain|plain||.|plain|plain"},
        {"/top", "top|top||/|/top|top"},
        {"a.b/c", "c|c||a.b|a.b/c|c"},
    };
    AnsiString Error;
    const std::optional<TLineTemplate> Template = TLineTemplate::Parse("{/}|{/.}|{ext}|{//}|{.}|{stem}", Error);
    ASSERT_TRUE(Template) << Error;
    EXPECT_FALSE(Template->NeedsEntry());
    TMemoryFileSystem Fs(TMemoryFileSystem::TProfile::Posix);
    for (const TCase& Case : Cases) {
        TUnlooked Entry;
        AnsiString Line;
        Template->Append(Line, Case.Path, Entry, Fs);
        // The template names the fields in another order than the expectation: rebuild.
        AnsiString Parts[6];
        std::size_t Part = 0;
        for (char C : Line) C == '|' ? void(++Part) : void(Parts[Part] += C);
        EXPECT_EQ(Parts[0] + "|" + Parts[5] + "|" + Parts[2] + "|" + Parts[3] + "|" + Parts[4] + "|" + Parts[1],
                  Case.Expected)
            << Case.Path;
    }
}

TEST(LineTemplate, WrittenBackReadsTheSame) {
    for (const char* Text : {"{}", "{{}}", "a{{b}}c{path}", "{/}{//}{.}{/.}", "{size}\t{mtime} {type}", ""}) {
        AnsiString Error;
        const std::optional<TLineTemplate> Template = TLineTemplate::Parse(Text, Error);
        ASSERT_TRUE(Template) << Text << ": " << Error;
        const std::optional<TLineTemplate> Again = TLineTemplate::Parse(Template->Written(), Error);
        ASSERT_TRUE(Again) << Template->Written();
        EXPECT_EQ(Again->Written(), Template->Written()) << Text;
        EXPECT_EQ(Again->Parts().size(), Template->Parts().size()) << Text;
    }
}

TEST(NaturalKey, DigitRunsCompareAsNumbers) {
    const std::vector<std::string_view> Lines = {"file10", "file2", "File11", "file02", "a99999999999", "a100", "b"};
    const TCollation Bytes("C");
    std::vector<std::string_view> Sorted;
    for (std::uint32_t I : SortOrder(Lines, TSortKey::Natural, {}, false, Bytes)) Sorted.push_back(Lines[I]);
    // file2 and file02 are equal as numbers: like every tie, they go by name.
    EXPECT_EQ(Sorted, (std::vector<std::string_view>{"a100", "a99999999999", "b", "file02", "file2", "file10", "File11"}));
}

} // namespace
} // namespace tv
