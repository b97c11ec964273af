/*
 * Checks messageText against whole expected strings built from a failure's operation name, error
 * number, description and line.
 */
#include "core/failure.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

TEST(Failure, MessageTextHasTheStandardForm) {
    // The first two rows get their description from Failure::make; the third sets the fields
    // itself, with a name that already carries parentheses.
    const struct {
        Failure failure;
        const char* text;
    } cases[] = {
        {Failure::make("Numeric", ErrorNumber::Overflow, 7),
         "Ошибка функции Numeric №6, 'Переполнение', строка 7"},
        {Failure::make("GetSunRiseSet", ErrorNumber::TypeMismatch, 1),
         "Ошибка функции GetSunRiseSet №13, 'Несоответствие типа', строка 1"},
        {Failure{"Timer_key_Timer()", ErrorNumber::DivisionByZero, "Деление на ноль", 3},
         "Ошибка функции Timer_key_Timer() №11, 'Деление на ноль', строка 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageText(c.failure), c.text);
    }
}

} // namespace
} // namespace glazolad
