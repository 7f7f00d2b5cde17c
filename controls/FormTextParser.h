// Form text as parsed: objects, their properties and values, before any class is involved.
#pragma once

#include "FormText.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace tv {

struct TFormProp;

struct TFormIdent {
    AnsiString Name;
};

// A set: the names between the brackets.
struct TFormItems {
    std::vector<AnsiString> Names;
};

// An object-valued property: its own properties, up to the matching end.
struct TFormNested {
    std::vector<TFormProp> Props;
};

struct TFormPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels; // row by row from the top, 0x00RRGGBB
};

// A number, an identifier, a string, a set, a nested object or a picture.
using TFormScalar = std::variant<long long, TFormIdent, AnsiString, TFormItems, TFormNested, TFormPicture>;

struct TFormValue {
    TFormScalar Data;
    int Line = 0;
};

struct TFormProp {
    AnsiString Name;
    TFormValue Value;
};

struct TFormNode {
    AnsiString Name;
    AnsiString Class;
    std::vector<TFormProp> Props;
    std::vector<TFormNode> Children;
    int Line = 0;
};

// The one root object of the text; EFormError names the line of the first fault.
TFormNode ParseFormText(const AnsiString& Text);

[[noreturn]] void FormError(int Line, const AnsiString& What);

} // namespace tv
