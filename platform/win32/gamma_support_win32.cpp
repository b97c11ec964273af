// What Windows says when no display of the desktop takes a ramp.

#include "platform/gamma_support_sentences.h"

namespace glazolad {

const NoGammaSentences& noGammaSentences() {
    static const NoGammaSentences sentences{
        "Windows не сообщает ни одного дисплея, подключённого к рабочему столу.",
        "Дисплей не даёт управлять гаммой: драйвер ни одного дисплея не принимает таблицу "
        "гаммы."};
    return sentences;
}

} // namespace glazolad
