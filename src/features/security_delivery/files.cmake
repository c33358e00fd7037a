list(APPEND APP_CPP
  features/security_delivery/security_delivery_page.h features/security_delivery/security_delivery_page.cpp
)
list(APPEND APP_QML
  features/security_delivery/SecurityDeliveryScreen.qml
)
