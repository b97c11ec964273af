#pragma once
// Modal message boxes with only an OK button, titled "Глазолад".

#include "core/failure.h"

#include <string>

namespace glazolad {

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows text and returns when the user has pressed OK.
    virtual void show(const std::string& text) = 0;

    // The program's standard message for a failed operation.
    void report(const Failure& failure) { show(messageText(failure)); }
};

} // namespace glazolad
