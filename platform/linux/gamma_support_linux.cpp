// What the X server's display says when it offers no gamma.

#include "platform/gamma_support_sentences.h"

namespace glazolad {

const NoGammaSentences& noGammaSentences() {
    static const NoGammaSentences sentences{
        "Дисплей не даёт управлять гаммой: нет расширения RandR 1.2 или ни одного "
        "включённого выхода.",
        "Дисплей не даёт управлять гаммой: ни один выход не принимает таблицу гаммы."};
    return sentences;
}

} // namespace glazolad
