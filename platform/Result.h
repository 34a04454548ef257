#pragma once
// The outcome of work that can fail: a value, or a message that says what went
// wrong and names the file or value at fault. Result<void> is the form for
// work that gives nothing back: `return {};` on success, `return Error{...}`
// on failure.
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

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error.message)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }

    const std::string& error() const {
        assert(!ok());
        return m_error;
    }

private:
    std::string m_error;
    bool m_failed = false;
};

}  // namespace zv
