// Object and component base, notification events and the string list.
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

// A component is destroyed with its owner; it may also be destroyed first, and then
// leaves its owner's list.
class TComponent : public TObject {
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
