list(APPEND APP_CPP
  features/death_sequence/views/ds_kit.h features/death_sequence/views/ds_kit.cpp
  features/death_sequence/views/portal_views.h features/death_sequence/views/portal_views.cpp
)
list(APPEND APP_QML
  features/death_sequence/views/DsCard.qml
  features/death_sequence/views/DsEyebrow.qml
  features/death_sequence/views/DsGoldButton.qml
  features/death_sequence/views/DsPillButton.qml
  features/death_sequence/views/DsCycler.qml
  features/death_sequence/views/DsRoundIcon.qml
  features/death_sequence/views/ReporterView.qml
  features/death_sequence/views/VaultHolderView.qml
  features/death_sequence/views/ParticipantView.qml
  features/death_sequence/views/BeneficiaryView.qml
)
list(APPEND APP_CPP
  features/death_sequence/views/participant_view.h features/death_sequence/views/participant_view.cpp
  features/death_sequence/views/beneficiary_view.h features/death_sequence/views/beneficiary_view.cpp
)
