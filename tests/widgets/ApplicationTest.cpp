/*
 * Checks how the application object shows messages and turns exceptions into error boxes. Each
 * test that shows a box first sets up a scripted service scope, then reads the recorded requests
 * from it in the order they were made. The exceptions come from a direct throw inside a guarded
 * call and from a Qt event handler.
 */
#include "widgets/Application.h"
#include "testing/ScriptedService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tv {
namespace {

TEST(ErrorBoxText, AddsAStopAfterCharactersThatSortAboveIt) {
    // The last character decides: '-' (0x2D) and ',' (0x2C) lie below '.' (0x2E) and get no stop,
    // while '0' (0x30) and '?' (0x3F) do. The Japanese full stop counts as any other character
    // above it, and an empty message stays empty.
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

    // Three more throws add only two boxes, both without text: EAbort is the silent exception, and
    // the text of a std::runtime_error is not shown.
    EXPECT_FALSE(Application().Guard([] { throw EAbort(); }));
    EXPECT_FALSE(Application().Guard([] { throw 42; }));
    EXPECT_FALSE(Application().Guard([] { throw std::runtime_error("not ours"); }));
    ASSERT_EQ(Scope.Service.Messages.size(), 3u);
    EXPECT_EQ(Scope.Service.Messages[1].Text, "");
    EXPECT_EQ(Scope.Service.Messages[2].Text, "");
    EXPECT_TRUE(Application().Guard([] {}));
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
    // sendEvent calls the handler before it returns, so the box is already recorded on the next
    // line. It does not take ownership, which lets the event live on the stack.
    QCoreApplication::sendEvent(&Object, &Event);
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    EXPECT_EQ(Scope.Service.Messages[0].Text, "from a handler.");
}

} // namespace
} // namespace tv
