// Delegates: an object and a function to call on it, two words in all.
//
// The function is a trampoline generated for one member function (or free
// function) at compile time, so a delegate is {object, trampoline} and never
// holds a member-function pointer of its own. Build one with makeDelegate:
//
//     Zentrel::Delegate<> update = Zentrel::makeDelegate<&Enemy::update>(this);
//     update();   // calls this->update()
#pragma once

#include <type_traits>
#include <utility>

namespace Zentrel
{

template <typename Signature = void()>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)>
{
public:
    using Trampoline = R (*)(void* object, Args... args);

    constexpr Delegate() noexcept = default;
    constexpr Delegate(void* object, Trampoline function) noexcept : m_object(object), m_function(function) {}

    // A delegate calling `(object->*Method)(args...)`.
    template <auto Method, typename Class>
    static Delegate bind(Class* object) noexcept
    {
        return Delegate(const_cast<void*>(static_cast<const volatile void*>(object)), &callMethod<Method, Class>);
    }

    // A delegate calling `Function(object, args...)`, for plain functions taking
    // their context as first argument.
    template <auto Function, typename Context>
    static Delegate bindFunction(Context* object) noexcept
    {
        return Delegate(const_cast<void*>(static_cast<const volatile void*>(object)), &callFunction<Function, Context>);
    }

    // A delegate whose function is null: calling it is not allowed.
    bool isEmpty() const noexcept { return m_function == nullptr; }
    explicit operator bool() const noexcept { return m_function != nullptr; }

    void* getObject() const noexcept { return m_object; }
    Trampoline getFunction() const noexcept { return m_function; }

    void clear() noexcept
    {
        m_object = nullptr;
        m_function = nullptr;
    }

    R operator()(Args... args) const { return m_function(m_object, std::forward<Args>(args)...); }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept
    {
        return a.m_object == b.m_object && a.m_function == b.m_function;
    }

private:
    template <auto Method, typename Class>
    static R callMethod(void* object, Args... args)
    {
        return (static_cast<Class*>(object)->*Method)(std::forward<Args>(args)...);
    }

    template <auto Function, typename Context>
    static R callFunction(void* object, Args... args)
    {
        return Function(static_cast<Context*>(object), std::forward<Args>(args)...);
    }

    void* m_object = nullptr;
    Trampoline m_function = nullptr;
};

namespace DelegateDetail
{

template <typename Method>
struct MethodTraits;

template <typename R, typename Class, typename... Args>
struct MethodTraits<R (Class::*)(Args...)>
{
    using Signature = R(Args...);
    using Object = Class;
};

template <typename R, typename Class, typename... Args>
struct MethodTraits<R (Class::*)(Args...) noexcept> : MethodTraits<R (Class::*)(Args...)>
{
};

template <typename R, typename Class, typename... Args>
struct MethodTraits<R (Class::*)(Args...) const>
{
    using Signature = R(Args...);
    using Object = const Class;
};

template <typename R, typename Class, typename... Args>
struct MethodTraits<R (Class::*)(Args...) const noexcept> : MethodTraits<R (Class::*)(Args...) const>
{
};

} // namespace DelegateDetail

// The delegate for a member function, its signature taken from the function:
// makeDelegate<&Widget::draw>(widget).
template <auto Method, typename Class>
auto makeDelegate(Class* object) noexcept
{
    using Traits = DelegateDetail::MethodTraits<decltype(Method)>;
    static_assert(std::is_convertible_v<Class*, typename Traits::Object*>,
                  "the object must be of the member function's class");
    return Delegate<typename Traits::Signature>::template bind<Method>(
        static_cast<typename Traits::Object*>(object));
}

static_assert(sizeof(Delegate<>) == 2 * sizeof(void*), "a delegate is two words");

} // namespace Zentrel
