// Component model.
//
// Every piece of the program is a TComponent: it has a Name, a Tag and an
// Owner. An owner keeps the components it owns alive and destroys them, last
// created first, when it is destroyed itself; the owned side only holds a
// plain pointer back. Components that a form creates from its stored layout
// are in the loading state until the whole layout has been read; then each
// one's Loaded runs. A component created in code never sees Loaded.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner) : owner_(owner) {}
    ~TComponent() override;

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
    int Tag = 0;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(index).get(); }
    TComponent* FindComponent(const std::string& name) const;

    bool Loading() const { return loading_; }
    // Puts the component in the loading state; a form's layout reader calls it
    // right after the component is created and before its properties are set.
    void BeginLoading() { loading_ = true; }
    // The load-completion step. Overrides call the inherited Loaded first.
    virtual void Loaded() { loading_ = false; }

    // Destroys every owned component now, last created first. A form calls
    // it before its own window goes, so its controls never outlive it.
    void DestroyComponents();

    // Hands a component to this owner, which destroys it with itself.
    template <class T>
    T* InsertComponent(std::unique_ptr<T> component) {
        T* raw = component.get();
        components_.push_back(std::move(component));
        return raw;
    }

private:
    TComponent* owner_;
    bool loading_ = false;
    std::vector<std::unique_ptr<TComponent>> components_;
};

// Creates a component owned by `owner`: the owner keeps it and frees it.
template <class T, class... Args>
T* MakeComponent(TComponent* owner, Args&&... args) {
    if (!owner) throw std::logic_error("MakeComponent needs an owner");
    return owner->InsertComponent(std::make_unique<T>(owner, std::forward<Args>(args)...));
}
