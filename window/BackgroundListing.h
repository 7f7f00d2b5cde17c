// Lists folders on a thread of its own and hands the lines to the window in batches.
#pragma once

#include "listing/ListingEngine.h"
#include "listing/PathLines.h"
#include "fs/FileSystem.h"
#include "widgets/DeferredCall.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tv {

// The walk runs on its own thread through the listing engine, which forms the lines there;
// the GUI thread takes them in batches and hands each one to the sink, a few milliseconds
// at a time, so the window keeps answering. The lines and their order are those of the
// same steps run synchronously.
class TBackgroundListing : public QObject {
    Q_OBJECT

public:
    using TLineSink = std::function<void(std::string_view Line)>;

    // Only entries that Filter accepts become lines.
    TBackgroundListing(IFileSystem& Fs, TEntryFilter Filter, TLineSink Sink, QObject* Parent = nullptr);
    // Stops a running listing without a finished signal.
    ~TBackgroundListing() override;
    TBackgroundListing(const TBackgroundListing&) = delete;
    TBackgroundListing& operator=(const TBackgroundListing&) = delete;

    // Lists Steps in their order, Relative as in relative mode. Then runs on the GUI thread
    // right after the finished signal, when the listing ran to its end. False when one is
    // running.
    bool Start(std::vector<TListingStep> Steps, bool Relative, std::function<void()> Then = {});
    // The same with the whole set of listing options; the filter given at construction is
    // not used.
    bool Start(std::vector<TListingStep> Steps, TListingOptions Options, std::function<void()> Then = {});
    bool Running() const { return FRunning; }
    // Ends the listing now: the lines handed over stay, the rest are dropped, Then does not
    // run. The finished signal comes before Stop returns; the walk itself ends at its next
    // entry or folder, and nothing of it reaches the sink any more.
    void Stop();
    // While paused no line is handed over; the walk waits once its queue is full.
    void SetPaused(bool Value);
    // How many threads read folders (see TSearchDir::SetReadThreads); for the next Start.
    void SetReadThreads(unsigned Value) { FReadThreads = Value; }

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

    // The component that walks for the listing; its Directory is the folder searched last.
    // Touch it only while no walk runs.
    TSearchFile& Search() { return FEngine.Search(); }

signals:
    void started();
    void finished();

private:
    struct TBatch {
        std::string Bytes;
        std::vector<std::size_t> Ends;
    };

    // Worker thread.
    class TBatchSink;
    void Run(std::vector<TListingStep> Steps, const TListingOptions& Options);
    void Push(TBatch& Batch, const AnsiString& Folder);
    void Wake();
    // GUI thread.
    void Deliver();
    bool HandOver(const std::chrono::steady_clock::time_point& Deadline);
    void Finish(bool Completed);
    void RequestStop();
    void JoinWorker();

    IFileSystem& FFs;
    const TEntryFilter FFilter;
    TLineSink FSink;
    std::function<void()> FThen;
    bool FRunning = false;
    bool FPaused = false;
    unsigned FReadThreads = 0;
    TDeferredCall FDeliverLater{[this] { Deliver(); }};
    std::int64_t FLinesListed = 0;
    // Bytes of the batches taken from the queue, with one break per line.
    std::int64_t FBytesTaken = 0;
    // The batch being handed over and the index of its next line.
    TBatch FCurrent;
    std::size_t FNext = 0;

    std::thread FWorker;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FWakePosted{false};
    std::atomic<std::int64_t> FExpectedBytes{0};
    mutable std::mutex FMutex;
    std::condition_variable FSpace;
    // Guarded by FMutex.
    std::deque<TBatch> FQueue;
    std::size_t FQueuedBytes = 0;
    bool FDone = false;
    std::exception_ptr FError;
    AnsiString FFolder;
    int FUnreadable = 0;
    AnsiString FFirstUnreadable;
    // Used by the worker alone while it runs.
    TListingEngine FEngine;
};

} // namespace tv
