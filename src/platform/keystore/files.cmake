list(APPEND APP_CPP
  platform/keystore/keystore.h platform/keystore/keystore.cpp
)
