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
#include "Graphics.h"

#include <functional>
#include <optional>
#include <span>

namespace tv {

class EFormError : public Exception {
public:
    using Exception::Exception;
};

// Visits published properties: each call names one, gives its value and its stored default
// (none: always stored), and how to set it. A writer writes, a reader sets what the text holds.
class TFiler {
public:
    virtual ~TFiler() = default;
    virtual void Integer(const char* Name, int Value, std::optional<int> Default,
                         const std::function<void(int)>& Set) = 0;
    virtual void Boolean(const char* Name, bool Value, std::optional<bool> Default,
                         const std::function<void(bool)>& Set) = 0;
    virtual void Color(const char* Name, TColor Value, std::optional<TColor> Default,
                       const std::function<void(TColor)>& Set) = 0;
    virtual void Enum(const char* Name, int Value, std::span<const char* const> Names,
                      std::optional<int> Default, const std::function<void(int)>& Set) = 0;
    virtual void SetOf(const char* Name, std::uint32_t Bits, std::span<const char* const> Names,
                       std::optional<std::uint32_t> Default,
                       const std::function<void(std::uint32_t)>& Set) = 0;
    virtual void String(const char* Name, const AnsiString& Value,
                        std::optional<AnsiString> Default,
                        const std::function<void(const AnsiString&)>& Set) = 0;
    // A sub-object written in place; members equal to Reference's (or, without one, to their
    // own defaults) are left out, and an object with nothing to write is left out whole.
    virtual void Object(const char* Name, TPersistent* Value, const TPersistent* Reference) = 0;
    virtual void Bitmap(const char* Name, const TBitmap& Value,
                        const std::function<void(TBitmap*)>& Set) = 0;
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
