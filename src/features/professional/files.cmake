list(APPEND APP_CPP
  features/professional/professional_scope.h features/professional/professional_scope.cpp
  features/professional/professional_finder.h features/professional/professional_finder.cpp
  features/professional/professional_labels.h features/professional/professional_labels.cpp
  features/professional/find_professional_model.h features/professional/find_professional_model.cpp
  features/professional/professional_profile_model.h features/professional/professional_profile_model.cpp
  features/professional/connections_model.h features/professional/connections_model.cpp
  features/professional/review_queue_model.h features/professional/review_queue_model.cpp
  features/professional/review_ceremony_model.h features/professional/review_ceremony_model.cpp
  features/professional/case_packet_model.h features/professional/case_packet_model.cpp
)
list(APPEND APP_QML
  features/professional/FindProfessionalScreen.qml
  features/professional/ProfessionalProfileScreen.qml
  features/professional/ConnectionsScreen.qml
  features/professional/ReviewQueueScreen.qml
  features/professional/ReviewCeremonyScreen.qml
  features/professional/ShareCasePacketScreen.qml
  features/professional/ProfessionalStatusChip.qml
)
