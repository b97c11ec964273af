#pragma once
// A run-time failure of one of the program's operations, as the cores hand it
// back. The cores never show anything: the window layer turns a Failure into
// the program's standard message box.

#include <optional>
#include <string>
#include <utility>

namespace glazolad {

// Error numbers, as users of the program's runtime know them.
enum class ErrorNumber : int {
    InvalidArgument = 5, // invalid procedure call or argument
    Overflow = 6,
    DivisionByZero = 11,
    TypeMismatch = 13,
    PermissionDenied = 70,
    InvalidPropertyValue = 380, // a control refused the value
};

// Russian description of an error number, as shown in the message box.
std::string errorDescription(ErrorNumber number);

struct Failure {
    std::string name;        // the operation's own name, e.g. "SetBrightAndCont"
    ErrorNumber number{};    // error number
    std::string description; // text shown between the quotes
    int line = 0;            // number of the failing statement within the operation

    static Failure make(std::string name, ErrorNumber number, int line) {
        auto description = errorDescription(number);
        return Failure{std::move(name), number, std::move(description), line};
    }

    bool operator==(const Failure&) const = default;
};

// "Ошибка функции NAME №N, 'DESCRIPTION', строка L"
std::string messageText(const Failure& failure);

// A result together with the failure that may have stopped its computation.
// On failure, value holds what had been computed up to that point (or the
// empty value of T).
template <class T> struct Outcome {
    T value{};
    std::optional<Failure> failure;

    bool ok() const { return !failure.has_value(); }
};

} // namespace glazolad
