list(APPEND APP_CPP
  features/pellory/wizard_config.h
  features/pellory/wizard_i18n.h features/pellory/wizard_i18n.cpp
  features/pellory/wizard_catalogue.h features/pellory/wizard_catalogue.cpp
  features/pellory/wizard_rules.h features/pellory/wizard_rules.cpp
  features/pellory/wizard_inputs.h features/pellory/wizard_inputs.cpp
  features/pellory/pellory_sections.h features/pellory/pellory_sections.cpp
  features/pellory/pellory_scope.h features/pellory/pellory_scope.cpp
  features/pellory/data/business_wizard_draft.h features/pellory/data/business_wizard_draft.cpp
  features/pellory/data/business_vault_store.h features/pellory/data/business_vault_store.cpp
  features/pellory/data/business_wizard_controller.h features/pellory/data/business_wizard_controller.cpp
  features/pellory/data/pellory_pro_settings.h features/pellory/data/pellory_pro_settings.cpp
  features/pellory/data/pellory_export.h features/pellory/data/pellory_export.cpp
)
list(APPEND APP_CPP
  features/pellory/access/access_vocabulary.h features/pellory/access/access_vocabulary.cpp
  features/pellory/access/access_roles_page.h features/pellory/access/access_roles_page.cpp
)
list(APPEND APP_QML
  features/pellory/SectionToggleGrid.qml
  features/pellory/access/AccessRolesScreen.qml
)
list(APPEND APP_RESOURCES
  features/pellory/wizards/business-overview.json
  features/pellory/wizards/legal.json
  features/pellory/wizards/financial.json
  features/pellory/wizards/operations.json
  features/pellory/wizards/hr.json
  features/pellory/wizards/partners.json
  features/pellory/wizards/digital.json
  features/pellory/wizards/continuity.json
  features/pellory/wizards/destroy.json
)
list(APPEND APP_CPP
  features/pellory/recipients/business_recipient_vocabulary.h features/pellory/recipients/business_recipient_vocabulary.cpp
  features/pellory/recipients/recipient_status.h features/pellory/recipients/recipient_status.cpp
  features/pellory/recipients/invite_recipient_model.h features/pellory/recipients/invite_recipient_model.cpp
  features/pellory/recipients/invite_recipient_modal.h features/pellory/recipients/invite_recipient_modal.cpp
  features/pellory/recipients/business_recipients_page.h features/pellory/recipients/business_recipients_page.cpp
  features/pellory/recipients/import_from_personal.h features/pellory/recipients/import_from_personal.cpp
)
list(APPEND APP_QML
  features/pellory/recipients/RecipientStepper.qml
  features/pellory/recipients/InviteRecipientModal.qml
  features/pellory/recipients/RecipientStatusBadge.qml
  features/pellory/recipients/RecipientRow.qml
  features/pellory/recipients/BusinessRecipientsScreen.qml
  features/pellory/recipients/ImportFromPersonalDialog.qml
)
list(APPEND APP_CPP
  features/pellory/businesses/businesses_page.h features/pellory/businesses/businesses_page.cpp
)
list(APPEND APP_QML
  features/pellory/businesses/BusinessesScreen.qml
)
list(APPEND APP_CPP
  features/pellory/delivery/delivery_rules.h features/pellory/delivery/delivery_rules.cpp
)
list(APPEND APP_CPP
  features/pellory/delivery/pellory_delivery_tab.h features/pellory/delivery/pellory_delivery_tab.cpp
)
list(APPEND APP_QML
  features/pellory/delivery/PelloryProDeliveryTab.qml
  features/pellory/delivery/ConfirmerModal.qml
)
list(APPEND APP_QML
  features/pellory/BeneficiaryPicker.qml
  features/pellory/WizardFieldInput.qml
  features/pellory/AddItemSheet.qml
)
list(APPEND APP_CPP
  features/pellory/wizard_step/business_wizard_step_page.h features/pellory/wizard_step/business_wizard_step_page.cpp
)
list(APPEND APP_QML
  features/pellory/OptionalityBadge.qml
  features/pellory/wizard_step/BusinessWizardStepScreen.qml
  features/pellory/wizard_step/WizardCategoryBlock.qml
  features/pellory/wizard_step/WizardItemRow.qml
  features/pellory/wizard_step/WizardSavedFlash.qml
  features/pellory/wizard_step/NavyNextButton.qml
)
list(APPEND APP_CPP
  features/pellory/hub/pellory_hub_page.h features/pellory/hub/pellory_hub_page.cpp
  features/pellory/wizard_summary/business_wizard_summary_page.h features/pellory/wizard_summary/business_wizard_summary_page.cpp
)
list(APPEND APP_QML
  features/pellory/hub/PelloryProHubScreen.qml
  features/pellory/wizard_summary/BusinessWizardSummaryScreen.qml
)
