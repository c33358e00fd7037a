list(APPEND APP_CPP
  features/assistant/text_normalization.h features/assistant/text_normalization.cpp
  features/assistant/label_aliases.h features/assistant/label_aliases.cpp
  features/assistant/recognizers.h features/assistant/recognizers.cpp
  features/assistant/document_classifier.h features/assistant/document_classifier.cpp
  features/assistant/document_scan.h features/assistant/document_scan.cpp
  features/assistant/assistant_scope.h features/assistant/assistant_scope.cpp
)
list(APPEND APP_CPP
  features/assistant/field_policy.h features/assistant/field_policy.cpp
  features/assistant/field_mapper.h features/assistant/field_mapper.cpp
)
list(APPEND APP_RESOURCES
  features/assistant/wordlist/bip39_english.txt
)
list(APPEND APP_CPP
  features/assistant/scribe_service.h features/assistant/scribe_service.cpp
  features/assistant/scribe_committer.h features/assistant/scribe_committer.cpp
  features/assistant/scribe_providers.h features/assistant/scribe_providers.cpp
)
list(APPEND APP_CPP
  features/assistant/proposal_review.h features/assistant/proposal_review.cpp
)
list(APPEND APP_QML
  features/assistant/ProposalReviewSheet.qml
  features/assistant/ProposalReviewRow.qml
)
list(APPEND APP_CPP
  features/assistant/intent_router.h features/assistant/intent_router.cpp
  features/assistant/vault_analyses.h features/assistant/vault_analyses.cpp
)
list(APPEND APP_CPP
  features/assistant/assistant_providers.h features/assistant/assistant_providers.cpp
)
list(APPEND APP_CPP
  features/assistant/assistant_page.h features/assistant/assistant_page.cpp
)
list(APPEND APP_QML
  features/assistant/AssistantScreen.qml
)
