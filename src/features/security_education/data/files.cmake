list(APPEND APP_CPP
  features/security_education/data/sec_sections.h features/security_education/data/sec_sections.cpp
  features/security_education/data/sec_section_text.h features/security_education/data/sec_section_text.cpp
  features/security_education/data/security_texts.h features/security_education/data/security_texts.cpp
  features/security_education/data/security_progress.h features/security_education/data/security_progress.cpp
  features/security_education/data/sec_phrase_sample.h features/security_education/data/sec_phrase_sample.cpp
)
