// A dialog service for tests: answers come from queues, every request is recorded.
#pragma once

#include "base/DialogService.h"

#include <deque>
#include <optional>
#include <vector>

namespace tv {

class TScriptedDialogService : public TDialogService {
public:
    // Answers, taken front first. An empty queue answers "cancelled" (or the escape result).
    std::deque<AnsiString> FolderAnswers;
    std::deque<AnsiString> FileAnswers;  // "" means the dialog was cancelled
    std::deque<TModalResult> MessageAnswers;
    // The filter dialog's fields when confirmed; nothing means cancelled.
    std::deque<std::optional<TFilterDialogRequest>> FilterAnswers;
    // The sort dialog's choice when confirmed; nothing means cancelled.
    std::deque<std::optional<TSortDialogRequest>> SortAnswers;

    // What was asked.
    std::vector<AnsiString> FolderTitles;
    std::vector<TFileDialogRequest> FileRequests;
    std::vector<TMessageRequest> Messages;
    std::vector<TFilterDialogRequest> FilterRequests;
    std::vector<TSortDialogRequest> SortRequests;
    std::vector<AnsiString> Opened;
    int Beeps = 0;
    AnsiString Clipboard;
    bool ClipboardFilled = false;

    AnsiString BrowseForFolder(const AnsiString& Title) override {
        FolderTitles.push_back(Title);
        return Take(FolderAnswers, AnsiString());
    }

    bool ExecuteFileDialog(TFileDialogRequest& Request) override {
        FileRequests.push_back(Request);
        AnsiString Answer = Take(FileAnswers, AnsiString());
        if (Answer.empty()) return false;
        Request.FileName = Answer;
        return true;
    }

    TModalResult MessageBox(const TMessageRequest& Request) override {
        Messages.push_back(Request);
        return Take(MessageAnswers, Request.EscapeResult);
    }

    bool ExecuteFilterDialog(TFilterDialogRequest& Request) override { return Answer(FilterAnswers, FilterRequests, Request); }
    bool ExecuteSortDialog(TSortDialogRequest& Request) override { return Answer(SortAnswers, SortRequests, Request); }

    void Beep() override { ++Beeps; }
    void ShellOpen(const AnsiString& FileOrAddress) override { Opened.push_back(FileOrAddress); }
    void SetClipboardText(std::string_view Text) override {
        Clipboard.assign(Text);
        ClipboardFilled = true;
    }
    bool ClipboardHasText() override { return ClipboardFilled; }
    AnsiString ClipboardText() override { return Clipboard; }

private:
    // A dialog that edits Request: recorded, then confirmed with the next answer or cancelled.
    template <class TRequest>
    static bool Answer(std::deque<std::optional<TRequest>>& Answers, std::vector<TRequest>& Asked, TRequest& Request) {
        Asked.push_back(Request);
        const std::optional<TRequest> Given = Take(Answers, std::optional<TRequest>());
        if (!Given) return false;
        Request = *Given;
        return true;
    }

    template <class T> static T Take(std::deque<T>& Queue, T Default) {
        if (Queue.empty()) return Default;
        T Value = Queue.front();
        Queue.pop_front();
        return Value;
    }
};

} // namespace tv
