// Lists folders on a thread of its own and hands the lines to the window in batches.
#pragma once

#include "listing/ListingEngine.h"
#include "listing/PathLines.h"
#include "fs/FileSystem.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tv {

// Each walk runs on its own thread through a listing engine made for it, which forms the lines there;
// the GUI thread takes them in batches and hands each one to the sink, a few milliseconds
// at a time, so the window keeps answering. The lines and their order are those of the
// same steps run synchronously.
class TBackgroundListing : public QObject {
    Q_OBJECT

public:
    using TLineSink = std::function<void(std::string_view Line)>;

    // Fs must outlive every walk that this object starts, stopped ones included (see
    // JoinStoppedWalks).
    TBackgroundListing(IFileSystem& Fs, TLineSink Sink, QObject* Parent = nullptr);
    // Stops a running listing without a finished signal, and does not wait for its walk.
    ~TBackgroundListing() override;
    TBackgroundListing(const TBackgroundListing&) = delete;
    TBackgroundListing& operator=(const TBackgroundListing&) = delete;

    // Lists Steps in their order with Options. Then runs on the GUI thread right after the
    // finished signal, when the listing ran to its end. False when one is running; raises an
    // Exception when no thread can be started for it.
    bool Start(std::vector<TListingStep> Steps, TListingOptions Options, std::function<void()> Then = {});
    bool Running() const { return FWalk != nullptr; }
    // Ends the listing now: the lines handed over stay, the rest are dropped, Then does not
    // run. The finished signal comes before Stop returns; the walk itself ends at its next
    // entry or folder, and nothing of it reaches the sink any more. Stop may be called from
    // the sink and from OnHandOver.
    void Stop();
    // While paused no line is handed over; the walk waits once its queue is full.
    void SetPaused(bool Value);

    // Lines handed to the sink by the running (or last) listing.
    std::int64_t LinesListed() const { return FLinesListed; }
    // About how many bytes of lines, with one break each, are still to come: a guess from
    // the folders listed so far; 0 when nothing is known.
    std::int64_t BytesToCome() const;
    // How many folders the running (or last) listing could not read so far, and the first
    // of them as the walk reached it.
    int UnreadableFolders() const;
    AnsiString FirstUnreadableFolder() const;
    // The folder that the walk reads now.
    AnsiString Folder() const;
    // Called with true before a run of lines is handed over and with false after it: a
    // window may hold back repainting what every line updates until the run is over.
    std::function<void(bool Begins)> OnHandOver;

    // The folder that the last listing to end searched last (as its step named it); kept
    // from before when that listing searched no folder.
    const AnsiString& LastFolder() const { return FLastFolder; }

    using TTimePoint = std::chrono::steady_clock::time_point;
    using TClock = std::function<TTimePoint()>;
    // The clock that the hand-over's budget is read from.
    void SetClock(TClock Now) { FNow = std::move(Now); }
    using TThreadStart = std::function<std::thread(std::function<void()> Walk)>;
    // Starts the walk's thread; it may throw as std::thread does.
    TThreadStart StartThread;

    // Joins every walk that a listing stopped, waiting for those that have not ended (until
    // Until, when given): for the owner of a file system that is about to go, never on a
    // window's thread while it runs. True when none is left.
    static bool JoinStoppedWalks();
    static bool JoinStoppedWalks(TTimePoint Until);

signals:
    void started();
    void finished();

private:
    struct TBatch {
        std::string Bytes;
        std::vector<std::size_t> Ends;
    };
    // One walk and all that it shares with the GUI thread; defined with the walk.
    struct TWalk;
    class TBatchSink;
    class TStoppedWalks;
    static TStoppedWalks& StoppedWalks();

    // GUI thread. Invoked by name from the walk's thread, so that no call object made
    // there is read here in code the thread checker sees.
    Q_INVOKABLE void Deliver();
    bool HandOver(TWalk& Walk, TTimePoint Deadline);
    void TakeParkedLines();
    void Finish(bool Completed);
    void Retire();

    TClock FNow;
    IFileSystem& FFs;
    TLineSink FSink;
    std::function<void()> FThen;
    bool FPaused = false;
    // The next hand-over, when the last one ran out of time with lines still queued.
    QTimer FDeliverNext;
    // While a walk runs: looks for lines that it left before a folder read.
    QTimer FParkedLook;
    std::int64_t FLinesListed = 0;
    // Bytes of the batches taken from the queue, with one break per line.
    std::int64_t FBytesTaken = 0;
    // The rest of a batch that a hand-over left for the next one, and the index of its next line.
    TBatch FCurrent;
    std::size_t FNext = 0;
    // The running walk and its thread; null when none runs.
    std::shared_ptr<TWalk> FWalk;
    std::thread FWorker;
    AnsiString FLastFolder;
    // What the last listing could not read, for the status bar: set when it ends.
    int FUnreadable = 0;
    AnsiString FFirstUnreadable;
};

} // namespace tv
