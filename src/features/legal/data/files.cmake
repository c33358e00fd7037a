list(APPEND APP_CPP
  features/legal/data/legal_readiness.h features/legal/data/legal_readiness.cpp
  features/legal/data/legal_readiness_items.h features/legal/data/legal_readiness_items.cpp
)
