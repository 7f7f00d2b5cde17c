/*
 * Ties component lifetimes together: an owner deletes its components in its destructor, and a
 * component deleted earlier unlinks itself from its owner.
 */
#include "Classes.h"

#include <algorithm>

namespace tv {

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FDestroying = true;
    // Destroy the newest first; each one removes itself from the list.
    while (!FComponents.empty()) delete FComponents.back();
    // The owner's delete loop ends only because this call shortens its list.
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
