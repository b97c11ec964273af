#pragma once
// The program's message boxes as the window toolkit's modal boxes: while one
// is open no window takes the user's input, and timers go on ticking.

#include "core/message_service.h"
#include "toolkit/model/toolkit.h"

namespace glazolad::toolkit::model {

class ToolkitMessages final : public MessageService {
public:
    explicit ToolkitMessages(Toolkit& toolkit) : m_toolkit(toolkit) {}
    void show(const std::string& text) override { m_toolkit.messageBox(text); }

private:
    Toolkit& m_toolkit;
};

} // namespace glazolad::toolkit::model
