// The open and save dialog components; they show themselves through the dialog service.
#pragma once

#include "Classes.h"
#include "DialogService.h"

namespace tv {

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
    AnsiString ClassName() const override { return "TOpenDialog"; }

    const AnsiString& Title() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { FTitle = Value; }
    const AnsiString& Filter() const { return FFilter; }
    void SetFilter(const AnsiString& Value) { FFilter = Value; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    const AnsiString& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const AnsiString& Value) { FDefaultExt = Value; }
    const AnsiString& FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { FFileName = Value; }

    // True when the user confirmed; FileName is then the chosen full path, with the default
    // extension added to a name typed without one.
    virtual bool Execute();

protected:
    virtual bool IsSave() const { return false; }

private:
    AnsiString FTitle;
    AnsiString FFilter;
    int FFilterIndex = 1;
    AnsiString FDefaultExt;
    AnsiString FFileName;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    AnsiString ClassName() const override { return "TSaveDialog"; }

protected:
    bool IsSave() const override { return true; }
};

// "name" + "." + Ext when the last path element has no dot; otherwise Name unchanged.
AnsiString AddDefaultExt(const AnsiString& Name, const AnsiString& Ext);

} // namespace tv
