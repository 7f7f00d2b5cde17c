#include "widgets/Translation.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The first entry that is Japanese, C or POSIX or has a translation decides; with no such
// entry the window speaks English, with no entry at all its source texts.
TEST(TranslationTest, TheUsersFirstLanguageWithTextsDecides) {
    const QStringList Available{QStringLiteral("en")};
    const struct {
        QStringList UiLanguages;
        const char* Chosen;
    } Cases[] = {
        {{}, ""},
        {{"C"}, ""},
        {{"POSIX"}, ""},
        {{"C.UTF-8"}, ""},
        {{"ja-JP", "ja-Jpan-JP", "ja"}, ""},
        {{"ja_JP"}, ""},
        {{"en-US", "en-Latn-US", "en"}, "en"},
        {{"en-GB"}, "en"},
        {{"de-DE", "de-Latn-DE", "de"}, "en"},
        {{"zh-Hans-CN"}, "en"},
        {{"fr", "fr-Latn-FR", "ja", "ja-JP"}, ""},
        {{"fr", "en", "ja"}, "en"},
        {{"ja", "en"}, ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ChooseTranslation(Case.UiLanguages, Available).toStdString(), Case.Chosen) << Case.UiLanguages.join(',').toStdString();
    // A language that has its own translation gets it rather than English.
    EXPECT_EQ(ChooseTranslation({"de-DE", "de"}, {"de", "en"}).toStdString(), "de");
    EXPECT_EQ(ChooseTranslation({"fr-FR"}, {"de"}).toStdString(), "");
}

TEST(TranslationTest, ArgumentsAreSetInByteForByte) {
    const struct {
        const char* Text;
        std::initializer_list<std::string_view> Args;
        std::string Expected;
    } Cases[] = {
        {"File %1 has changed.", {"a.txt"}, "File a.txt has changed."},
        {"%1のパターン「%2」", {"名前", "[ab"}, "名前のパターン「[ab」"},
        {"%2 then %1", {"one", "two"}, "two then one"},
        // An argument's own "%2" is not replaced again; a number past the arguments stays.
        {"%1 and %2", {"%2", "x"}, "%2 and x"},
        {"100% of %3", {"x"}, "100% of %3"},
        {"%1", {std::string_view("\xff\x00z", 3)}, std::string("\xff\x00z", 3)},
        {"end %", {}, "end %"},
    };
    for (const auto& Case : Cases) EXPECT_EQ(FormatText(Case.Text, Case.Args), Case.Expected) << Case.Text;
}

} // namespace
} // namespace tv
