list(APPEND APP_CPP
  features/lifecycle/release_package.h features/lifecycle/release_package.cpp
  features/lifecycle/delivery_simulation.h features/lifecycle/delivery_simulation.cpp
)
list(APPEND APP_QML
  features/lifecycle/DeliverySimulationScreen.qml
)
