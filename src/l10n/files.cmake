list(APPEND APP_CPP
  l10n/app_localizations.h l10n/app_localizations.cpp
  l10n/id_texts.h l10n/id_texts.cpp
  l10n/locales.h l10n/locales.cpp
  l10n/long_date.h l10n/long_date.cpp
  l10n/l10n.h l10n/l10n.cpp l10n/message_set.h
  l10n/schema_i18n.h l10n/schema_i18n.cpp
)
