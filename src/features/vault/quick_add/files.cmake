list(APPEND APP_CPP
  features/vault/quick_add/quick_add_items.h features/vault/quick_add/quick_add_items.cpp
)
list(APPEND APP_QML
  features/vault/quick_add/QuickAddItemsScreen.qml
)
