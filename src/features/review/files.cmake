list(APPEND APP_CPP
  features/review/invite_reviewer_model.h features/review/invite_reviewer_model.cpp
  features/review/invite_reviewer_modal.h features/review/invite_reviewer_modal.cpp
)
list(APPEND APP_QML
  features/review/InviteReviewerModal.qml
  features/review/ReviewStepper.qml
)
