list(APPEND APP_CPP
  features/delivery/witness_votes.h features/delivery/witness_votes.cpp
)
