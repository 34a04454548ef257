#pragma once
// The outcome of work that can fail: a value, or a message that says what went
// wrong and names the file or value at fault.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace zv {

struct Error {
    std::string message;
};

template <typename T>
class Result {
public:
    Result(T value) : m_outcome(std::move(value)) {}
    Result(Error error) : m_outcome(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_outcome); }
    explicit operator bool() const { return ok(); }

    T& value() {
        assert(ok());
        return std::get<T>(m_outcome);
    }
    const T& value() const {
        assert(ok());
        return std::get<T>(m_outcome);
    }
    T release() { return std::move(value()); }

    const std::string& error() const {
        assert(!ok());
        return std::get<Error>(m_outcome).message;
    }

private:
    std::variant<T, Error> m_outcome;
};

}  // namespace zv
