list(APPEND APP_CPP
  features/death_sequence/death_sequence_scope.h features/death_sequence/death_sequence_scope.cpp
)
