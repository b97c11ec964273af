/*
 * Loads the window first, while its opener is still enabled, then centres and shows it.
 */
#include "ui/opening.h"

#include "toolkit/model/form.h"

namespace glazolad::ui {

void openOver(toolkit::model::Form& window, toolkit::model::Form& opener) {
    window.load();
    opener.setEnabled(false);
    window.moveToCentre(&opener);
    window.showOver(opener);
}

} // namespace glazolad::ui
