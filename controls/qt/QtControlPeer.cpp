/*
 * Puts a tree of windowless controls on a Qt window: mouse events on a peer become window messages
 * performed on its control, and the control's painted surface becomes the peer's pixels. A host
 * stands for a container and holds peers for graphic children and nested hosts for container
 * children, which Attach creates after construction. Alt characters, palette changes and the
 * enabled state go from the host to the container tree. Pointer handlers pass the position to the
 * shared backend before they call its Idle, and they test for a backend first because none may
 * exist.
 */
#include "QtControls.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tv {

namespace {

// buttons() is the state after the event, so a press includes the button just pressed and a
// release no longer has it: releasing left while right and Shift are held gives MK_RBUTTON |
// MK_SHIFT.
std::intptr_t KeyFlags(const QMouseEvent* E) {
    std::intptr_t k = 0;
    Qt::MouseButtons b = E->buttons();
    if (b & Qt::LeftButton) k |= MK_LBUTTON;
    if (b & Qt::RightButton) k |= MK_RBUTTON;
    if (b & Qt::MiddleButton) k |= MK_MBUTTON;
    if (E->modifiers() & Qt::ShiftModifier) k |= MK_SHIFT;
    if (E->modifiers() & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// Zero stands for a button that has no message, such as a side button, and Deliver drops the event
// on it.
std::uint32_t ButtonMessage(Qt::MouseButton B, std::uint32_t Left, std::uint32_t Right, std::uint32_t Middle) {
    switch (B) {
    case Qt::LeftButton: return Left;
    case Qt::RightButton: return Right;
    case Qt::MiddleButton: return Middle;
    default: return 0;
    }
}

// Every windowless child of a tree, containers included, in order.
template <typename F>
void ForEachControl(TWinControl* Root, F f) {
    for (int i = 0; i < Root->ControlCount(); ++i) {
        TControl* c = Root->Controls(i);
        f(c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) ForEachControl(w, f);
    }
}

// Sends a message down a tree; stops at the first control that answers it.
bool BroadcastTree(TWinControl* Root, TMessage& M) {
    // A child gets the message before its own children do, and Root itself gets none. Result has
    // to start at zero, as DialogChar sets it, because a non-zero value ends the walk.
    for (int i = 0; i < Root->ControlCount(); ++i) {
        TControl* c = Root->Controls(i);
        c->Dispatch(M);
        if (M.Result) return true;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (BroadcastTree(w, M)) return true;
    }
    return false;
}

} // namespace

// ---- TQtControlPeer

TQtControlPeer::TQtControlPeer(TGraphicControl* Control, QWidget* Parent) : QWidget(Parent), FControl(Control) {
    // Without tracking, Qt reports moves only while a button is held, and a control merely hovered
    // over would get no WM_MOUSEMOVE.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    FControl->SetPeer(this);
    BoundsChanged();
    setVisible(FControl->Visible());
}

TQtControlPeer::~TQtControlPeer() {
    if (FControl) FControl->SetPeer(nullptr);
}

void TQtControlPeer::Invalidate() { update(); }
void TQtControlPeer::Repaint() { repaint(); }
void TQtControlPeer::BoundsChanged() {
    if (FControl) setGeometry(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}
void TQtControlPeer::VisibleChanged() {
    if (FControl) setVisible(FControl->Visible());
}
void TQtControlPeer::EnabledChanged() { update(); }

// The pointer is cleared first, so paints and mouse events that arrive before the deferred
// deletion do nothing, and the destructor does not call back into the control. Deleting at once
// would be wrong when the control goes away inside Perform, as Deliver is then still running on
// this peer.
void TQtControlPeer::ControlDestroyed() {
    FControl = nullptr;
    hide();
    deleteLater();
}

void TQtControlPeer::paintEvent(QPaintEvent*) {
    if (!FControl) return;
    const TBitmap& s = FControl->PaintSurface();
    QImage image(s.Width(), s.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < s.Height(); ++y) {
        const std::uint32_t* src = s.ScanLine(y);
        // The surface's fourth byte has the opposite sense to Qt's alpha: 0x00F0C020 becomes the
        // opaque 0xFFF0C020, while 0xFF000000 becomes 0, which is fully transparent.
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // A set fourth byte marks a pixel the control left alone: the parent shows there.
        for (int x = 0; x < s.Width(); ++x) dst[x] = (src[x] & 0xFF000000) ? 0u : (src[x] | 0xFF000000u);
    }
    QPainter p(this);
    p.drawImage(0, 0, image);
}

bool TQtControlPeer::Deliver(std::uint32_t Msg, QMouseEvent* Event) {
    if (!FControl || !Msg) return false;
    // Recorded before Perform, so that a handler asking the desktop for the cursor on the
    // offscreen platform gets this event's position and not the previous one.
    if (auto* backend = TQtControlsBackend::Instance()) backend->PointerMoved(Event->globalPosition().toPoint());
    // A disabled control takes no pointer input; its container gets it.
    if (!FControl->Enabled()) {
        Event->ignore();
        return false;
    }
    QPoint p = Event->position().toPoint();
    FControl->Perform(Msg, KeyFlags(Event), PointToLParam(p.x(), p.y()));
    return true;
}

void TQtControlPeer::mousePressEvent(QMouseEvent* E) {
    Deliver(ButtonMessage(E->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN), E);
    if (auto* backend = TQtControlsBackend::Instance()) backend->Idle();
}

void TQtControlPeer::mouseDoubleClickEvent(QMouseEvent* E) {
    // Qt sends press, release, double click, release. A control without csDoubleClicks gets the
    // third of these as another press, so two quick clicks count as two full clicks.
    bool doubles = FControl && FControl->ControlStyle().Contains(csDoubleClicks);
    Deliver(doubles ? ButtonMessage(E->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK)
                    : ButtonMessage(E->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN),
            E);
    if (auto* backend = TQtControlsBackend::Instance()) backend->Idle();
}

void TQtControlPeer::mouseMoveEvent(QMouseEvent* E) {
    Deliver(WM_MOUSEMOVE, E);
    if (auto* backend = TQtControlsBackend::Instance()) backend->Idle();
}

void TQtControlPeer::mouseReleaseEvent(QMouseEvent* E) {
    Deliver(ButtonMessage(E->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP), E);
    if (auto* backend = TQtControlsBackend::Instance()) backend->Idle();
}

void TQtControlPeer::enterEvent(QEnterEvent* E) {
    if (auto* backend = TQtControlsBackend::Instance()) {
        backend->PointerMoved(E->globalPosition().toPoint());
        backend->Idle();
    }
}

void TQtControlPeer::leaveEvent(QEvent*) {
    if (auto* backend = TQtControlsBackend::Instance()) backend->Idle();
}

// ---- TQtControlHost

TQtControlHost::TQtControlHost(TWinControl* Root, QWidget* Parent) : QWidget(Parent), FRoot(Root) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // A nested container is placed within its parent's host. For one without a parent, Left and
    // Top are screen coordinates, so only the size is taken and SyncRoot fills in the position.
    if (Root->Parent()) setGeometry(Root->Left(), Root->Top(), Root->Width(), Root->Height());
    else resize(Root->Width(), Root->Height());
    // The window moving moves the container on the screen too.
    if (!Root->Parent() && Parent) window()->installEventFilter(this);
}

bool TQtControlHost::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        SyncRoot();
        break;
    default: break;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Uses the container, which must therefore outlive its host.
TQtControlHost::~TQtControlHost() {
    if (!FRoot->Parent()) FRoot->SetShown(false);
}

void TQtControlHost::Attach() {
    for (int i = 0; i < FRoot->ControlCount(); ++i) {
        TControl* c = FRoot->Controls(i);
        // Makes repeated calls possible: children already in the map are skipped and new ones get
        // a widget. Nested hosts are filled when they are created, not on later calls.
        if (FPeers.count(c)) continue;
        if (auto* g = dynamic_cast<TGraphicControl*>(c)) {
            FPeers[c] = new TQtControlPeer(g, this);
        } else if (auto* w = dynamic_cast<TWinControl*>(c)) {
            auto* host = new TQtControlHost(w, this);
            host->Attach();
            host->setVisible(w->Visible());
            FPeers[c] = host;
        }
    }
}

TQtControlPeer* TQtControlHost::PeerOf(TControl* Control) const {
    auto it = FPeers.find(Control);
    // The entry decides even when the answer is null, which happens for a container, whose widget
    // is a host, and for a peer already deleted, whose QPointer has gone null.
    if (it != FPeers.end()) return dynamic_cast<TQtControlPeer*>(it->second.data());
    for (auto& [c, w] : FPeers)
        if (auto* host = dynamic_cast<TQtControlHost*>(w.data()))
            if (TQtControlPeer* p = host->PeerOf(Control)) return p;
    return nullptr;
}

bool TQtControlHost::DialogChar(char16_t Character) {
    TMessage m{CM_DIALOGCHAR, static_cast<std::intptr_t>(Character), 0, 0};
    return BroadcastTree(FRoot, m);
}

// A nested container keeps the bounds it has relative to its parent; overwriting them with screen
// coordinates would shift its controls.
void TQtControlHost::SyncRoot() {
    if (FRoot->Parent()) return;
    QPoint origin = mapToGlobal(QPoint(0, 0));
    FRoot->SetBounds(origin.x(), origin.y(), width(), height());
    FRoot->SetShown(isVisible());
}

bool TQtControlHost::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: {
        bool r = QWidget::event(Event);
        SyncRoot();
        return r;
    }
    case QEvent::ShortcutOverride: {
        auto* k = static_cast<QKeyEvent*>(Event);
        // Accepting the override makes Qt deliver Alt with a character as a normal key press, so
        // keyPressEvent can offer it to the controls before a window shortcut takes it.
        if ((k->modifiers() & Qt::AltModifier) && !k->text().isEmpty()) {
            Event->accept();
            return true;
        }
        break;
    }
    case QEvent::Enter:
    case QEvent::Leave:
        if (auto* backend = TQtControlsBackend::Instance()) backend->Idle();
        break;
    default: break;
    }
    return QWidget::event(Event);
}

void TQtControlHost::keyPressEvent(QKeyEvent* Event) {
    QString text = Event->text();
    if ((Event->modifiers() & Qt::AltModifier) && text.size() == 1 && DialogChar(text.at(0).unicode())) {
        Event->accept();
        return;
    }
    // Qt gives no text for Alt with a letter on some platforms: the key code is the letter.
    if ((Event->modifiers() & Qt::AltModifier) && text.isEmpty() && Event->key() >= Qt::Key_0 &&
        Event->key() <= Qt::Key_Z && DialogChar(static_cast<char16_t>(Event->key()))) {
        Event->accept();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TQtControlHost::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::PaletteChange) {
        ForEachControl(FRoot, [](TControl* c) { c->Perform(CM_SYSCOLORCHANGE, 0, 0); });
    } else if (Event->type() == QEvent::EnabledChange) {
        FRoot->SetEnabled(isEnabled());
    }
    QWidget::changeEvent(Event);
}

} // namespace tv
