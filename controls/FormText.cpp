// Colour constants by name, as form text writes and reads them.
#include "FormText.h"

#include <cstdio>

namespace tv {

namespace {

struct ColorName {
    TColor Value;
    const char* Name;
};

// Both directions search this one table from the top, so an entry added here is written and read
// alike. Should two entries share a value, the earlier name is the one written, while both still
// read back.
constexpr ColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

} // namespace

AnsiString ColorToString(TColor Color) {
    for (auto& n : ColorNames)
        if (n.Value == Color) return n.Name;
    // Room for the dollar sign, the eight digits of a 32-bit value and the terminating zero, ten
    // bytes in all. An unnamed 0x123456 becomes "$00123456".
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(Color));
    return buf;
}

// The match is exact, including case, and an unknown name gives nullopt instead of throwing. The
// "$" form that ColorToString falls back to gives nullopt here too.
std::optional<TColor> IdentToColor(const AnsiString& Ident) {
    for (auto& n : ColorNames)
        if (Ident == n.Name) return n.Value;
    return std::nullopt;
}

} // namespace tv
