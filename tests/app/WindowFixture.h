// A main window on the scripted dialog service, with a temporary folder for its files.
#pragma once

#include "app/MainWindow1.h"
#include "support/ScriptedService.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace tv::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<TMainForm1>();
        Form->show();
    }
    void TearDown() override { Form.reset(); }

    std::string Path(const std::string& Name) const { return Folder / Name; }
    static std::string ReadFile(const std::string& P) {
        std::ifstream In(P, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
    static void WriteFile(const std::string& P, const std::string& Data) {
        std::ofstream(P, std::ios::binary) << Data;
    }
    // Text typed by the user: it changes the text and sets the modified flag.
    void Type(const std::string& Text) {
        Form->Memo1->SetSelText(Text);
        Form->Memo1->SetModified(true);
    }
    TScriptedDialogService& Service() { return Scope.Service; }
    TMessageRequest LastMessage() {
        EXPECT_FALSE(Service().Messages.empty());
        return Service().Messages.empty() ? TMessageRequest() : Service().Messages.back();
    }

    TScriptedServiceScope Scope;
    TTempFolder Folder{"torvane-window"};
    std::unique_ptr<TMainForm1> Form;
};

} // namespace tv::test
