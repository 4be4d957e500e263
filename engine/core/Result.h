#pragma once
// Errors as values inside the engine: exceptions never leave the library.
#include <string>
#include <utility>
#include <variant>

namespace fp {

enum class ErrorCode {
    InvalidArgument,   // a caller passed something unusable
    UnsupportedFormat, // bytes are not an image or template format we know
    CorruptData,       // a known format, but damaged or truncated
    IoError,           // a file could not be read or written
    PoorQuality,       // an image too poor to give usable features
    NotFound,
};

struct Error {
    ErrorCode code;
    std::string message;
};

// A value or an error; a small stand-in for std::expected (C++23).
template <class T>
class Result {
public:
    Result(T value) : m_data(std::move(value)) {}          // NOLINT(google-explicit-constructor)
    Result(Error error) : m_data(std::move(error)) {}      // NOLINT(google-explicit-constructor)

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(m_data); }
    const T& value() const& { return std::get<T>(m_data); }
    T&& value() && { return std::get<T>(std::move(m_data)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<Error>(m_data); }

private:
    std::variant<T, Error> m_data;
};

// The result of an operation that gives nothing back but may fail.
struct Ok {};
using Status = Result<Ok>;

inline Error makeError(ErrorCode code, std::string message) { return Error{code, std::move(message)}; }

} // namespace fp
