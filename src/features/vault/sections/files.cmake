list(APPEND APP_CPP
  features/vault/sections/section_catalog.h features/vault/sections/section_catalog.cpp
  features/vault/sections/section_quick_picks.cpp
  features/vault/sections/section_screen_model.h features/vault/sections/section_screen_model.cpp
  features/vault/sections/section_entry_form_controller.h features/vault/sections/section_entry_form_controller.cpp
)
list(APPEND APP_QML
  features/vault/sections/SectionScreen.qml
  features/vault/sections/SectionEntryForm.qml
)
