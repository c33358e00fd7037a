list(APPEND APP_CPP
  features/vault/editor/entry_form_controller.h features/vault/editor/entry_form_controller.cpp
  features/vault/editor/profile_autofill.h features/vault/editor/profile_autofill.cpp
)
