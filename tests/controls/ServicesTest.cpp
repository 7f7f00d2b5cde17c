/*
 * Nests two service scopes and checks, through the calls that ask for a service, that the inner
 * one hides what it brings, lets the rest show through and restores the outer one when it ends.
 * The cursor's X tells which of the two desktops is answering.
 */
#include "controls/Controls.h"
#include "base/DialogService.h"
#include "graphics/Graphics.h"
#include "testing/ScriptedDialogService.h"
#include "base/Services.h"

#include <gtest/gtest.h>

namespace {

using namespace tv;

struct AtDesktop : TDesktop {
    explicit AtDesktop(int X) : X(X) {}
    int X;
    TPoint CursorPos() override { return {X, 0}; }
    bool KeyDown(int) override { return false; }
    TControl* ControlAtPos(TPoint, bool) override { return nullptr; }
};

TEST(Services, AScopeLeavesWhatItDoesNotBringAndPutsBackWhatItReplaced) {
    AtDesktop outer(1), inner(2);
    TFixedTextRenderer wide(20, 30);
    TScriptedDialogService dialogs;
    const int builtInHeight = TextRenderer().LineHeight(TFont());
    ASSERT_NE(builtInHeight, 30);
    {
        TServicesScope first({.Desktop = &outer, .Dialogs = &dialogs});
        {
            TServicesScope second({.Desktop = &inner, .TextRenderer = &wide});
            EXPECT_EQ(GetCursorPos().X, 2);
            EXPECT_EQ(TextRenderer().LineHeight(TFont()), 30);
            EXPECT_EQ(&DialogService(), &dialogs);
        }
        EXPECT_EQ(GetCursorPos().X, 1);
        EXPECT_EQ(TextRenderer().LineHeight(TFont()), builtInHeight);
        EXPECT_EQ(&DialogService(), &dialogs);
    }
    EXPECT_EQ(InstalledServices().Desktop, nullptr);
    EXPECT_EQ(InstalledServices().Dialogs, nullptr);
    // Without a dialog service the call throws, whereas text has a built-in renderer to fall back
    // on.
    EXPECT_THROW(DialogService(), Exception);
}

} // namespace
