list(APPEND APP_CPP
  features/death_sequence/data/demo_death_state.h features/death_sequence/data/demo_death_state.cpp
  features/death_sequence/data/demo_death_controller.h features/death_sequence/data/demo_death_controller.cpp
  features/death_sequence/data/preview_authorize_bus.h features/death_sequence/data/preview_authorize_bus.cpp
)
