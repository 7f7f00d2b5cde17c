#include "widgets/X11Clipboard.h"

#include "widgets/QtDialogService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tv {

namespace {

// A few MiB a step: bigger ones are fresh buffers for the server and the reader to fault
// in, smaller ones more round trips; measured under Xvfb with xclip.
constexpr qsizetype Increment = qsizetype{4} << 20;
// A reader that stops taking its increments is given up after this long, as the toolkit
// gives up its own.
constexpr std::chrono::seconds StallLimit{10};

xcb_connection_t* Xcb(void* Connection) { return static_cast<xcb_connection_t*>(Connection); }

} // namespace

TX11Clipboard* TX11Clipboard::Install() {
    auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!X11 || !X11->connection()) return nullptr;
    auto* Clipboard = new TX11Clipboard(X11->connection());
    qGuiApp->installNativeEventFilter(Clipboard);
    return Clipboard;
}

TX11Clipboard::TX11Clipboard(void* Connection) : QObject(qGuiApp), FConnection(Connection) {
    xcb_connection_t* C = Xcb(FConnection);
    const char* Names[] = {"CLIPBOARD", "UTF8_STRING", "text/plain;charset=utf-8", "INCR"};
    std::uint32_t* Atoms[] = {&FClipboard, &FUtf8String, &FUtf8Plain, &FIncr};
    xcb_intern_atom_cookie_t Cookies[std::size(Names)];
    for (std::size_t I = 0; I < std::size(Names); ++I)
        Cookies[I] = xcb_intern_atom(C, false, static_cast<std::uint16_t>(std::strlen(Names[I])), Names[I]);
    for (std::size_t I = 0; I < std::size(Names); ++I) {
        xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(C, Cookies[I], nullptr);
        *Atoms[I] = Reply ? Reply->atom : std::uint32_t{XCB_ATOM_NONE};
        std::free(Reply);
    }
    // As the toolkit reckons the most that one property change may carry.
    FOneRequest = qsizetype{xcb_get_maximum_request_length(C)} * 4 - qsizetype{sizeof(xcb_change_property_request_t)} - 4;
    FIncrement = std::min(Increment, FOneRequest);
    FStalled.setInterval(1000);
    connect(&FStalled, &QTimer::timeout, this, [this] { DropStalled(); });
}

TX11Clipboard::~TX11Clipboard() {
    if (QCoreApplication* App = QCoreApplication::instance()) App->removeNativeEventFilter(this);
}

bool TX11Clipboard::nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) {
    if (Type != "xcb_generic_event_t") return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    switch (Event->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST:
        return Request(Event);
    case XCB_PROPERTY_NOTIFY:
        return Deleted(Event);
    default:
        return false;
    }
}

// A request for the text as UTF-8 of a selection that holds one of our long texts; anything
// else is the toolkit's to answer.
bool TX11Clipboard::Request(const void* Event) {
    const auto* R = static_cast<const xcb_selection_request_event_t*>(Event);
    QClipboard::Mode Mode;
    if (R->selection == FClipboard)
        Mode = QClipboard::Clipboard;
    else if (R->selection == XCB_ATOM_PRIMARY)
        Mode = QClipboard::Selection;
    else
        return false;
    if ((R->target != FUtf8String && R->target != FUtf8Plain) || R->property == XCB_ATOM_NONE) return false;
    QClipboard* Clipboard = QGuiApplication::clipboard();
    if (!(Mode == QClipboard::Clipboard ? Clipboard->ownsClipboard() : Clipboard->ownsSelection())) return false;
    const QByteArray* Bytes = PlainTextBytes(Clipboard->mimeData(Mode));
    if (!Bytes || Bytes->size() <= FOneRequest) return false;

    // A reader that asks again into the same property starts over.
    for (std::size_t I = 0; I < FTransfers.size(); ++I)
        if (FTransfers[I].Requestor == R->requestor && FTransfers[I].Property == R->property) {
            Forget(I);
            break;
        }
    xcb_connection_t* C = Xcb(FConnection);
    const std::uint32_t Mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(C, R->requestor, XCB_CW_EVENT_MASK, &Mask);
    // INCR's value is a lower bound of the size.
    const auto Size = static_cast<std::uint32_t>(std::min<qsizetype>(Bytes->size(), std::numeric_limits<std::uint32_t>::max()));
    xcb_change_property(C, XCB_PROP_MODE_REPLACE, R->requestor, R->property, FIncr, 32, 1, &Size);
    xcb_selection_notify_event_t Notify{};
    Notify.response_type = XCB_SELECTION_NOTIFY;
    Notify.time = R->time;
    Notify.requestor = R->requestor;
    Notify.selection = R->selection;
    Notify.target = R->target;
    Notify.property = R->property;
    xcb_send_event(C, false, R->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&Notify));
    xcb_flush(C);
    FTransfers.push_back({R->requestor, R->property, R->target, *Bytes, 0, std::chrono::steady_clock::now()});
    if (!FStalled.isActive()) FStalled.start();
    return true;
}

// The reader took the last increment: the next one, or the empty one that ends the text.
bool TX11Clipboard::Deleted(const void* Event) {
    const auto* P = static_cast<const xcb_property_notify_event_t*>(Event);
    if (P->state != XCB_PROPERTY_DELETE) return false;
    const auto Found = std::find_if(FTransfers.begin(), FTransfers.end(), [&](const TTransfer& T) {
        return T.Requestor == P->window && T.Property == P->atom;
    });
    if (Found == FTransfers.end()) return false;
    TTransfer& T = *Found;
    const qsizetype Step = std::min(FIncrement, T.Bytes.size() - T.Sent);
    xcb_connection_t* C = Xcb(FConnection);
    xcb_change_property(C, XCB_PROP_MODE_REPLACE, T.Requestor, T.Property, T.Type, 8, static_cast<std::uint32_t>(Step),
                        T.Bytes.constData() + T.Sent);
    T.Sent += Step;
    T.Last = std::chrono::steady_clock::now();
    if (Step == 0) {
        ++FServed;
        Forget(static_cast<std::size_t>(Found - FTransfers.begin()));
    }
    xcb_flush(C);
    return true;
}

void TX11Clipboard::Forget(std::size_t Index) {
    const std::uint32_t Requestor = FTransfers[Index].Requestor;
    FTransfers.erase(FTransfers.begin() + static_cast<std::ptrdiff_t>(Index));
    const bool Other = std::any_of(FTransfers.begin(), FTransfers.end(),
                                   [&](const TTransfer& T) { return T.Requestor == Requestor; });
    if (!Other) {
        const std::uint32_t None = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(Xcb(FConnection), Requestor, XCB_CW_EVENT_MASK, &None);
    }
    if (FTransfers.empty()) FStalled.stop();
}

void TX11Clipboard::DropStalled() {
    const auto Now = std::chrono::steady_clock::now();
    for (std::size_t I = FTransfers.size(); I-- > 0;)
        if (Now - FTransfers[I].Last > StallLimit) Forget(I);
    xcb_flush(Xcb(FConnection));
}

} // namespace tv
