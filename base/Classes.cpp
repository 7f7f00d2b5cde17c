/*
 * Copies objects by double dispatch and ties component lifetimes to their owners. Assign passes
 * the work to the source's AssignTo, whose base version raises the error naming both classes.
 */
#include "Classes.h"

#include <algorithm>

namespace tv {

void TPersistent::Assign(TPersistent* Source) {
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) {
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
    AnsiString source = Source ? Source->ClassName() : AnsiString("nil");
    throw EConvertError("Cannot assign a " + source + " to a " + ClassName());
}

void TPersistent::DefineProperties(TFiler&) {}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Set before the children go, so Destroying() already answers true while they are being
    // deleted.
    FDestroying = true;
    // Destroy the newest first; each one removes itself from the list.
    while (!FComponents.empty()) delete FComponents.back();
    // This call is also what ends an owner's loop above: without it the list would never shrink.
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* Component) {
    Component->FOwner = this;
    FComponents.push_back(Component);
}

void TComponent::RemoveComponent(TComponent* Component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), Component);
    if (it != FComponents.end()) FComponents.erase(it);
    Component->FOwner = nullptr;
}

} // namespace tv
