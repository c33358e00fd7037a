list(APPEND APP_CPP
  features/security_education/proofs/proof_registry.h features/security_education/proofs/proof_registry.cpp
  features/security_education/proofs/proof_slot.h features/security_education/proofs/proof_slot.cpp
  features/security_education/proofs/proof_looks.h features/security_education/proofs/proof_looks.cpp
  features/security_education/proofs/proof_completion_reporter.h features/security_education/proofs/proof_completion_reporter.cpp
  features/security_education/proofs/covenant_controller.h features/security_education/proofs/covenant_controller.cpp
)
list(APPEND APP_QML
  features/security_education/proofs/ProofStepper.qml
  features/security_education/proofs/ProofGoldButton.qml
  features/security_education/proofs/ProofResetButton.qml
  features/security_education/proofs/ProofPill.qml
  features/security_education/proofs/ProofByteCard.qml
  features/security_education/proofs/ProofPanelFrame.qml
  features/security_education/proofs/ProofPanelEmpty.qml
  features/security_education/proofs/ProofCodeLine.qml
  features/security_education/proofs/ProofHint.qml
  features/security_education/proofs/ProofStatusBanner.qml
  features/security_education/proofs/ProofInspectPanel.qml
  features/security_education/proofs/ProofThreatToggle.qml
  features/security_education/proofs/CovenantCard.qml
  features/security_education/proofs/CovenantProof.qml
)
