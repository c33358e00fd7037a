list(APPEND APP_CPP
  features/vault/editor/entry_form_controller.h features/vault/editor/entry_form_controller.cpp
  features/vault/editor/profile_autofill.h features/vault/editor/profile_autofill.cpp
  features/vault/editor/field_values.h features/vault/editor/field_values.cpp
  features/vault/editor/entry_refs.h features/vault/editor/entry_refs.cpp
  features/vault/editor/field_qml.h features/vault/editor/field_qml.cpp
  features/vault/editor/form_uploads.h features/vault/editor/form_uploads.cpp
  features/vault/editor/attachment_field.h features/vault/editor/attachment_field.cpp
  features/vault/editor/field_groups.h features/vault/editor/field_groups.cpp
  features/vault/editor/entry_editor.h features/vault/editor/entry_editor.cpp
)
list(APPEND APP_QML
  features/vault/editor/FieldRenderer.qml
  features/vault/editor/FieldCaption.qml
  features/vault/editor/FieldHelp.qml
  features/vault/editor/FieldErrorLine.qml
  features/vault/editor/FieldInputBox.qml
  features/vault/editor/FieldLineInput.qml
  features/vault/editor/FieldTextEntry.qml
  features/vault/editor/FieldDate.qml
  features/vault/editor/DatePickerPopup.qml
  features/vault/editor/FieldSelect.qml
  features/vault/editor/FieldChip.qml
  features/vault/editor/FieldChoiceChips.qml
  features/vault/editor/FieldCheckbox.qml
  features/vault/editor/FieldNestedObject.qml
  features/vault/editor/FieldArray.qml
  features/vault/editor/EntryRefsField.qml
  features/vault/editor/AttachmentField.qml
  features/vault/editor/EntryEditorScreen.qml
)
