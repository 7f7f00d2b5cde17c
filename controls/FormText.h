// Form text: components and their published properties as readable text, written and read
// in published order.
//
//   object Button1: TShineSpeedButton
//     Width = 75
//     Caption = 'OK'
//     Colors = object
//       Color = clBtnFace
//     end
//     Glyph = {
//       2 1
//       FF0000 00FF00
//     }
//   end
//
// This header is what callers use; FormTextParser turns text into nodes, FormTextReader sets
// components from them and FormTextWriter writes components out.
#pragma once

#include "base/Classes.h"
#include "graphics/Filer.h"
#include "graphics/Graphics.h"

#include <functional>
#include <optional>
#include <span>

namespace tv {

class EFormError : public Exception {
public:
    using Exception::Exception;
};

using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;
void RegisterComponentClass(const AnsiString& ClassName, TComponentFactory Factory);

AnsiString WriteComponentText(TComponent* Root);

// Creates the root and its children from text, sets their properties in published order, then
// calls Loaded on each. Controls become children of the enclosing control (the root's of Parent).
TComponent* ReadComponentText(const AnsiString& Text, TComponent* Owner, class TWinControl* Parent);
// The same into an existing root whose class must match the text's.
void ReadComponentTextInto(const AnsiString& Text, TComponent* Root);

// The name of a colour constant, or "$" and eight hex digits; and back.
AnsiString ColorToString(TColor Color);
std::optional<TColor> IdentToColor(const AnsiString& Ident);

} // namespace tv
