// Shared test fixtures for the button tests: pictures as text, a known palette, a counting peer
// and a scripted desktop.
#pragma once

#include "controls/ShineSpdBtn.h"
#include "controls/Controls.h"
#include "graphics/Graphics.h"
#include "base/Services.h"
#include "testing/Pictures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

using namespace tv;

using tv::test::Draw;
using tv::test::Legend;
using tv::test::Picture;

// Opens up the state, so that each state's glyph and paint can be asked for directly.
struct StateProbe : TShineSpeedButton {
    using TShineSpeedButton::TShineSpeedButton;
    void Put(TShineButtonState s) { FState = s; }
    void PutDragging() { FDragging = true; }
    const TBitmap& PaintIn(TShineButtonState s) {
        Put(s);
        return PaintSurface();
    }
    std::unique_ptr<TBitmap> Of(TShineButtonState s) {
        Put(s);
        return CreateStateGlyph();
    }
};

struct CountingPeer : TControlPeer {
    int Invalidates = 0;
    int Repaints = 0;
    void Invalidate() override { ++Invalidates; }
    void Repaint() override { ++Repaints; }
    int Requests() const { return Invalidates + Repaints; }
};

// The system colours the tests expect, whatever the default table holds.
struct KnownPalette : TFixedPalette {
    static constexpr TColor Face = 0xC0C0C0, Light = 0xFFFFFF, Shade = 0x808080, Frame = 0x000000,
                            Text = 0x000001, Selection = 0x800000;
    KnownPalette() {
        SetSysColor(15, Face);
        SetSysColor(20, Light);
        SetSysColor(16, Shade);
        SetSysColor(6, Frame);
        SetSysColor(18, Text);
        SetSysColor(13, Selection);
    }
};

// The pointer, the keys and the window tree, as a test scripts them.
struct FakeDesktop : TDesktop {
    TPoint Cursor{-1000, -1000};
    std::vector<int> Keys;
    std::vector<TWinControl*> Roots;
    TPoint CursorPos() override { return Cursor; }
    bool KeyDown(int vk) override {
        for (int k : Keys)
            if (k == vk) return true;
        return false;
    }
    TControl* ControlAtPos(TPoint p, bool allowDisabled) override {
        for (auto it = Roots.rbegin(); it != Roots.rend(); ++it)
            if (TControl* c = FindControlInTree(*it, p, allowDisabled)) return c;
        return nullptr;
    }
};

// Installs the known palette and the fixed text metrics (6 by 13) for one test.
struct GraphicsFixture : ::testing::Test {
    KnownPalette Palette;
    TFixedTextRenderer Renderer{6, 13};
    TServicesScope Installed{{.Palette = &Palette, .TextRenderer = &Renderer}};
};

} // namespace testsupport
