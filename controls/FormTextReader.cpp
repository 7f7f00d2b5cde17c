// Reading form text into components: each published property that the text holds is set, in
// published order; a property that no class defines is an error.
#include "FormTextParser.h"

#include "Controls.h"

#include <map>
#include <vector>

namespace tv {

namespace {

// The map is built on the first call, so a class can be registered at any time, even while other
// static objects are being initialised.
std::map<AnsiString, TComponentFactory>& Registry() {
    static std::map<AnsiString, TComponentFactory> registry;
    return registry;
}

TComponent* Create(const TFormNode& N, TComponent* Owner) {
    auto it = Registry().find(N.Class);
    if (it == Registry().end()) FormError(N.Line, "unknown class '" + N.Class + "'");
    return it->second(Owner);
}

// The reading side of DefineProperties: the object announces each property by name, and the reader
// looks it up and hands the parsed value to the given setter. The defaults passed in are ignored,
// so a property that the text lacks keeps the value the object already has.
class Reader : public TFiler {
public:
    explicit Reader(std::vector<TFormProp>& Props) : FProps(Props), FUsed(Props.size(), false) {}

    // Call this only after DefineProperties, once the object has announced its names. A property
    // given twice also ends here, because Find marks just the first of the two.
    void CheckAllUsed() const {
        for (std::size_t i = 0; i < FProps.size(); ++i)
            if (!FUsed[i]) FormError(FProps[i].Value.Line, "unknown property '" + FProps[i].Name + "'");
    }

    void Integer(const char* Name, int, std::optional<int>, const std::function<void(int)>& Set) override {
        if (TFormValue* v = Find(Name)) Set(static_cast<int>(Expect<long long>(*v, "number expected")));
    }
    void Boolean(const char* Name, bool, std::optional<bool>, const std::function<void(bool)>& Set) override {
        TFormValue* v = Find(Name);
        if (!v) return;
        const auto* ident = std::get_if<TFormIdent>(&v->Data);
        if (ident && ident->Name == "True") Set(true);
        else if (ident && ident->Name == "False") Set(false);
        else FormError(v->Line, "True or False expected");
    }
    void Color(const char* Name, TColor, std::optional<TColor>, const std::function<void(TColor)>& Set) override {
        TFormValue* v = Find(Name);
        if (!v) return;
        if (const auto* number = std::get_if<long long>(&v->Data)) {
            Set(static_cast<TColor>(*number));
            return;
        }
        const auto* ident = std::get_if<TFormIdent>(&v->Data);
        std::optional<TColor> c = ident ? IdentToColor(ident->Name) : std::nullopt;
        if (!c) FormError(v->Line, "colour expected");
        Set(*c);
    }
    void Enum(const char* Name, int, std::span<const char* const> Names, std::optional<int>,
              const std::function<void(int)>& Set) override {
        TFormValue* v = Find(Name);
        if (!v) return;
        if (const auto* ident = std::get_if<TFormIdent>(&v->Data))
            for (std::size_t i = 0; i < Names.size(); ++i)
                if (ident->Name == Names[i]) {
                    Set(static_cast<int>(i));
                    return;
                }
        FormError(v->Line, "one of the names of " + AnsiString(Name) + " expected");
    }
    void SetOf(const char* Name, std::uint32_t, std::span<const char* const> Names, std::optional<std::uint32_t>,
               const std::function<void(std::uint32_t)>& Set) override {
        TFormValue* v = Find(Name);
        if (!v) return;
        // Each name sets the bit of its position: with the names A, B, C the text [A, C] gives 1 |
        // 4 = 5. An empty set still calls Set, with 0.
        std::uint32_t bits = 0;
        for (const AnsiString& item : Expect<TFormItems>(*v, "set expected").Names) {
            std::size_t i = 0;
            while (i < Names.size() && item != Names[i]) ++i;
            if (i == Names.size()) FormError(v->Line, "unknown set member '" + item + "'");
            bits |= 1u << i;
        }
        Set(bits);
    }
    void String(const char* Name, const AnsiString&, std::optional<AnsiString>,
                const std::function<void(const AnsiString&)>& Set) override {
        if (TFormValue* v = Find(Name)) Set(Expect<AnsiString>(*v, "string expected"));
    }
    // Fills the existing object in place through its own setters; the nested block gets its own
    // reader and its own check for leftover names.
    void Object(const char* Name, TPersistent* Obj, const TPersistent*) override {
        TFormValue* v = Find(Name);
        if (!v) return;
        Reader sub(Expect<TFormNested>(*v, "'object' block expected").Props);
        Obj->DefineProperties(sub);
        sub.CheckAllUsed();
    }
    void Bitmap(const char* Name, const TBitmap&, const std::function<void(TBitmap*)>& Set) override {
        TFormValue* v = Find(Name);
        if (!v) return;
        const TFormPicture& picture = Expect<TFormPicture>(*v, "picture block expected");
        TBitmap bmp;
        // The format is set first so that the scan lines hold one 32-bit word per pixel. The
        // source index runs row by row: at width 3, the pixel x = 1, y = 2 is number 2 * 3 + 1 =
        // 7.
        bmp.SetPixelFormat(pf32bit);
        bmp.SetSize(picture.Width, picture.Height);
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x)
                bmp.ScanLine(y)[x] = picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x];
        // bmp ends with this call, so the setter must take over the contents and not keep the
        // pointer.
        Set(&bmp);
    }

private:
    TFormValue* Find(const char* Name) {
        for (std::size_t i = 0; i < FProps.size(); ++i)
            if (FProps[i].Name == Name) {
                FUsed[i] = true;
                return &FProps[i].Value;
            }
        return nullptr;
    }

