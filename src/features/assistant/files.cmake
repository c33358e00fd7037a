list(APPEND APP_CPP
  features/assistant/text_normalization.h features/assistant/text_normalization.cpp
  features/assistant/label_aliases.h features/assistant/label_aliases.cpp
  features/assistant/recognizers.h features/assistant/recognizers.cpp
)
