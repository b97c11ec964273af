#pragma once
// The program's message boxes on Qt.

#include "core/message_service.h"

#include <string>

namespace glazolad {

class QtMessageService final : public MessageService {
public:
    // Shows text (UTF-8, plain, never read as markup) in an application-modal
    // box titled "Глазолад" with only an OK button and the application's icon,
    // and returns when the user has closed it.
    void show(const std::string& text) override;
};

} // namespace glazolad
