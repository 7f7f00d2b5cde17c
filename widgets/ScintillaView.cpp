#include "ScintillaView.h"

#include "base/DialogService.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace tv {

namespace {

// QScintilla's own accessibility object counts characters from the start of the document
// on every repaint; answering for our class first keeps it from ever being made.
QAccessibleInterface* PlainEditorAccessible(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String(TScintillaView::staticMetaObject.className()) && Object &&
        Object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::EditableText);
    return nullptr;
}

int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

std::string PercentDecoded(const QByteArray& Text) {
    std::string Out;
    Out.reserve(static_cast<size_t>(Text.size()));
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] == '%' && I + 2 < Text.size() && HexValue(Text[I + 1]) >= 0 &&
            HexValue(Text[I + 2]) >= 0) {
            Out.push_back(static_cast<char>(HexValue(Text[I + 1]) * 16 + HexValue(Text[I + 2])));
            I += 2;
        } else {
            Out.push_back(Text[I]);
        }
    }
    return Out;
}

} // namespace

std::vector<std::string> LocalPathsFromUriList(const QByteArray& UriList) {
    std::vector<std::string> Paths;
    for (QByteArray Line : UriList.split('\n')) {
        Line = Line.trimmed();
        if (Line.isEmpty() || Line.startsWith('#')) continue;
        if (!Line.toLower().startsWith("file:")) continue;
        QByteArray Rest = Line.mid(5);
        if (Rest.startsWith("//")) {
            // file://host/path: only this machine's files can be listed.
            qsizetype Slash = Rest.indexOf('/', 2);
            if (Slash < 0) continue;
            QByteArray Host = Rest.mid(2, Slash - 2);
            if (!Host.isEmpty() && Host != "localhost") continue;
            Rest = Rest.mid(Slash);
        }
        if (!Rest.startsWith('/')) continue;
        Paths.push_back(PercentDecoded(Rest));
    }
    return Paths;
}

TScintillaView::TScintillaView(QWidget* Parent) : QsciScintilla(Parent) {
    static const bool Installed = [] {
        QAccessible::installFactory(PlainEditorAccessible);
        return true;
    }();
    (void)Installed;
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int, const char*, int, int, int, int, int, int, int) {
                FChangePending = true;
            });
}

template <class F> bool TScintillaView::Tracked(F&& Handle) {
    if (FDepth == 0 && OnBeforeEvent) OnBeforeEvent();
    ++FDepth;
    bool Result = Handle();
    --FDepth;
    if (FDepth == 0 && OnAfterEvent) OnAfterEvent();
    return Result;
}

bool TScintillaView::IsWindowShortcut(QEvent* Event) const {
    auto* Key = static_cast<QKeyEvent*>(Event);
    const QKeySequence Pressed(Key->keyCombination());
    for (QAction* Action : window()->findChildren<QAction*>()) {
        if (!Action->isEnabled()) continue;
        for (const QKeySequence& Shortcut : Action->shortcuts())
            if (Shortcut == Pressed) return true;
    }
    return false;
}

bool TScintillaView::event(QEvent* Event) {
    // The window's menu keys (Del and F3 among them) run their commands from the editor too.
    if (Event->type() == QEvent::ShortcutOverride && IsWindowShortcut(Event)) {
        Event->ignore();
        return false;
    }
    return Tracked([&] { return QsciScintilla::event(Event); });
}

bool TScintillaView::viewportEvent(QEvent* Event) {
    return Tracked([&] { return QsciScintilla::viewportEvent(Event); });
}

void TScintillaView::inputMethodEvent(QInputMethodEvent* Event) {
    const bool WasComposing = FComposing;
    if (!WasComposing) FPendingBeforeComposition = FChangePending;
    QsciScintilla::inputMethodEvent(Event);
    FComposing = !Event->preeditString().isEmpty();
    if (!Event->commitString().isEmpty()) {
        // Committed text is a real change, also when a new composition starts at once.
        FChangePending = true;
        FPendingBeforeComposition = true;
    } else if (FComposing || WasComposing) {
        // Preedit text comes and goes in the document; alone it changes nothing.
        FChangePending = FPendingBeforeComposition;
    }
}

void TScintillaView::keyPressEvent(QKeyEvent* Event) {
    // Alt with a key that no menu, button or command took is a mistyped command, not text:
    // it only beeps, as in any editor. Alt with Ctrl or Meta is left to the layout's own use.
    const Qt::KeyboardModifiers Chord = Event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (Chord == Qt::AltModifier && !Event->text().isEmpty() && Event->text().at(0).isPrint()) {
        DialogService().Beep();
        Event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(Event);
}

} // namespace tv
