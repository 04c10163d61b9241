// Events: a bound callback (an object and one of its member functions, or any
// callable) that may be unset. Firing an unset event does nothing and yields
// the result type's zero value, so a component never has to ask first.
#pragma once

#include <functional>
#include <utility>

template <class Signature>
class TEvent;

template <class R, class... Args>
class TEvent<R(Args...)> {
public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}

    template <class Callable,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, TEvent>>>
    TEvent(Callable&& fn) : fn_(std::forward<Callable>(fn)) {}

    // Binds obj->method, the way a stored layout binds a handler by name.
    template <class T>
    TEvent(T* obj, R (T::*method)(Args...))
        : fn_([obj, method](Args... args) -> R { return (obj->*method)(std::forward<Args>(args)...); }) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool Assigned() const { return static_cast<bool>(fn_); }

    R operator()(Args... args) const {
        if (!fn_) return R();
        return fn_(std::forward<Args>(args)...);
    }

private:
    std::function<R(Args...)> fn_;
};

class TObject;
using TNotifyEvent = TEvent<void(TObject* Sender)>;
