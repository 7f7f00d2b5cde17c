// Object and component base and notification events.
#pragma once

#include "SysUtils.h"

#include <functional>
#include <vector>

namespace tv {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
    virtual AnsiString ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TFiler;

// An object that can copy itself from another and be written to and read from form text.
class TPersistent : public TObject {
public:
    AnsiString ClassName() const override { return "TPersistent"; }

    // Copies Source into this object; the base hands the work to Source->AssignTo and
    // refuses anything that no class on either side knows.
    virtual void Assign(TPersistent* Source);

    // Visits the published properties in published order (form text writing and reading).
    virtual void DefineProperties(TFiler& Filer);

protected:
    virtual void AssignTo(TPersistent* Dest);

private:
    // Raises EConvertError naming Source's class (or nil) and this object's class.
    [[noreturn]] void AssignError(TPersistent* Source);
};

// A component is destroyed with its owner; it may also be destroyed first, and then
// leaves its owner's list.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    AnsiString ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value) { FName = Value; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(Index); }

    // Called once after a form has set every property of the component.
    virtual void Loaded() {}

protected:
    bool Destroying() const { return FDestroying; }

private:
    void InsertComponent(TComponent* Component);
    void RemoveComponent(TComponent* Component);

    TComponent* FOwner = nullptr;
    AnsiString FName;
    std::vector<TComponent*> FComponents;
    bool FDestroying = false;
};

} // namespace tv
