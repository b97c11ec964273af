# Sources of toolkit/widgets/: the window helpers over Qt widgets. This is
# what the windows of ui/ are built on today, until they are ported onto the
# control model of toolkit/model/ and its native layers (toolkit/qt/ and
# toolkit/win32/); then this folder goes.
target_sources(glazolad_toolkit PRIVATE
  toolkit/widgets/after_first_paint.cpp
  toolkit/widgets/after_first_paint.h
  toolkit/widgets/buttons.cpp
  toolkit/widgets/buttons.h
  toolkit/widgets/combo_box.cpp
  toolkit/widgets/combo_box.h
  toolkit/widgets/control.cpp
  toolkit/widgets/control.h
  toolkit/widgets/form.cpp
  toolkit/widgets/form.h
  toolkit/widgets/form_ref.h
  toolkit/widgets/keyboard_access.cpp
  toolkit/widgets/keyboard_access.h
  toolkit/widgets/label_frame.cpp
  toolkit/widgets/label_frame.h
  toolkit/widgets/list_box.cpp
  toolkit/widgets/list_box.h
  toolkit/widgets/placement.cpp
  toolkit/widgets/placement.h
  toolkit/widgets/slider.cpp
  toolkit/widgets/slider.h
  toolkit/widgets/text_box.cpp
  toolkit/widgets/text_box.h
  toolkit/widgets/timer.cpp
  toolkit/widgets/timer.h
  toolkit/widgets/twips.cpp
  toolkit/widgets/twips.h
)
