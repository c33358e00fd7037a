list(APPEND APP_CPP
  features/professional/data/professional_records.h features/professional/data/professional_records.cpp
  features/professional/data/professional_service.h features/professional/data/professional_service.cpp
)
