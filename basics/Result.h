#pragma once

// A value, or the reason there is none: a refusal of the planner, a failure of the store, the fault
// of a number's text. Each library names its own reason type and keeps a short alias.

#include <utility>
#include <variant>

namespace rotaglen::basics {

template <class T, class E> class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}
    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

} // namespace rotaglen::basics
