// Long texts on the X11 clipboard and selection, read by xclip from a real X server: the
// test runs under xvfb-run (see CMakeLists.txt).
#include "widgets/Application.h"
#include "widgets/QtDialogService.h"
#include "widgets/X11Clipboard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tv {
namespace {

TX11Clipboard* Sender = nullptr;

// Lines of several scripts, so that the increments end inside characters too.
std::string LongText(std::size_t Bytes) {
    std::string Text;
    Text.reserve(Bytes + 64);
    for (int I = 0; Text.size() < Bytes; ++I)
        Text += "/home/user/\xE6\x97\xA5\xE6\x9C\xAC/caf\xC3\xA9/" + std::to_string(I) + ".txt\n";
    return Text;
}

// Starts xclip reading Target of Selection; the event loop must run for the window to answer.
std::unique_ptr<QProcess> StartReading(const char* Selection, const char* Target) {
    auto Reader = std::make_unique<QProcess>();
    Reader->start(QStringLiteral("xclip"), {"-o", "-selection", Selection, "-t", Target});
    return Reader;
}

QByteArray Finish(QProcess& Reader) {
    QElapsedTimer Waited;
    Waited.start();
    while (Reader.state() != QProcess::NotRunning && Waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Reader.exitCode(), 0) << Reader.readAllStandardError().toStdString();
    return Reader.readAllStandardOutput();
}

QByteArray Read(const char* Selection, const char* Target) { return Finish(*StartReading(Selection, Target)); }

class X11ClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Sender) GTEST_SKIP() << "not on X11";
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) GTEST_SKIP() << "no xclip";
    }
    static void Offer(const std::string& Text, QClipboard::Mode Mode) {
        QGuiApplication::clipboard()->setMimeData(PlainTextMimeData(Text), Mode);
    }
};

// Longer than one request may carry, so that it goes in increments.
const std::string& Long() {
    static const std::string Text = LongText(std::size_t{20} << 20);
    return Text;
}

TEST_F(X11ClipboardTest, ALongTextReachesEveryUtf8ReaderWhole) {
    const struct {
        const char* Selection;
        QClipboard::Mode Mode;
    } Selections[] = {{"clipboard", QClipboard::Clipboard}, {"primary", QClipboard::Selection}};
    for (const auto& S : Selections) {
        Offer(Long(), S.Mode);
        for (const char* Target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
            SCOPED_TRACE(std::string(S.Selection) + " as " + Target);
            const int Before = Sender->Served();
            const QByteArray Got = Read(S.Selection, Target);
            EXPECT_TRUE(Got.toStdString() == Long()) << Got.size() << " bytes of " << Long().size();
            EXPECT_EQ(Sender->Served(), Before + 1) << "the long text went the toolkit's way";
        }
    }
}

TEST_F(X11ClipboardTest, TwoReadersAtOnceEachGetTheWholeText) {
    Offer(Long(), QClipboard::Clipboard);
    const int Before = Sender->Served();
    auto First = StartReading("clipboard", "UTF8_STRING");
    auto Second = StartReading("clipboard", "UTF8_STRING");
    EXPECT_TRUE(Finish(*First).toStdString() == Long());
    EXPECT_TRUE(Finish(*Second).toStdString() == Long());
    EXPECT_EQ(Sender->Served(), Before + 2);
}

// A reader that started on one text gets all of it, though the clipboard changed meanwhile.
TEST_F(X11ClipboardTest, AReaderKeepsTheTextItStartedOn) {
    Offer(Long(), QClipboard::Clipboard);
    const int Before = Sender->Served();
    auto Reader = StartReading("clipboard", "UTF8_STRING");
    QElapsedTimer Waited;
    Waited.start();
    while (Reader->bytesAvailable() == 0 && Reader->state() != QProcess::NotRunning && Waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    Offer("something else\n", QClipboard::Clipboard);
    // xclip writes what it has read only at the end: the check above ends with the transfer,
    // and the change may come after it; the text is whole either way.
    EXPECT_TRUE(Finish(*Reader).toStdString() == Long());
    EXPECT_EQ(Sender->Served(), Before + 1);
    EXPECT_EQ(Read("clipboard", "UTF8_STRING").toStdString(), "something else\n");
}

// Short texts, other targets and bytes that are not UTF-8 are the toolkit's, as before.
TEST_F(X11ClipboardTest, EverythingElseIsTheToolkitsAsBefore) {
    const int Before = Sender->Served();
    Offer("/tmp/a\n/tmp/\xE6\x97\xA5\n", QClipboard::Clipboard);
    EXPECT_EQ(Read("clipboard", "UTF8_STRING").toStdString(), "/tmp/a\n/tmp/\xE6\x97\xA5\n");
    const std::string Ascii = std::string(std::size_t{20} << 20, 'a') + "\n";
    Offer(Ascii, QClipboard::Clipboard);
    EXPECT_TRUE(Read("clipboard", "STRING").toStdString() == Ascii);
    std::string Bad = Long();
    Bad[Bad.size() / 2] = '\xFF';
    Offer(Bad, QClipboard::Clipboard);
    EXPECT_TRUE(Read("clipboard", "text/plain;charset=utf-8").toStdString() == Bad);
    EXPECT_EQ(Sender->Served(), Before);
}

} // namespace
} // namespace tv

int main(int argc, char** argv) {
    // A display of its own from xvfb-run; the X11 platform whatever the tests around say.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    testing::InitGoogleTest(&argc, argv);
    // Skipped, not failed, when no X server could be had.
    xcb_connection_t* Probe = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(Probe)) {
        xcb_disconnect(Probe);
        std::fprintf(stderr, "no X server at DISPLAY=%s: run under xvfb-run\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 77;
    }
    // The probe stays connected until the toolkit is: a server whose last client leaves
    // resets, and refuses the connection that comes during the reset.
    tv::TQtApplication App(argc, argv);
    xcb_disconnect(Probe);
    tv::Sender = tv::TX11Clipboard::Install();
    return RUN_ALL_TESTS();
}