    // Returns a reference into the parsed tree, not a copy, so the nested reader in Object works
    // on properties that outlive it.
    template <typename T>
    static T& Expect(TFormValue& V, const char* What) {
        T* value = std::get_if<T>(&V.Data);
        if (!value) FormError(V.Line, What);
        return *value;
    }

    std::vector<TFormProp>& FProps;
    std::vector<bool> FUsed;
};

// A node is handled before its children, so Loaded lists parents first. Owner stays the same for
// the whole tree, while the window parent follows the nesting.
void ApplyNode(TFormNode& N, TComponent* C, TComponent* Owner, std::vector<TComponent*>& Loaded) {
    C->SetName(N.Name);
    Loaded.push_back(C);
    Reader r(N.Props);
    C->DefineProperties(r);
    r.CheckAllUsed();
    for (TFormNode& child : N.Children) {
        TComponent* made = Create(child, Owner);
        // A control joins its container before its properties are set, as the group logic
        // of buttons needs a parent.
        if (auto* ctl = dynamic_cast<TControl*>(made))
            if (auto* win = dynamic_cast<TWinControl*>(C)) ctl->SetParent(win);
        ApplyNode(child, made, Owner, Loaded);
    }
}

} // namespace

void RegisterComponentClass(const AnsiString& ClassName, TComponentFactory Factory) {
    Registry()[ClassName] = std::move(Factory);
}

TComponent* ReadComponentText(const AnsiString& Text, TComponent* Owner, TWinControl* Parent) {
    TFormNode root = ParseFormText(Text);
    TComponent* made = Create(root, Owner);
    // Parsing and creating the root come before the try block, as until then there is nothing to
    // delete. A later failure deletes the root, which takes the children along because ApplyNode
    // is told to make it their owner.
    try {
        if (auto* ctl = dynamic_cast<TControl*>(made)) ctl->SetParent(Parent);
        std::vector<TComponent*> loaded;
        ApplyNode(root, made, made, loaded);
        // Waits until the whole tree stands, so that a component finds its siblings and children
        // in place with their properties set.
        for (TComponent* c : loaded) c->Loaded();
    } catch (...) {
        delete made;
        throw;
    }
    return made;
}

// Fills a component that already exists, so its own class need not be registered, only those of
// its children. Syntax and class are checked before the first change to Root.
void ReadComponentTextInto(const AnsiString& Text, TComponent* Root) {
    TFormNode root = ParseFormText(Text);
    if (root.Class != Root->ClassName()) FormError(root.Line, "class '" + Root->ClassName() + "' expected");
    std::vector<TComponent*> loaded;
    ApplyNode(root, Root, Root, loaded);
    for (TComponent* c : loaded) c->Loaded();
}

} // namespace tv
