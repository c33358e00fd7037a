list(APPEND APP_CPP
  features/entry_editor/entry_form_controller.h features/entry_editor/entry_form_controller.cpp
  features/entry_editor/entry_draft.h features/entry_editor/entry_draft.cpp
  features/entry_editor/profile_autofill.h features/entry_editor/profile_autofill.cpp
  features/entry_editor/field_values.h features/entry_editor/field_values.cpp
  features/entry_editor/entry_refs.h features/entry_editor/entry_refs.cpp
  features/entry_editor/field_qml.h features/entry_editor/field_qml.cpp
  features/entry_editor/form_uploads.h features/entry_editor/form_uploads.cpp
  features/entry_editor/attachment_field.h features/entry_editor/attachment_field.cpp
  features/entry_editor/field_groups.h features/entry_editor/field_groups.cpp
  features/entry_editor/entry_editor.h features/entry_editor/entry_editor.cpp
)
list(APPEND APP_QML
  features/entry_editor/FieldRenderer.qml
  features/entry_editor/FieldCaption.qml
  features/entry_editor/FieldHelp.qml
  features/entry_editor/FieldErrorLine.qml
  features/entry_editor/FieldInputBox.qml
  features/entry_editor/FieldLineInput.qml
  features/entry_editor/FieldTextEntry.qml
  features/entry_editor/FieldDate.qml
  features/entry_editor/DatePickerPopup.qml
  features/entry_editor/FieldSelect.qml
  features/entry_editor/FieldChip.qml
  features/entry_editor/FieldChoiceChips.qml
  features/entry_editor/FieldCheckbox.qml
  features/entry_editor/FieldNestedObject.qml
  features/entry_editor/FieldArray.qml
  features/entry_editor/EntryRefsField.qml
  features/entry_editor/AttachmentField.qml
  features/entry_editor/EntryEditorScreen.qml
)
