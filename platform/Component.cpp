#include "Component.h"


TComponent::~TComponent() { DestroyComponents(); }

void TComponent::DestroyComponents() {
    // Last created first, so a component may rely on those created before it.
    while (!components_.empty()) components_.pop_back();
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (c->Name == name) return c.get();
    return nullptr;
}
