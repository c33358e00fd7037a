list(APPEND APP_QML
  features/security_education/controls/SecEyebrow.qml
  features/security_education/controls/SecSerifTitle.qml
  features/security_education/controls/SecPillToggle.qml
  features/security_education/controls/SecManifestRow.qml
  features/security_education/controls/SecGoldPill.qml
  features/security_education/controls/SecPhraseSampleDemo.qml
  features/security_education/controls/SecPageLink.qml
  features/security_education/controls/SecSideCard.qml
)
