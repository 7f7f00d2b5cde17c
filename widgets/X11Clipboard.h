// Long text on the X11 clipboard and selection, handed to readers in increments of a few
// MiB. The toolkit sends a text longer than one request in increments as big as a request
// may be (16 MiB here), which the X server and the reader take markedly slower: each one
// is a fresh buffer to fault in on both sides. Everything else stays the toolkit's.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <vector>

namespace tv {

// Made by Install as a child of the application, which it goes with.
class TX11Clipboard : public QObject, public QAbstractNativeEventFilter {
public:
    // Serves the application's long texts from now on when it runs on X11; null elsewhere.
    static TX11Clipboard* Install();
    ~TX11Clipboard() override;

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* Result) override;
    // Texts handed over whole by this object since it was installed.
    int Served() const { return FServed; }

private:
    struct TTransfer {
        std::uint32_t Requestor = 0;
        std::uint32_t Property = 0;
        std::uint32_t Type = 0;
        QByteArray Bytes; // shared with the clipboard's, and kept if the clipboard changes
        qsizetype Sent = 0;
        std::chrono::steady_clock::time_point Last;
    };

    explicit TX11Clipboard(void* Connection);
    bool Request(const void* Event);
    bool Deleted(const void* Event);
    void Forget(std::size_t Index);
    void DropStalled();

    void* FConnection; // xcb_connection_t, the toolkit's own
    std::uint32_t FClipboard = 0, FUtf8String = 0, FUtf8Plain = 0, FIncr = 0;
    qsizetype FIncrement = 0;
    // Longer texts than this go in increments, as the toolkit decides it.
    qsizetype FOneRequest = 0;
    std::vector<TTransfer> FTransfers;
    QTimer FStalled;
    int FServed = 0;
};

} // namespace tv
