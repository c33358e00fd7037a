list(APPEND APP_CPP
  features/review/invite_reviewer_model.h features/review/invite_reviewer_model.cpp
  features/review/invite_reviewer_modal.h features/review/invite_reviewer_modal.cpp
  features/review/review_hub_model.h features/review/review_hub_model.cpp
  features/review/reviewer_portal_model.h features/review/reviewer_portal_model.cpp
)
list(APPEND APP_QML
  features/review/InviteReviewerModal.qml
  features/review/ProfessionalReviewHubScreen.qml
  features/review/ReviewStepper.qml
  features/review/ReviewerPortalScreen.qml
)
