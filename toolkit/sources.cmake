# Sources of toolkit/: the control model that keeps the window toolkit's
# promises once, and the layout tables, without any toolkit's type.
add_library(glazolad_toolkit_model STATIC)
target_link_libraries(glazolad_toolkit_model PUBLIC glazolad_core)
target_sources(glazolad_toolkit_model PRIVATE
  toolkit/layout/layout.cpp
  toolkit/layout/layout.h
  toolkit/model/buttons.cpp
  toolkit/model/buttons.h
  toolkit/model/control.cpp
  toolkit/model/control.h
  toolkit/model/event.h
  toolkit/model/form.cpp
  toolkit/model/form.h
  toolkit/model/form_ref.h
  toolkit/model/label_frame.cpp
  toolkit/model/label_frame.h
  toolkit/model/list_box.cpp
  toolkit/model/list_box.h
  toolkit/model/native.h
  toolkit/model/popup_menu.h
  toolkit/model/slider.cpp
  toolkit/model/slider.h
  toolkit/model/text.cpp
  toolkit/model/text.h
  toolkit/model/text_box.cpp
  toolkit/model/text_box.h
  toolkit/model/timer.cpp
  toolkit/model/timer.h
  toolkit/model/toolkit.cpp
  toolkit/model/toolkit.h
  toolkit/model/twips.cpp
  toolkit/model/twips.h
  toolkit/model/types.h
)
