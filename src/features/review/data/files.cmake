list(APPEND APP_CPP
  features/review/data/review_rules.h features/review/data/review_rules.cpp
)
