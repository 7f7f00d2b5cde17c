#include "widgets/Application.h"
#include "testing/ScriptedService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tv {
namespace {

TEST(ErrorBoxText, AddsAStopAfterCharactersThatSortAboveIt) {
    const std::pair<AnsiString, AnsiString> Cases[] = {
        {"", ""},           {"Failed", "Failed."}, {"Done.", "Done."},  {"Why?", "Why?."},
        {"a-", "a-"},       {"x,", "x,"},          {"100", "100."},     {"エラー", "エラー."},
        {"終わり。", "終わり。."},
    };
    for (const auto& [Message, Shown] : Cases) EXPECT_EQ(ErrorBoxText(Message), Shown) << Message;
}

TEST(Application, TheSimpleMessageBoxIsCentredOnTheScreenAndTheErrorBoxIsNot) {
    test::TScriptedServiceScope Scope;
    Application().ShowMessage("｢x｣ が見つかりません。");
    Application().ShowException("error");
    ASSERT_EQ(Scope.Service.Messages.size(), 2u);
    const TMessageRequest& Simple = Scope.Service.Messages[0];
    EXPECT_EQ(Simple.Text, "｢x｣ が見つかりません。");
    EXPECT_EQ(Simple.Caption, "Torvane");
    EXPECT_EQ(Simple.Buttons, static_cast<TMsgDlgButtons>(mbOK));
    EXPECT_TRUE(Simple.ScreenCentred);
    EXPECT_FALSE(Scope.Service.Messages[1].ScreenCentred);
}

TEST(Application, ShowsExceptionsInTheStandardErrorBox) {
    test::TScriptedServiceScope Scope;
    EXPECT_FALSE(Application().Guard([] { throw Exception("RichEdit での行の挿入エラー"); }));
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    const TMessageRequest& Box = Scope.Service.Messages[0];
    EXPECT_EQ(Box.Caption, "Torvane");
    EXPECT_EQ(Box.Text, "RichEdit での行の挿入エラー.");
    EXPECT_EQ(Box.Type, TMsgDlgType::mtError);
    EXPECT_EQ(Box.Buttons, static_cast<TMsgDlgButtons>(mbOK));

    EXPECT_FALSE(Application().Guard([] { throw EAbort(); }));
    EXPECT_FALSE(Application().Guard([] { throw 42; }));
    ASSERT_EQ(Scope.Service.Messages.size(), 2u);
    EXPECT_EQ(Scope.Service.Messages[1].Text, "");
    EXPECT_TRUE(Application().Guard([] {}));
}

// The standard library's exceptions say what failed; out of memory says it in Japanese.
TEST(Application, ExceptionsThatAreNotOursShowWhatFailed) {
    const std::pair<std::function<void()>, AnsiString> Cases[] = {
        {[] { throw std::runtime_error("not ours"); }, "not ours."},
        {[] { throw std::system_error(std::make_error_code(std::errc::too_many_files_open), "open"); },
         "open: " + std::make_error_code(std::errc::too_many_files_open).message() + "."},
        {[] { throw std::bad_alloc(); }, "メモリが不足しています."},
        {[] { (void)std::vector<int>().at(1); }, ""},
    };
    for (const auto& [Throw, Shown] : Cases) {
        test::TScriptedServiceScope Scope;
        EXPECT_FALSE(Application().Guard(Throw));
        ASSERT_EQ(Scope.Service.Messages.size(), 1u);
        if (Shown.empty())
            EXPECT_NE(Scope.Service.Messages[0].Text, "");
        else
            EXPECT_EQ(Scope.Service.Messages[0].Text, Shown);
    }
}

class TThrowingObject : public QObject {
protected:
    bool event(QEvent* Event) override {
        if (Event->type() == QEvent::User) throw Exception("from a handler");
        return QObject::event(Event);
    }
};

TEST(Application, AnExceptionFromAnEventHandlerNeverReachesQt) {
    test::TScriptedServiceScope Scope;
    TThrowingObject Object;
    QEvent Event(QEvent::User);
    QCoreApplication::sendEvent(&Object, &Event);
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    EXPECT_EQ(Scope.Service.Messages[0].Text, "from a handler.");
}

} // namespace
} // namespace tv
