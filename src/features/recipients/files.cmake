list(APPEND APP_CPP
  features/recipients/recipients_transport.h features/recipients/recipients_transport.cpp
  features/recipients/http_recipients_transport.h features/recipients/http_recipients_transport.cpp
  features/recipients/recipient.h features/recipients/recipient.cpp
  features/recipients/recipients_repository.h features/recipients/recipients_repository.cpp
  features/recipients/recipients_list.h features/recipients/recipients_list.cpp
  features/recipients/recipients_scope.h features/recipients/recipients_scope.cpp
  features/recipients/recipients_page.h features/recipients/recipients_page.cpp
  features/recipients/import_from_business.h features/recipients/import_from_business.cpp
)
list(APPEND APP_QML
  features/recipients/RecipientsScreen.qml
  features/recipients/ImportFromBusinessDialog.qml
)
