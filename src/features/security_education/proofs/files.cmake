list(APPEND APP_CPP
  features/security_education/proofs/proof_registry.h features/security_education/proofs/proof_registry.cpp
  features/security_education/proofs/proof_slot.h features/security_education/proofs/proof_slot.cpp
)
