list(APPEND APP_CPP
  features/sections/section_catalog.h features/sections/section_catalog.cpp
  features/sections/section_quick_picks.cpp
  features/sections/section_screen_model.h features/sections/section_screen_model.cpp
  features/sections/section_entry_form_controller.h features/sections/section_entry_form_controller.cpp
)
list(APPEND APP_QML
  features/sections/SectionScreen.qml
  features/sections/SectionEntryForm.qml
)
