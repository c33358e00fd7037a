list(APPEND APP_CPP
  features/delivery/witness_votes.h features/delivery/witness_votes.cpp
  features/delivery/delivery_scope.h features/delivery/delivery_scope.cpp
)
