list(APPEND APP_CPP
  features/vault/editor/entry_form_controller.h features/vault/editor/entry_form_controller.cpp
  features/vault/editor/profile_autofill.h features/vault/editor/profile_autofill.cpp
  features/vault/editor/field_values.h features/vault/editor/field_values.cpp
  features/vault/editor/entry_refs.h features/vault/editor/entry_refs.cpp
  features/vault/editor/field_qml.h features/vault/editor/field_qml.cpp
)
