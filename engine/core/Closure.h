#pragma once
// A typed delegate: an untyped context and a plain function taking the context first.
//
//   Closure<void(*)(gcCard*)> c = Closure<void(*)(gcCard*)>::Bind<&gcDeck::OnCard>(this);
//   c(card);   // calls this->OnCard(card)

template <class Signature>
struct Closure;

template <class... Args>
struct Closure<void (*)(Args...)> {
    using Function = void (*)(void*, Args...);

    void* context = nullptr;
    Function function = nullptr;

    Closure() = default;
    Closure(void* ctx, Function fn) : context(ctx), function(fn) {}

    explicit operator bool() const { return function != nullptr; }

    // Calls function(context, args...); a closure without a function does nothing.
    void operator()(Args... args) const {
        if (function) function(context, args...);
    }

    // A closure that calls a member function of obj.
    template <auto Method, class T>
    static Closure Bind(T* obj) {
        return Closure(static_cast<void*>(obj),
                       [](void* ctx, Args... args) { (static_cast<T*>(ctx)->*Method)(args...); });
    }
};
