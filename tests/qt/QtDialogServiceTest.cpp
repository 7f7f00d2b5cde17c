/*
 * Opens real message boxes through the desktop service and checks where they land: mid-screen when
 * ScreenCentred is set, otherwise overlapping the active window. Both tests get the box's frame
 * from one helper, which also closes the box so that the blocking call returns.
 */
#include "platform/qt/QtDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace tv {
namespace {

// Shows Request through the desktop service from an active window in the screen's top-left
// corner, as the find dialog may stand, and reports where the box appeared.
QRect MessageBoxPlacement(const TMessageRequest& Request) {
    QDialog Owner;
    Owner.setGeometry(0, 0, 240, 120);
    Owner.show();
    QApplication::setActiveWindow(&Owner);
    QRect Shown;
    // Queued before the blocking call, so it fires from the event loop that runs while the box is
    // open.
    QTimer::singleShot(0, [&] {
        QWidget* Box = QApplication::activeModalWidget();
        // Shown then stays a null rectangle, which the tests' isEmpty() checks catch.
        if (!Box) return;
        Shown = Box->frameGeometry();
        static_cast<QMessageBox*>(Box)->done(QMessageBox::Ok);
    });
    TQtDialogService().MessageBox(Request);
    return Shown;
}

TEST(QtDialogService, AScreenCentredMessageBoxStandsInTheMiddleOfTheScreen) {
    TMessageRequest Request;
    Request.Caption = "Torvane";
    Request.Text = "｢abc｣ が見つかりません。";
    Request.ScreenCentred = true;
    const QRect Box = MessageBoxPlacement(Request);
    ASSERT_FALSE(Box.isEmpty());
    const QPoint Centre = QApplication::primaryScreen()->availableGeometry().center();
    // QRect::center() rounds to whole pixels, so one pixel of difference is allowed.
    EXPECT_LE(std::abs(Box.center().x() - Centre.x()), 1) << Box.center().x();
    EXPECT_LE(std::abs(Box.center().y() - Centre.y()), 1) << Box.center().y();
}

TEST(QtDialogService, OtherMessageBoxesStandOverTheirWindow) {
    TMessageRequest Request;
    Request.Text = "確認";
    const QRect Box = MessageBoxPlacement(Request);
    ASSERT_FALSE(Box.isEmpty());
    EXPECT_TRUE(Box.intersects(QRect(0, 0, 240, 120))) << Box.x() << "," << Box.y();
}

} // namespace
} // namespace tv
