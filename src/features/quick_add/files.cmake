list(APPEND APP_CPP
  features/quick_add/quick_add_items.h features/quick_add/quick_add_items.cpp
)
list(APPEND APP_QML
  features/quick_add/QuickAddItemsScreen.qml
)
