// The desktop services of the control layer on Qt: pointer and keys, the palette, text in
// the control's fonts, and timers.
#include "QtControls.h"

#include "widgets/QtText.h"
#include "base/Services.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <algorithm>

namespace tv {

namespace {

// The one current backend, set for the lifetime of the object. Instance returns null before and
// after that, so callers have to test it.
TQtControlsBackend* gBackend = nullptr;

// TColor keeps red in the lowest byte, the reverse of QRgb: red 255, green 128, blue 0 gives
// 0x000080FF. Alpha is dropped.
TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
           (static_cast<TColor>(c.blue()) << 16);
}

// System colours from the application's palette; the few it has no role for from the table.
class TQtPalette : public TSystemPalette {
public:
    // The palette is read on every call, so a changed application palette shows up at the next
    // query without any cache to clear.
    TColor SysColor(int Index) const override {
        QPalette p = QGuiApplication::palette();
        switch (Index) {
        case 5: return FromQColor(p.color(QPalette::Base));
        case 6: return FromQColor(p.color(QPalette::Shadow));
        case 8: return FromQColor(p.color(QPalette::WindowText));
        case 13: return FromQColor(p.color(QPalette::Highlight));
        case 14: return FromQColor(p.color(QPalette::HighlightedText));
        case 15: return FromQColor(p.color(QPalette::Button));
        case 16: return FromQColor(p.color(QPalette::Dark));
        case 17: return FromQColor(p.color(QPalette::Disabled, QPalette::Text));
        case 18: return FromQColor(p.color(QPalette::ButtonText));
        case 20: return FromQColor(p.color(QPalette::Light));
        case 21: return FromQColor(p.color(QPalette::Shadow));
        case 22: return FromQColor(p.color(QPalette::Midlight));
        case 23: return FromQColor(p.color(QPalette::ToolTipText));
        case 24: return FromQColor(p.color(QPalette::ToolTipBase));
        default: return FFallback.SysColor(Index);
        }
    }

private:
    TFixedPalette FFallback;
};

// The sign of Height is dropped, so -12 and 12 both give 12 pixels. Zero is raised to 1 because Qt
// rejects a pixel size that is not positive.
QFont ToQFont(const TFont& F) {
    QFont q(ToQString(F.Name()));
    q.setPixelSize(std::max(1, F.Height() < 0 ? -F.Height() : F.Height()));
    q.setBold(F.Style().Contains(fsBold));
    q.setItalic(F.Style().Contains(fsItalic));
    q.setUnderline(F.Style().Contains(fsUnderline));
    q.setStrikeOut(F.Style().Contains(fsStrikeOut));
    return q;
}

// Measuring and drawing both go through ToQFont and ToQString. Keep it so, or the widths callers
// lay text out with will no longer match what DrawLine puts on the bitmap.
class TQtTextRenderer : public TTextRenderer {
public:
    int LineHeight(const TFont& Font) override { return QFontMetrics(ToQFont(Font)).height(); }
    int TextWidth(const TFont& Font, std::string_view Text) override {
        return QFontMetrics(ToQFont(Font)).horizontalAdvance(ToQString(Text));
    }
    void DrawLine(TBitmap& Target, const TRect& Clip, int X, int Y, const TFont& Font, std::string_view Text,
                  std::uint32_t Pixel, int UnderlineFrom, int UnderlineTo) override {
        // Limiting the clip to the bitmap keeps the scan line writes below inside its memory, and
        // an empty result leaves before a scratch image of no size is made.
        TRect clip = IntersectRect(Clip, {0, 0, Target.Width(), Target.Height()});
        if (clip.Width() <= 0 || clip.Height() <= 0) return;
        QFont qf = ToQFont(Font);
        QFontMetrics fm(qf);
        QString text = ToQString(Text);
        // Text is drawn as coverage into a scratch image and then laid onto the pixels, so the
        // fourth byte of each touched pixel ends clear like every other drawing operation's.
        QImage cover(clip.Width(), clip.Height(), QImage::Format_ARGB32_Premultiplied);
        cover.fill(Qt::transparent);
        {
            // The inner block ends the painter before the scratch image is read.
            QPainter p(&cover);
            p.setFont(qf);
            p.setPen(Qt::black);
            // X and Y are the top left of the line in bitmap coordinates, moved here into the
            // scratch image. With the clip starting at 10 and X at 6, text starts at -4 and its
            // first four columns are cut off. The ascent is added because drawText takes a
            // baseline.
            p.translate(X - clip.Left, Y - clip.Top);
            p.drawText(0, fm.ascent(), text);
            // The underline runs from offset UnderlineFrom up to but not including UnderlineTo,
            // counted in chars of Text. For "File" with 1 and 2 it spans from the width of "F" to
            // the width of "Fi". A negative start means no underline.
            if (UnderlineFrom >= 0 && UnderlineTo > UnderlineFrom) {
                int x0 = fm.horizontalAdvance(ToQString(Text.substr(0, static_cast<std::size_t>(UnderlineFrom))));
                int x1 = fm.horizontalAdvance(ToQString(Text.substr(0, static_cast<std::size_t>(UnderlineTo))));
                int y = fm.ascent() + fm.underlinePos();
                p.fillRect(x0, y, std::max(1, x1 - x0), std::max(1, fm.lineWidth()), Qt::black);
            }
        }
        // Pixel has red in bits 16 to 23, unlike a TColor. The letters were drawn in black, so
        // just the alpha of the scratch image is used, and the colour comes in here.
        std::uint32_t r = (Pixel >> 16) & 0xFF, g = (Pixel >> 8) & 0xFF, b = Pixel & 0xFF;
        for (int y = 0; y < clip.Height(); ++y) {
            const auto* c = reinterpret_cast<const std::uint32_t*>(cover.constScanLine(y));
            std::uint32_t* d = Target.ScanLine(y + clip.Top) + clip.Left;
            for (int x = 0; x < clip.Width(); ++x) {
                std::uint32_t a = c[x] >> 24;
                if (!a) continue;
                std::uint32_t dst = d[x];
                if (dst & 0xFF000000) {
                    // Nothing under it to blend with: keep the solid part of the letter only.
                    if (a >= 128) d[x] = Pixel & 0xFFFFFF;
                    continue;
                }
                // Weighted by coverage: black on white with a = 64 gives (0 * 64 + 255 * 191) /
                // 255 = 191. The result stays within 0 to 255, so no channel spills into its
                // neighbour or the fourth byte.
                auto mix = [a](std::uint32_t fg, std::uint32_t bg) { return (fg * a + bg * (255 - a)) / 255; };
                d[x] = (mix(r, (dst >> 16) & 0xFF) << 16) | (mix(g, (dst >> 8) & 0xFF) << 8) | mix(b, dst & 0xFF);
            }
        }
    }
};

// Keeps one QTimer per TTimer, made at the first change notice. The timeout handler holds the raw
// TTimer pointer, so TimerDestroyed has to come before that object is gone.
class TQtTimerService : public TTimerService {
public:
    ~TQtTimerService() override {
        for (auto& [t, q] : FTimers) delete q;
    }
    void TimerChanged(TTimer* Timer) override {
        // A reference into the map: a timer not seen before gets a null entry, which the branch
        // below fills in place.
        QTimer*& q = FTimers[Timer];
        if (!q) {
            q = new QTimer;
            QObject::connect(q, &QTimer::timeout, [Timer] { Timer->Tick(); });
        }
        q->setInterval(static_cast<int>(Timer->Interval()));
        // An interval of zero stops the timer, whereas a QTimer with that interval would fire on
        // every pass of the event loop. Starting a running timer begins its interval anew.
        if (Timer->Enabled() && Timer->OnTimer() && Timer->Interval() > 0) q->start();
        else q->stop();
    }
    void TimerDestroyed(TTimer* Timer) override {
        auto it = FTimers.find(Timer);
        if (it == FTimers.end()) return;
        delete it->second;
        FTimers.erase(it);
    }

private:
    std::map<TTimer*, QTimer*> FTimers;
};

class TQtDesktop : public TDesktop {
public:
    explicit TQtDesktop(TQtControlsBackend& Backend) : FBackend(Backend) {}
    TPoint CursorPos() override { return FBackend.CursorPos(); }
    bool KeyDown(int Vk) override {
        Qt::MouseButtons b = QGuiApplication::mouseButtons();
        Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
        switch (Vk) {
        case VK_LBUTTON: return b & Qt::LeftButton;
        case VK_RBUTTON: return b & Qt::RightButton;
        case VK_MBUTTON: return b & Qt::MiddleButton;
        case VK_SHIFT: return m & Qt::ShiftModifier;
        case VK_CONTROL: return m & Qt::ControlModifier;
        case VK_MENU: return m & Qt::AltModifier;
        default: return false;
        }
    }
    // Climbs to the outermost host, because its container is the one whose bounds SyncRoot keeps
    // in screen coordinates, and P is a screen point. From a peer in a nested host the loop passes
    // that host and goes on to the top one.
    TControl* ControlAtPos(TPoint P, bool AllowDisabled) override {
        QWidget* w = QApplication::widgetAt(P.X, P.Y);
        if (!w) return nullptr;
        TQtControlHost* top = nullptr;
        for (QWidget* at = w; at; at = at->parentWidget())
            if (auto* h = dynamic_cast<TQtControlHost*>(at)) top = h;
        return top ? FindControlInTree(top->Root(), P, AllowDisabled) : nullptr;
    }

private:
    TQtControlsBackend& FBackend;
};

} // namespace

