// Windowless controls on Qt: a peer widget per control that shows its painted surface and
// feeds it the pointer, a host widget per container, and the desktop services behind them.
#pragma once

#include "controls/Controls.h"
#include "graphics/Graphics.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QTimer;

namespace tv {

// Shows one windowless control: copies its painted surface to the screen (the parent showing
// where it painted nothing) and turns Qt's mouse events into the control's messages.
class TQtControlPeer : public QWidget, public TControlPeer {
public:
    TQtControlPeer(TGraphicControl* Control, QWidget* Parent);
    ~TQtControlPeer() override;
    TGraphicControl* Control() const { return FControl; }

    void Invalidate() override;
    void Repaint() override;
    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void ControlDestroyed() override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    bool Deliver(std::uint32_t Msg, QMouseEvent* Event);

    TGraphicControl* FControl;
};

// Takes a container's place on the screen: its windowless children get peers, Alt with a
// letter goes to them as CM_DIALOGCHAR, and palette changes as CM_SYSCOLORCHANGE. The host
// of a container without a parent keeps its Left and Top at the screen position and its
// shown state with the window's.
class TQtControlHost : public QWidget {
public:
    explicit TQtControlHost(TWinControl* Root, QWidget* Parent = nullptr);
    ~TQtControlHost() override;
    TWinControl* Root() const { return FRoot; }

    // Makes peers for the container's children as they are now.
    void Attach();
    TQtControlPeer* PeerOf(TControl* Control) const;
    // Offers a character to the controls, as the desktop does for Alt with a letter.
    bool DialogChar(char16_t Character);

    bool eventFilter(QObject* Watched, QEvent* Event) override;

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void SyncRoot();

    TWinControl* FRoot;
    std::map<TControl*, QPointer<QWidget>> FPeers;
};

// Installs the Qt desktop, palette, text renderer and timers for the layer below, and
// puts back what was installed before when destroyed. Create it after the QApplication.
class TQtControlsBackend : public QObject {
public:
    TQtControlsBackend();
    ~TQtControlsBackend() override;

    static TQtControlsBackend* Instance();
    // Runs the desktop's hover tracking; peers call it after each pointer event.
    void PointerMoved(QPoint Global);
    void Idle();
    TPoint CursorPos() const;

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

} // namespace tv
