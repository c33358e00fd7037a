list(APPEND APP_CPP
  features/lifecycle/release_package.h features/lifecycle/release_package.cpp
  features/lifecycle/delivery_simulation.h features/lifecycle/delivery_simulation.cpp
  features/lifecycle/lifecycle_service.h features/lifecycle/lifecycle_service.cpp
  features/lifecycle/witness_votes.h features/lifecycle/witness_votes.cpp
  features/lifecycle/lifecycle_scope.h features/lifecycle/lifecycle_scope.cpp
  features/lifecycle/lifecycle_pages.h features/lifecycle/lifecycle_pages.cpp
)
list(APPEND APP_QML
  features/lifecycle/DeliverySimulationScreen.qml
  features/lifecycle/LifecycleScreen.qml
  features/lifecycle/ReleaseWindowScreen.qml
  features/lifecycle/WitnessVoteScreen.qml
)