// Member order matters. Installed comes after the services it points to, so they exist when it
// registers them, and it is destroyed before them, so the earlier services are back in place by
// the time these go.
struct TQtControlsBackend::Impl {
    explicit Impl(TQtControlsBackend& B) : Desktop(B) {}
    TQtDesktop Desktop;
    TQtPalette Palette;
    TQtTextRenderer Text;
    TQtTimerService Timers;
    THoverTracker Tracker;
    TServicesScope Installed{{.Desktop = &Desktop, .Palette = &Palette, .TextRenderer = &Text, .Timers = &Timers}};
    // Far from any screen, so that no control counts as under the pointer before input has
    // reported a position.
    QPoint LastPointer{-100000, -100000};
    bool Offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
};

TQtControlsBackend::TQtControlsBackend() : FImpl(std::make_unique<Impl>(*this)) {
    gBackend = this;
    qApp->installEventFilter(this);
}

TQtControlsBackend::~TQtControlsBackend() {
    // The filter and the global pointer go before FImpl is destroyed, so no late event reaches
    // services that are half gone.
    qApp->removeEventFilter(this);
    gBackend = nullptr;
}

TQtControlsBackend* TQtControlsBackend::Instance() { return gBackend; }

// Just stores the position. Hover tracking runs in Idle, so a caller records the position first
// and then calls Idle.
void TQtControlsBackend::PointerMoved(QPoint Global) { FImpl->LastPointer = Global; }

TPoint TQtControlsBackend::CursorPos() const {
    // Without a real pointer (offscreen) the last position that input reported stands in.
    QPoint p = FImpl->Offscreen ? FImpl->LastPointer : QCursor::pos();
    return {p.x(), p.y()};
}

void TQtControlsBackend::Idle() { FImpl->Tracker.Idle(); }

// Installed on the application, this sees pointer events before their target does, including those
// for widgets that are neither peers nor hosts. It passes them on unchanged and does not run Idle.
bool TQtControlsBackend::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        PointerMoved(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
        break;
    case QEvent::Enter:
        PointerMoved(static_cast<QEnterEvent*>(Event)->globalPosition().toPoint());
        break;
    default: break;
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace tv
