/*
 * Turns error numbers into Russian text, which Failure::make stores and messageText later quotes
 * as stored, without a second lookup.
 */
#include "core/failure.h"

namespace glazolad {

std::string errorDescription(ErrorNumber number) {
    switch (number) {
    case ErrorNumber::InvalidArgument:
        return "Недопустимый вызов процедуры или аргумент";
    case ErrorNumber::Overflow:
        return "Переполнение";
    case ErrorNumber::DivisionByZero:
        return "Деление на ноль";
    case ErrorNumber::TypeMismatch:
        return "Несоответствие типа";
    case ErrorNumber::PermissionDenied:
        return "Доступ запрещён";
    case ErrorNumber::InvalidPropertyValue:
        return "Недопустимое значение свойства";
    }
    // Reached by numbers without a case above, such as 482, which kPrinterError casts into the
    // enum.
    return "Ошибка выполнения";
}

std::string messageText(const Failure& failure) {
    // A scoped enum does not convert to int implicitly, hence the cast: Overflow prints as №6.
    return "Ошибка функции " + failure.name + " №" +
           std::to_string(static_cast<int>(failure.number)) + ", '" + failure.description +
           "', строка " + std::to_string(failure.line);
}

} // namespace glazolad
