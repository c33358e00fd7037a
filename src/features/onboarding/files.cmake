list(APPEND APP_CPP
  features/onboarding/onboarding_api.h features/onboarding/onboarding_api.cpp
  features/onboarding/onboarding_store.h features/onboarding/onboarding_store.cpp
  features/onboarding/at_rest_store.h features/onboarding/at_rest_store.cpp
  features/onboarding/signup_profile_store.h features/onboarding/signup_profile_store.cpp
  features/onboarding/profile_info.h features/onboarding/profile_info.cpp
  features/onboarding/onboarding_scope.h features/onboarding/onboarding_scope.cpp
  features/onboarding/onboarding_controller.h features/onboarding/onboarding_controller.cpp
  features/onboarding/onboarding_qml.h features/onboarding/onboarding_qml.cpp
  features/onboarding/new_vault_rules.h features/onboarding/new_vault_rules.cpp
  features/onboarding/new_vault_flow.h features/onboarding/new_vault_flow.cpp
  features/onboarding/secure_device_step.h features/onboarding/secure_device_step.cpp
  features/onboarding/restore_flow_model.h features/onboarding/restore_flow_model.cpp
)
list(APPEND APP_CPP
  features/onboarding/onboarding_views.h features/onboarding/onboarding_views.cpp
)
list(APPEND APP_QML
  features/onboarding/OnboardingScaffold.qml
  features/onboarding/AuthChromeHeader.qml
  features/onboarding/OnboardingCard.qml
  features/onboarding/OnboardingTopBar.qml
  features/onboarding/StepProgress.qml
  features/onboarding/OnboardingError.qml
  features/onboarding/FieldLabel.qml
  features/onboarding/OnboardingTextField.qml
  features/onboarding/PassphraseField.qml
  features/onboarding/StepHeading.qml
  features/onboarding/EduSection.qml
)
list(APPEND APP_QML
  features/onboarding/PhraseWordNumber.qml
  features/onboarding/RestoreFlow.qml
)
list(APPEND APP_CPP
  features/onboarding/onboarding_device_qml.h features/onboarding/onboarding_device_qml.cpp
)
list(APPEND APP_QML
  features/onboarding/OnboardingScreen.qml
)
list(APPEND APP_QML
  features/onboarding/NewVaultFlow.qml
  features/onboarding/SecureDeviceStep.qml
)
# The confirmation page and the welcome tour.
list(APPEND APP_CPP
  features/onboarding/onboarding_carousel.h features/onboarding/onboarding_carousel.cpp
)
list(APPEND APP_QML
  features/onboarding/ConfirmationScreen.qml
  features/onboarding/OnboardingCarouselScreen.qml
)
