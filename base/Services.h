// The process-wide services that only a real desktop can give, installed in one place.
#pragma once

namespace tv {

class TDesktop;
class TSystemPalette;
class TTextRenderer;
class TTimerService;
class TDialogService;

// None of these is owned. A null member means the built-in stand-in: no pointer and no keys,
// the fixed palette, fixed-metrics text, timers that never run, and no dialogs at all.
struct TServices {
    TDesktop* Desktop = nullptr;
    TSystemPalette* Palette = nullptr;
    TTextRenderer* TextRenderer = nullptr;
    TTimerService* Timers = nullptr;
    TDialogService* Dialogs = nullptr;
};

// What is installed now.
const TServices& InstalledServices();

// Installs the non-null members of Services over what is installed and puts the previous set
// back when it ends, so a test fixture that brings only a text renderer keeps the dialogs that
// its test program installed. Scopes end in the reverse order of their start.
class TServicesScope {
public:
    explicit TServicesScope(const TServices& Services);
    ~TServicesScope();
    TServicesScope(const TServicesScope&) = delete;
    TServicesScope& operator=(const TServicesScope&) = delete;

private:
    TServices FPrevious;
};

} // namespace tv
