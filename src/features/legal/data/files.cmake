list(APPEND APP_CPP
  features/legal/data/legal_readiness.h features/legal/data/legal_readiness.cpp
)
